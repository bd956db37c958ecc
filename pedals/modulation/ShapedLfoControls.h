// The four knobs the tremolo and vibrato share (Depth or Amount, Frequency, Duty,
// Phase) with their smoothers, and the shaped LFO value they drive each frame.
#pragma once

#include "dsp/Float4.h"
#include "dsp/ParamSmoother.h"
#include "pedals/modulation/ShapedLfo.h"

#include <atomic>

namespace quelm
{

class ShapedLfoControls
{
public:
    /** A "Duty" value to the shaping exponent; each pedal has its own range. */
    using ExponentMapping = float (*) (float dutyValue) noexcept;

    static constexpr int numParameters = 4;

    /** firstKnobName names knob 0 ("Depth", "Amount"). */
    ShapedLfoControls (const char* firstKnobName, ExponentMapping mapping) noexcept;

    /** 44100 Hz and every knob at its default. */
    void init() noexcept;
    void setSampleRate (float newSampleRate) noexcept;
    void setParameter (int index, float value) noexcept;
    float getParameter (int index) const noexcept;
    float getDefaultParameter (int index) const noexcept;
    const char* getParameterName (int index) const noexcept;

    /** Every smoother jumps to the value that follows from the knobs. */
    void snapSmoothing() noexcept;

    /** Once per block: a changed knob is reached by the end of the block. */
    void setTargetsForBlock (int numFrames) noexcept;

    /** Advances lfoPhase by one frame; the LFO value D × (0.5 × s + 0.5), in 0..D. */
    Float4 next (Float4& lfoPhase) noexcept
    {
        const float lead = 0.5f * phaseSmoother.next();
        const float increment = incrementSmoother.next();
        const float exponent = exponentSmoother.next();
        const Float4 s = tickShapedLfo (lfoPhase, lead, increment, exponent);

        return Float4 (depthSmoother.next()) * (Float4 (0.5f) * s + Float4 (0.5f));
    }

    /** The view's picture of one second of the LFO (256 points per side). Reads only the
        knob values, so the message thread may call it while audio runs. */
    void computeModulationCurves (float* left, float* right) const noexcept;

    float defaults[numParameters] = { 0.5f, 0.4f, 0.5f, 0.0f };
    // Knob values, written by the audio thread and read by the view.
    std::atomic<float> depth { 0.0f }, frequency { 0.0f }, duty { 0.0f }, phase { 0.0f };
    std::atomic<float> rateHz { 0.5f };
    float phaseIncrement = 0.0f;
    ParamSmoother depthSmoother, exponentSmoother, phaseSmoother, incrementSmoother;
    float sampleRate = 44100.0f;

private:
    const char* depthName;
    ExponentMapping exponentFor;
};

} // namespace quelm
