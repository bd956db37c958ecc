// Threshold and time mappings shared by the two gate pedals.
#pragma once

namespace quelm
{

/** Gate times are given in steps of 1/2197 s. */
constexpr float gateTimeDivisor = 2197.0f;

/** Threshold knob to dB: 0 → −160 dB (open for anything audible), 1 → 0 dB. */
inline float gateThresholdDb (float value) noexcept { return -160.0f * (1.0f - value); }

/** Release knob to time steps: 5..105. */
inline float gateReleaseSteps (float value) noexcept { return 100.0f * value + 5.0f; }

} // namespace quelm
