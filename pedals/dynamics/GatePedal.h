// Stereo noise gate whose detector listens through a 100 Hz high-pass.
#pragma once

#include "pedals/dynamics/GateEngine.h"
#include "dsp/Biquad.h"
#include "dsp/Float4.h"
#include "pedals/board/Pedal.h"

#include <atomic>

namespace quelm
{

class PDLGate : public Pedal
{
public:
    PDLGate();

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 2; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Gate"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override { reset(); }
    void process (Float4* frames, int numFrames) override;

    /** The engine gain of the last frame processed, per lane {left, right, 0, 0}:
        0 fully open, 1 fully closed. Safe to call from the message thread. */
    Float4 getLastGain() const noexcept;

    GateEngine engine;
    // Written once per block by the audio thread, read by the pedal view.
    std::atomic<float> lastGain[4];
    SimdBiquad sidechainFilter;
    Float4 sampleRate { 44100.0f };
    std::atomic<float> thresholdValue { 0.0f }, releaseValue { 0.3f };
    float defaults[2] = { 0.0f, 0.3f };
};

} // namespace quelm
