#include "pedals/modulation/TremoloPedal.h"

#include "pedals/board/SampleRate.h"
#include "pedals/board/NormalisedValue.h"
#include "pedals/modulation/ShapedLfo.h"

namespace quelm
{

namespace
{
    const char* const parameterNames[] = { "Depth", "Frequency", "Duty", "Phase" };
    constexpr auto relaxed = std::memory_order_relaxed;
}

PDLTremolo::PDLTremolo()
{
    phaseIncrement = rateHz.load (relaxed) / sampleRate;
}

void PDLTremolo::init()
{
    sampleRate = 44100.0f;
    lfoPhase = Float4();

    for (int i = 0; i < 4; ++i)
        setParameter (i, defaults[i]);
}

void PDLTremolo::reset()
{
    lfoPhase = Float4();
}

void PDLTremolo::setSampleRate (float newSampleRate)
{
    newSampleRate = sanePedalSampleRate (newSampleRate);
    sampleRate = newSampleRate;
    phaseIncrement = rateHz.load (relaxed) / sampleRate;
}

void PDLTremolo::setParameter (int index, float value)
{
    value = clampNormalised (value);

    switch (index)
    {
        case 0: depth.store (value, relaxed); break;
        case 1:
            frequency.store (value, relaxed);
            rateHz.store (shapedLfoRateHz (value), relaxed);
            phaseIncrement = rateHz.load (relaxed) / sampleRate;
            break;
        case 2: duty.store (value, relaxed); break;
        case 3: phase.store (value, relaxed); break;
        default: break;
    }
}

float PDLTremolo::getParameter (int index)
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

float PDLTremolo::getDefaultParameter (int index)
{
    return index >= 0 && index < 4 ? defaults[index] : 0.0f;
}

const char* PDLTremolo::getParameterName (int index)
{
    return index >= 0 && index < 4 ? parameterNames[index] : "";
}

void PDLTremolo::snapSmoothing()
{
    depthSmoother.snap (depth.load (relaxed));
    exponentSmoother.snap (exponentFor (duty.load (relaxed)));
    phaseSmoother.snap (phase.load (relaxed));
    incrementSmoother.snap (phaseIncrement);
}

void PDLTremolo::process (Float4* frames, int numFrames)
{
    if (numFrames <= 0)
        return;

    depthSmoother.setTargetForBlock (depth.load (relaxed), numFrames);
    exponentSmoother.setTargetForBlock (exponentFor (duty.load (relaxed)), numFrames);
    phaseSmoother.setTargetForBlock (phase.load (relaxed), numFrames);
    incrementSmoother.setTargetForBlock (phaseIncrement, numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        const float lead = 0.5f * phaseSmoother.next();
        const float increment = incrementSmoother.next();
        const float exponent = exponentSmoother.next();
        const Float4 s = tickShapedLfo (lfoPhase, lead, increment, exponent);

        const Float4 m = Float4 (depthSmoother.next()) * (Float4 (0.5f) * s + Float4 (0.5f));
        frames[i] = (Float4 (1.0f) - m) * frames[i];
    }
}

void PDLTremolo::computeModulationCurves (float* left, float* right)
{
    computeShapedLfoCurves (rateHz.load (relaxed), phase.load (relaxed), exponentFor (duty.load (relaxed)),
                            depth.load (relaxed), left, right);
}

} // namespace quelm
