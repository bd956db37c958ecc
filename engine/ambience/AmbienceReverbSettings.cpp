// How the smoothed values and equaliser settings reach the reverb's components.
#include "AmbienceReverb.h"

#include "dsp/SimdConstants.h"
#include "dsp/FilterDesignLimits.h"

#include <algorithm>
#include <cmath>

namespace quelm
{

namespace
{
    /** Any value to the nearest of [lo, hi]; NaN to the fallback. */
    float clampSetting (float value, float lo, float hi, float fallback) noexcept
    {
        if (value != value)
            return fallback;
        return std::min (std::max (value, lo), hi);
    }

    constexpr float twoPi = 6.2831855f;
}

//==============================================================================
ParamSmoother& AmbienceReverb::smootherAt (SmoothedValueIndex which) noexcept
{
    switch (which)
    {
        case preDelayIndex:     return preDelayMs;
        case decayIndex:        return decaySeconds;
        case dampingIndex:      return dampingHz;
        case spreadIndex:       return spread;
        case modRateIndex:      return modRateHz;
        case modDepthIndex:     return modDepth;
        case diffusionIndex:    return diffusion;
        case earlyLateMixIndex:
        case numSmoothedValues: break;
    }
    return earlyLateMix;
}

float AmbienceReverb::sanitisedTarget (SmoothedValueIndex which, float value) noexcept
{
    switch (which)
    {
        case preDelayIndex: return clampSetting (value, 0.0f, 300.0f, 0.0f);      // the pre-delay line holds 310 ms
        case decayIndex:    return clampSetting (value, 0.0f, 60.0f, 0.0f);
        case dampingIndex:  return clampSetting (value, 0.0f, 20000.0f, 20000.0f);
        case modRateIndex:  return clampSetting (value, 0.02f, 20.0f, 0.02f);     // every lane's rate stays positive
        case spreadIndex:
        case modDepthIndex:
        case diffusionIndex:
        case earlyLateMixIndex:
        case numSmoothedValues: break;
    }
    return clampSetting (value, 0.0f, 1.0f, 0.0f);
}

void AmbienceReverb::adoptRequestedTargets() noexcept
{
    for (int i = 0; i < numSmoothedValues; ++i)
    {
        const auto which = (SmoothedValueIndex) i;
        smootherAt (which).setTarget (sanitisedTarget (which, requestedTargets[i].load (std::memory_order_relaxed)));
    }
}

Float4 AmbienceReverb::eqFrequencyFor (float hz) const noexcept
{
    return limitDesignFrequency (Float4 (hz), sampleRateVector);
}

float AmbienceReverb::sanitisedEqGainDb (float db) noexcept
{
    return clampSetting (db, -48.0f, 48.0f, 0.0f);
}

int AmbienceReverb::roundEqType (float value) noexcept
{
    if (value != value)
        return SmoothedSimdBiquad::peak;

    value = std::min (std::max (value, (float) SmoothedSimdBiquad::highPass), (float) SmoothedSimdBiquad::lowPass);
    const float below = std::floor (value);
    const float rest = value - below;
    int type = (int) below;

    if (rest > 0.5f || (rest == 0.5f && type % 2 != 0))
        ++type;
    return type;
}

//==============================================================================
void AmbienceReverb::setDecay (Float4 seconds) noexcept
{
    // g = 10^(-3 × loop time / T): the loop has lost 60 dB after T seconds.
    const Float4 denominator = Float4::max (seconds, Float4 (0.001f)) * Float4 (1000.0f);
    const Float4 ln10 = simdConstants().kLn10;

    auto apply = [&] (DampedComb& comb)
    {
        comb.feedbackGain = Float4::exp ((comb.decayExponent / denominator) * ln10);
    };

    for (int i = 0; i < combsPerChannel; ++i)
    {
        apply (combsLeft[i]);
        apply (combsRight[i]);
    }

    apply (modLeft.comb);
    apply (modRight.comb);
}

void AmbienceReverb::setDamping (Float4 hz) noexcept
{
    // Every comb runs at the same rate, so one design serves all twelve.
    const Float4 rate = Float4::truncate (sampleRateVector);
    const Float4 f = Float4::max (Float4::min (hz, rate * Float4 (0.5f)), Float4());   // no aliasing above Nyquist
    const Float4 c = Float4 (2.0f) - Float4::cos ((Float4 (twoPi) * f) / rate);
    const Float4 a = Float4::sqrt (c * c - Float4 (1.0f)) - c;
    const Float4 gain = Float4 (1.0f) + a;

    auto apply = [&] (DampedComb& comb)
    {
        comb.dampingCoefficient = a;
        comb.dampingGain = gain;
    };

    for (int i = 0; i < combsPerChannel; ++i)
    {
        apply (combsLeft[i]);
        apply (combsRight[i]);
    }

    apply (modLeft.comb);
    apply (modRight.comb);
}

void AmbienceReverb::setModRate (Float4 hz) noexcept
{
    // Each lane runs at a slightly different rate.
    const Float4 entries ((float) ModulatedComb::lfoTableSize);
    modLeft.lfo.increment = ((hz + Float4 (-0.02f, -0.01f, 0.0f, 0.01f)) * entries) / sampleRateVector;
    modRight.lfo.increment = ((hz + Float4 (0.01f, 0.0f, -0.01f, -0.02f)) * entries) / sampleRateVector;
}

void AmbienceReverb::applyModDepth (float depth) noexcept
{
    // A depth of 1 swings the output tap by up to 15 ms.
    const Float4 swing = (Float4 (depth) * Float4 (0.015f)) * sampleRateVector;
    modLeft.modulationDepth = swing + Float4 (-0.05f, -0.03f, 0.0f, -0.02f);
    modRight.modulationDepth = swing + Float4 (-0.02f, 0.0f, -0.03f, -0.05f);
}

void AmbienceReverb::applySpread (Float4 amount) noexcept
{
    if (! configsBuilt)
        return;

    // Alternating level offsets on the left taps; at spread 0 a uniform +1 dB.
    const DelaySet& early = roomConfigs[activeRoomSize].earlyTaps;
    const int h = (int) (early.count / 2);
    const Float4 flat = Float4 (1.0f) - amount;

    for (int i = 0; i < h && i < EarlyReflectionTaps::maxTapVectors; ++i)
        earlyLeft.tapGains[i] = early.gains[h + i] * Float4::dbToGain (early.spreadOffsets[h + i] * amount + flat);
}

void AmbienceReverb::refreshAll() noexcept
{
    switchPreDelay();
    setDecay (Float4 (decaySeconds.next()));
    setDamping (Float4 (dampingHz.next()));
    setModRate (Float4 (modRateHz.next()));
    applyModDepth (modDepth.next());
}

//==============================================================================
float AmbienceReverb::preDelaySamplesFor (float ms) const noexcept
{
    float d = (ms / 1000.0f) * sampleRate;
    d = std::min (d, (float) (preDelay.line.size - 2));

    // Below one sample the read would reach the oldest frame of the line instead of the newest.
    if (d > 0.0f && d < 1.0f)
        d = 1.0f;

    return d > 0.0f ? d : 0.0f;
}

void AmbienceReverb::switchPreDelay() noexcept
{
    const Float4 d (preDelaySamplesFor (preDelayMs.target));

    // Fading between two equal taps changes nothing, except at delay 0, where the taps would
    // read the oldest frame for the length of the fade.
    const bool unchanged = preDelay.fadeCountdown <= 0
                        && simdAllEqual (d.v, preDelay.tapDelay[preDelay.activeTap].v);
    if (! unchanged)
        preDelay.crossfadeToDelay (d);
}

void AmbienceReverb::updatePerBlock() noexcept
{
    // A pre-delay change waits for a running crossfade to end.
    if (preDelayMs.isRamping() && preDelay.fadeCountdown <= 0)
    {
        preDelayMs.current = preDelayMs.target;
        preDelayMs.countdown = 0;
        switchPreDelay();
    }

    const auto relaxed = std::memory_order_relaxed;

    // A new type crossfades from the old one once sound went through the equalisers.
    const int preType = preEqType.load (relaxed);
    if (preType != appliedPreEqType)
    {
        appliedPreEqType = preType;
        preEq.setType (preType, ! linesSilent);
    }

    const int postType = postEqType.load (relaxed);
    if (postType != appliedPostEqType)
    {
        appliedPostEqType = postType;
        postEq.setType (postType, ! linesSilent);
    }

    const bool preBypass = preEqBypass.load (relaxed);
    if (preBypass != preEq.isBypassed())
        preEq.setBypassed (preBypass);

    const bool postBypass = postEqBypass.load (relaxed);
    if (postBypass != postEq.isBypassed())
        postEq.setBypassed (postBypass);
}

void AmbienceReverb::stepLoopSettings() noexcept
{
    if (decaySeconds.isRamping())
        setDecay (Float4 (decaySeconds.next()));

    if (dampingHz.isRamping())
        setDamping (Float4 (dampingHz.next()));

    if (modRateHz.isRamping())
        setModRate (Float4 (modRateHz.next()));

    if (modDepth.isRamping())
        applyModDepth (modDepth.next());
}

} // namespace quelm
