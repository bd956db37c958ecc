#include "pedals/modulation/VibratoPedal.h"

#include "pedals/board/SampleRate.h"
#include "pedals/board/NormalisedValue.h"
#include "pedals/modulation/ShapedLfo.h"

namespace quelm
{

namespace
{
    constexpr int lineFrames = 65000;
    const char* const parameterNames[] = { "Amount", "Frequency", "Duty", "Phase" };
    constexpr auto relaxed = std::memory_order_relaxed;
}

PDLVibrato::PDLVibrato()
{
    phaseIncrement = rateHz.load (relaxed) / sampleRate;
}

void PDLVibrato::init()
{
    sampleRate = 44100.0f;
    lfoPhase = Float4();
    line.resize (lineFrames);

    for (int i = 0; i < 4; ++i)
        setParameter (i, defaults[i]);
}

void PDLVibrato::reset()
{
    if (line.ring != nullptr)
        line.resize (line.size);

    lfoPhase = Float4();
}

void PDLVibrato::setSampleRate (float newSampleRate)
{
    newSampleRate = sanePedalSampleRate (newSampleRate);
    sampleRate = newSampleRate;
    phaseIncrement = rateHz.load (relaxed) / sampleRate;
}

void PDLVibrato::setParameter (int index, float value)
{
    value = clampNormalised (value);

    switch (index)
    {
        case 0: amount.store (value, relaxed); break;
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

float PDLVibrato::getParameter (int index)
{
    switch (index)
    {
        case 0: return amount.load (relaxed);
        case 1: return frequency.load (relaxed);
        case 2: return duty.load (relaxed);
        case 3: return phase.load (relaxed);
        default: return 0.0f;
    }
}

float PDLVibrato::getDefaultParameter (int index)
{
    return index >= 0 && index < 4 ? defaults[index] : 0.0f;
}

const char* PDLVibrato::getParameterName (int index)
{
    return index >= 0 && index < 4 ? parameterNames[index] : "";
}

void PDLVibrato::snapSmoothing()
{
    // Clears the line but lets the LFO run on.
    if (line.ring != nullptr)
        line.resize (line.size);

    amountSmoother.snap (amount.load (relaxed));
    exponentSmoother.snap (exponentFor (duty.load (relaxed)));
    phaseSmoother.snap (phase.load (relaxed));
    incrementSmoother.snap (phaseIncrement);
}

void PDLVibrato::process (Float4* frames, int numFrames)
{
    if (numFrames <= 0 || line.ring == nullptr)
        return;

    amountSmoother.setTargetForBlock (amount.load (relaxed), numFrames);
    exponentSmoother.setTargetForBlock (exponentFor (duty.load (relaxed)), numFrames);
    phaseSmoother.setTargetForBlock (phase.load (relaxed), numFrames);
    incrementSmoother.setTargetForBlock (phaseIncrement, numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        const float lead = 0.5f * phaseSmoother.next();
        const float increment = incrementSmoother.next();
        const float exponent = exponentSmoother.next();
        const Float4 s = tickShapedLfo (lfoPhase, lead, increment, exponent);

        const Float4 lfoValue = Float4 (amountSmoother.next()) * (Float4 (0.5f) * s + Float4 (0.5f));
        line.setDelay (((lfoValue * Float4 (sampleRate)) * Float4 (0.002f)) + Float4 (1.0f));

        // Read, then write the dry frame: no feedback, no dry signal in the output.
        const Float4 w = line.readInterpolated();
        line.ring[line.writeIndex] = frames[i];
        line.advance();
        frames[i] = w;
    }
}

void PDLVibrato::computeModulationCurves (float* left, float* right)
{
    computeShapedLfoCurves (rateHz.load (relaxed), phase.load (relaxed), exponentFor (duty.load (relaxed)),
                            amount.load (relaxed), left, right);
}

} // namespace quelm
