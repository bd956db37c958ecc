/*
 * Noise gate whose per-frame gain comes from a gate engine fed the rectified output of a 100 Hz
 * high-pass sidechain. Threshold and Release are relaxed atomics that process reads once per block
 * and maps through the shared gate helpers. init gives the engine a ratio of 100. setSampleRate
 * sanitises the rate, then reset pushes it to the engine and redesigns the sidechain. The last
 * frame's gain is published to lastGain for the pedal view.
 */
#include "pedals/dynamics/GatePedal.h"

#include "pedals/board/SampleRate.h"
#include "pedals/dynamics/GateTimes.h"
#include "pedals/dynamics/LaneAtomics.h"
#include "pedals/board/NormalisedValue.h"

namespace quelm
{

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
}

PDLGate::PDLGate()
{
    // Zeroes the readout so getLastGain returns a defined value before the first block.
    storeLanes (lastGain, Float4());
}

void PDLGate::init()
{
    defaults[0] = 0.0f;
    defaults[1] = 0.3f;
    thresholdValue.store (0.0f, relaxed);
    releaseValue.store (0.3f, relaxed);
    sampleRate = Float4 (44100.0f);

    // Ratio 100 with the shared starting settings; process overwrites threshold, attack and
    // release every block.
    configureGateEngine (engine, sampleRate, 100.0f);
    storeLanes (lastGain, Float4());
}

void PDLGate::reset()
{
    storeLanes (lastGain, Float4());

    engine.setSampleRate (sampleRate);
    sidechainFilter.reset();
    sidechainFilter.setCoefficients (BiquadCoefficients::makeHighPass (sampleRate, Float4 (100.0f)));
}

void PDLGate::setSampleRate (float newSampleRate)
{
    newSampleRate = sanePedalSampleRate (newSampleRate);
    sampleRate = Float4 (newSampleRate);
    reset();
}

void PDLGate::setParameter (int index, float value)
{
    if (index == 0)
        thresholdValue.store (clampNormalised (value), relaxed);
    else if (index == 1)
        releaseValue.store (clampNormalised (value), relaxed);
}

float PDLGate::getParameter (int index)
{
    if (index == 0)
        return thresholdValue.load (relaxed);
    if (index == 1)
        return releaseValue.load (relaxed);
    return 0.0f;
}

float PDLGate::getDefaultParameter (int index)
{
    return index >= 0 && index < 2 ? defaults[index] : 0.0f;
}

const char* PDLGate::getParameterName (int index)
{
    if (index == 0)
        return "Threshold";
    if (index == 1)
        return "Release";
    return "";
}

Float4 PDLGate::getLastGain() const noexcept
{
    return loadLanes (lastGain);
}

void PDLGate::process (Float4* frames, int numFrames)
{
    // An empty block leaves the readout at the last block's value.
    if (numFrames <= 0)
        return;

    engine.setAttackTime (Float4 (5.0f / gateTimeDivisor));
    // Knob 0.5 maps to -160 × 0.5 = -80 dB, knob 0 to -160 dB and knob 1 to 0 dB.
    engine.setThreshold (Float4 (gateThresholdDb (thresholdValue.load (relaxed))));
    engine.setReleaseTime (Float4 (gateReleaseSteps (releaseValue.load (relaxed)) / gateTimeDivisor));

    Float4 g;
    for (int i = 0; i < numFrames; ++i)
    {
        const Float4 x = frames[i];
        const Float4 s = sidechainFilter.process (x);
        g = engine.computeGain (Float4::abs (s));
        // Engine gain 0 passes x unchanged and 1 silences it; g = 0.25 leaves 0.75 x.
        frames[i] = x - g * x;
    }

    storeLanes (lastGain, g);
}

} // namespace quelm
