/*
 * Keeps the four knobs as relaxed atomics and turns them into per-frame ramps for the shaped LFO.
 * setParameter clamps and stores a knob, and for Frequency also recomputes the rate and the
 * per-sample phase increment. The owning pedal calls setTargetsForBlock once per block and then
 * next once per frame, or snapSmoothing to make the ramps jump. Duty reaches the LFO only through
 * the pedal's exponent mapping, applied whenever targets are set or curves drawn.
 */
#include "pedals/modulation/ShapedLfoControls.h"

#include "pedals/board/NormalisedValue.h"
#include "pedals/board/SampleRate.h"

namespace quelm
{

namespace
{
    const char* const sharedNames[] = { "Frequency", "Duty", "Phase" };
    constexpr auto relaxed = std::memory_order_relaxed;
}

ShapedLfoControls::ShapedLfoControls (const char* firstKnobName, ExponentMapping mapping) noexcept
    : depthName (firstKnobName), exponentFor (mapping)
{
    // Uses the 0.5 Hz and 44100 Hz member defaults, so before init the increment is about 1.13e-5
    // cycles per sample.
    phaseIncrement = rateHz.load (relaxed) / sampleRate;
}

void ShapedLfoControls::init() noexcept
{
    sampleRate = 44100.0f;

    for (int i = 0; i < numParameters; ++i)
        setParameter (i, defaults[i]);
}

void ShapedLfoControls::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = sanePedalSampleRate (newSampleRate);
    phaseIncrement = rateHz.load (relaxed) / sampleRate;
}

void ShapedLfoControls::setParameter (int index, float value) noexcept
{
    // Every branch below stores the clamped value, so getParameter returns what was stored, not
    // what was passed.
    value = clampNormalised (value);

    switch (index)
    {
        case 0: depth.store (value, relaxed); break;
        case 1:
            frequency.store (value, relaxed);
            rateHz.store (shapedLfoRateHz (value), relaxed);
            // phaseIncrement is a plain float kept in step with rateHz; e.g. value 1 gives 10 Hz,
            // which at 48 kHz is about 0.000208 cycles per sample.
            phaseIncrement = rateHz.load (relaxed) / sampleRate;
            break;
        case 2: duty.store (value, relaxed); break;
        case 3: phase.store (value, relaxed); break;
        default: break;
    }
}

float ShapedLfoControls::getParameter (int index) const noexcept
{
    switch (index)
    {
        case 0: return depth.load (relaxed);
        case 1: return frequency.load (relaxed);
        case 2: return duty.load (relaxed);
        case 3: return phase.load (relaxed);
        default: return 0.0f;
    }
}

float ShapedLfoControls::getDefaultParameter (int index) const noexcept
{
    return index >= 0 && index < numParameters ? defaults[index] : 0.0f;
}

const char* ShapedLfoControls::getParameterName (int index) const noexcept
{
    if (index == 0)
        return depthName;

    // Knobs 1 to 3 share their names across pedals, so index 2 reads sharedNames[1], "Duty"; any
    // other index gives an empty string.
    return index > 0 && index < numParameters ? sharedNames[index - 1] : "";
}

void ShapedLfoControls::snapSmoothing() noexcept
{
    depthSmoother.snap (depth.load (relaxed));
    // The smoother ramps the exponent, not the raw Duty value, so the mapping is applied here as
    // well as in setTargetsForBlock.
    exponentSmoother.snap (exponentFor (duty.load (relaxed)));
    phaseSmoother.snap (phase.load (relaxed));
    incrementSmoother.snap (phaseIncrement);
}

void ShapedLfoControls::setTargetsForBlock (int numFrames) noexcept
{
    depthSmoother.setTargetForBlock (depth.load (relaxed), numFrames);
    exponentSmoother.setTargetForBlock (exponentFor (duty.load (relaxed)), numFrames);
    phaseSmoother.setTargetForBlock (phase.load (relaxed), numFrames);
    incrementSmoother.setTargetForBlock (phaseIncrement, numFrames);
}

void ShapedLfoControls::computeModulationCurves (float* left, float* right) const noexcept
{
    // Reads the knob values rather than the smoothers, so the picture shows where the ramps are
    // heading.
    computeShapedLfoCurves (rateHz.load (relaxed), phase.load (relaxed), exponentFor (duty.load (relaxed)),
                            depth.load (relaxed), left, right);
}

} // namespace quelm
