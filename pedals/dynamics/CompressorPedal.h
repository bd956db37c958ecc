// Compressor pedal: 10:1 with a 2 dB knee, threshold from Sustain with
// automatic make-up, an output level and a fast/slow time switch. The
// detector hears the input through an 80 Hz high-pass. After a reset the
// detector takes the first 10 ms at once, so that a compressor that comes in
// while the instrument sounds (a preset change) starts at the reduction that
// sound needs instead of letting it through at full make-up gain.
#pragma once

#include "dsp/Biquad.h"
#include "dsp/ParamSmoother.h"
#include "pedals/board/Pedal.h"
#include "pedals/dynamics/CompressorEngine.h"

#include <atomic>

namespace quelm
{

class PDLCompressor : public Pedal
{
public:
    PDLCompressor() = default;

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 3; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Compressor"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override;

    /** Called from the message thread; the next block fades in from the dry input over 2048 samples. */
    void restartFade() override;

    void process (Float4* frames, int numFrames) override;

    CompressorEngine engine { 1 };   // no look-ahead: a one-frame ring
    SimdBiquad sidechainFilter;
    float sustain = 0.0f;
    float type = 0.0f;
    ParamSmoother outputSmoother;
    ParamSmoother fadeSmoother;
    float defaults[3] = { 0.0f, 0.0f, 0.0f };

private:
    static Float4 thresholdFor (float sustainValue) noexcept { return Float4 (-(sustainValue * 48.0f)); }

    // The fade restarts on the audio thread, at the start of the next block.
    std::atomic<bool> fadeRestartPending { false };

    int settleFramesLeft = 0;   // frames the detector still attacks at once
    int settleFrames() const noexcept { return (int) (engine.sampleRate.getLane0() * 0.01f); }
};

} // namespace quelm
