// Stereo echo: a feedback delay line whose time glides to its target, a Haas
// offset on one side and high-/low-pass filters on the echoes only.
#pragma once

#include "dsp/Biquad.h"
#include "dsp/Float4.h"
#include "dsp/ParamSmoother.h"
#include "dsp/SimdDelayLine.h"
#include "dsp/SmoothedSimdBiquad.h"   // VectorRamp
#include "pedals/board/DesignInputs.h"
#include "pedals/board/Pedal.h"

#include <cmath>

namespace quelm
{

class PDLDelay : public Pedal
{
public:
    PDLDelay() = default;

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 6; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Delay"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override;
    void process (Float4* frames, int numFrames) override;

    /** Delay time in samples for a normalised Time value. */
    static float delaySamplesForTime (float time, float sampleRate) noexcept;

    /** How long the echoes of a pedal with these six knob values ring until they have
        fallen by rangeDb (any thread: a function of the values alone). */
    static double ringSeconds (const float* knobs, float sampleRate, double rangeDb) noexcept;

    SimdBiquad lowPass;
    SimdBiquad highPass;
    DesignInputs<1> designedLowPass, designedHighPass;   // their corners; the rate forgets them
    SimdDelayLine line;
    float time = 0.0f;            // read by the delay pedal view
    VectorRamp delayRamp;         // the delay in samples per lane, glide restarted every block
    float haas = 0.0f;
    float feedback = 0.0f;
    ParamSmoother feedbackSmoother;
    float lowPassSetting = 0.0f;
    ParamSmoother lowPassSmoother;
    float highPassSetting = 0.0f;
    ParamSmoother highPassSmoother;
    ParamSmoother mixSmoother;
    Float4 sampleRate { 44100.0f };
    const float defaults[6] = { 0.05f, 0.2f, 0.0f, 0.35f, 0.5f, 0.3f };

private:
    /** The line holds the longest delay the knobs give, 1.025 × rate samples (1 s plus
        the 25 ms Haas offset). */
    int lineFramesFor (float rate) const noexcept { return SimdDelayLine::framesHolding (rate * 1.025f); }

    /** Filter states and the line's frames, without making the line. */
    void clearSignal() noexcept;
    static float feedbackGainFor (float value) noexcept { return (float) (0.9 * (double) value); }
    float feedbackGain() const noexcept { return feedbackGainFor (feedback); }

    /** The extra delay of the later side for a normalised Haas value. */
    static float haasSecondsFor (float value) noexcept { return std::fabs (value - 0.5f) * 0.05f; }
    float lowPassFrequency() const noexcept { return lowPassSetting * lowPassSetting * 10000.0f + 100.0f; }
    float highPassFrequency() const noexcept { return highPassSetting * highPassSetting * 5000.0f + 20.0f; }
};

} // namespace quelm
