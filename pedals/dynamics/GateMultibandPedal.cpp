#include "pedals/dynamics/GateMultibandPedal.h"

#include "dsp/FilterDesignLimits.h"
#include "pedals/board/NormalisedValue.h"
#include "pedals/board/SampleRate.h"
#include "pedals/dynamics/GateTimes.h"
#include "pedals/dynamics/LaneAtomics.h"

namespace quelm
{

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const char* const parameterNames[] = { "Threshold Bass", "Threshold Low Mid", "Threshold High Mid",
                                           "Threshold Treble", "Release" };
    constexpr float ratio = 200.0f;
}

PDLMBGate::PDLMBGate()
{
    for (auto& t : bandThresholds)
        t.store (0.0f, relaxed);
    clearLastGains();
}

void PDLMBGate::clearLastGains() noexcept
{
    storeLanes (leftLastGain, Float4());
    storeLanes (rightLastGain, Float4());
}

void PDLMBGate::init()
{
    for (int i = 0; i < 5; ++i)
        defaults[i] = i < numBands ? 0.0f : 0.3f;

    for (auto& t : bandThresholds)
        t.store (0.0f, relaxed);
    releaseValue.store (0.3f, relaxed);
    sampleRate = Float4 (44100.0f);

    configureGateEngine (leftEngine, sampleRate, ratio);
    configureGateEngine (rightEngine, sampleRate, ratio);
    clearLastGains();
}

void PDLMBGate::reset()
{
    leftEngine.setSampleRate (sampleRate);
    rightEngine.setSampleRate (sampleRate);
    clearLastGains();

    // The 6 kHz crossover lies above Nyquist below 12 kHz: keep every crossover under it.
    bandSplitter.setSampleRate (sampleRate);
    bandSplitter.setCrossovers (limitDesignFrequency (Float4 (200.0f), sampleRate),
                                limitDesignFrequency (Float4 (2000.0f), sampleRate),
                                limitDesignFrequency (Float4 (6000.0f), sampleRate));
    bandSplitter.reset();
}

void PDLMBGate::setSampleRate (float newSampleRate)
{
    newSampleRate = sanePedalSampleRate (newSampleRate);
    sampleRate = Float4 (newSampleRate);
    reset();
}

void PDLMBGate::setParameter (int index, float value)
{
    if (index >= 0 && index < numBands)
        bandThresholds[index].store (clampNormalised (value), relaxed);
    else if (index == numBands)
        releaseValue.store (clampNormalised (value), relaxed);
}

float PDLMBGate::getParameter (int index)
{
    if (index >= 0 && index < numBands)
        return bandThresholds[index].load (relaxed);
    if (index == numBands)
        return releaseValue.load (relaxed);
    return 0.0f;
}

float PDLMBGate::getDefaultParameter (int index)
{
    return index >= 0 && index < 5 ? defaults[index] : 0.0f;
}

const char* PDLMBGate::getParameterName (int index)
{
    return index >= 0 && index < 5 ? parameterNames[index] : "";
}

Float4 PDLMBGate::getLeftLastGain() const noexcept { return loadLanes (leftLastGain); }

Float4 PDLMBGate::getRightLastGain() const noexcept { return loadLanes (rightLastGain); }

Float4 PDLMBGate::getMeanLastGain() const noexcept
{
    return (getLeftLastGain() + getRightLastGain()) * Float4 (0.5f);
}

void PDLMBGate::process (Float4* frames, int numFrames)
{
    // An empty block leaves the readout at the last block's value.
    if (numFrames <= 0)
        return;

    Float4 thresholds;
    {
        alignas (16) float t[numBands];
        for (int b = 0; b < numBands; ++b)
            t[b] = gateThresholdDb (bandThresholds[b].load (relaxed));
        thresholds = _mm_load_ps (t);
    }
    leftEngine.setThreshold (thresholds);
    rightEngine.setThreshold (thresholds);

    const float r = gateReleaseSteps (releaseValue.load (relaxed));
    const Float4 release = Float4 (r, r * 0.9f, r * 0.7f, r * 0.5f) / Float4 (gateTimeDivisor);
    leftEngine.setReleaseTime (release);
    rightEngine.setReleaseTime (release);

    const Float4 attack = Float4 (10.0f, 7.0f, 4.0f, 2.0f) / Float4 (gateTimeDivisor);
    leftEngine.setAttackTime (attack);
    rightEngine.setAttackTime (attack);

    Float4 gL, gR;
    for (int i = 0; i < numFrames; ++i)
    {
        Float4 b0, b1, b2, b3;
        bandSplitter.split (frames[i], b0, b1, b2, b3);

        // Transpose: one vector of the four bands per channel.
        const SimdVec b01 = _mm_unpacklo_ps (b0, b1);   // (b0 l, b1 l, b0 r, b1 r)
        const SimdVec b23 = _mm_unpacklo_ps (b2, b3);
        Float4 l = _mm_movelh_ps (b01, b23);
        Float4 r = _mm_movehl_ps (b23, b01);

        gL = leftEngine.computeGain (Float4::abs (l));
        l = l - gL * l;
        gR = rightEngine.computeGain (Float4::abs (r));
        r = r - gR * r;

        // Back to frames per band, then ((band 0 + band 1) + band 2) + band 3 per channel.
        const SimdVec low = _mm_unpacklo_ps (l, r);    // (l0, r0, l1, r1)
        const SimdVec high = _mm_unpackhi_ps (l, r);   // (l2, r2, l3, r3)
        SimdVec sum = _mm_add_ps (low, _mm_movehl_ps (low, low));
        sum = _mm_add_ps (sum, high);
        sum = _mm_add_ps (sum, _mm_movehl_ps (high, high));
        frames[i] = _mm_movelh_ps (sum, _mm_setzero_ps());
    }

    storeLanes (leftLastGain, gL);
    storeLanes (rightLastGain, gR);
}

} // namespace quelm
