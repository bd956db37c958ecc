// The range of sample rates the pedals accept from a host.
#pragma once

namespace quelm
{

/** The highest rate a pedal runs at. */
constexpr float highestPedalSampleRate = 768000.0f;

/** A host rate brought into a range every pedal can size its buffers for;
    a non-number reads as 44100. */
inline float sanePedalSampleRate (float sampleRate) noexcept
{
    constexpr float lowest = 1000.0f;
    constexpr float highest = highestPedalSampleRate;

    if (! (sampleRate == sampleRate))
        return 44100.0f;

    return sampleRate < lowest ? lowest : (sampleRate > highest ? highest : sampleRate);
}

} // namespace quelm
