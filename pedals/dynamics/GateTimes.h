// Threshold and time mappings, and the engine settings, shared by the two gate pedals.
#pragma once

#include "pedals/dynamics/GateEngine.h"

namespace quelm
{

/** Gate times are given in steps of 1/2197 s. */
constexpr float gateTimeDivisor = 2197.0f;

/** Threshold knob to dB: 0 → −160 dB (open for anything audible), 1 → 0 dB. */
inline float gateThresholdDb (float value) noexcept { return -160.0f * (1.0f - value); }

/** Release knob to time steps: 5..105. */
inline float gateReleaseSteps (float value) noexcept { return 100.0f * value + 5.0f; }

/** An engine as a gate starts: open at 0 dB, 3 dB knee, 5-step attack, 10-step release. */
inline void configureGateEngine (GateEngine& engine, Float4 sampleRate, float ratio) noexcept
{
    engine.setSampleRate (sampleRate);
    engine.setRatio (ratio);
    engine.setThreshold (Float4());
    engine.setKnee (Float4 (3.0f));
    engine.setAttackTime (Float4 (5.0f / gateTimeDivisor));
    engine.setReleaseTime (Float4 (10.0f / gateTimeDivisor));
}

} // namespace quelm
