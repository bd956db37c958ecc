// Distortion pedal: high-pass, a tone-tuned peak boost, an exponential
// shaper, a tone low-pass, a clamped cubic shaper, the soft clipper, the
// output level and a second tone low-pass.
#pragma once

#include "dsp/Biquad.h"
#include "dsp/ParamSmoother.h"
#include "pedals/board/DesignInputs.h"
#include "pedals/board/Pedal.h"

namespace quelm
{

class PDLDistortion : public Pedal
{
public:
    static constexpr int transferCurveSize = 256;

    PDLDistortion() = default;

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 3; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Distortion"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override;
    void process (Float4* frames, int numFrames) override;

    /** The static drive curve the pedal view draws: 256 inputs to 256 outputs. Only reads. */
    void computeTransferCurve (const float* inputs, float* outputs) const noexcept;

    static float toneFrequency (float tone) noexcept { return tone * tone * 7000.0f + 1000.0f; }

    float defaults[3] = { 0.0f, 0.0f, 0.0f };
    SimdBiquad hpFilter, peakFilter, toneFilter1, toneFilter2;
    DesignInputs<2> designedPeak;   // drive and tone corner; the rate forgets them
    DesignInputs<1> designedTone;   // tone corner
    float sampleRate = 44100.0f;
    float drive = 0.0f;
    float tone = 0.0f;
    ParamSmoother outputSmoother, driveSmoother, toneSmoother;
};

} // namespace quelm
