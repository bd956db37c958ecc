// Guards for filter designs fed from records, models and host sample rates.
//
// The designs go through tan (π f / sample rate): a frequency at or above half
// the sample rate, or a non-positive Q, gives an unstable or NaN filter. Values
// inside the limits pass unchanged, so these only matter for bad data or very
// low sample rates.
#pragma once

#include "dsp/Float4.h"

namespace quelm
{

/** The highest corner a design takes, as a share of the sample rate. */
constexpr float highestDesignFrequencyRatio = 0.49f;

/** The highest corner a design takes at a sample rate. */
inline float highestDesignFrequency (float sampleRate) noexcept
{
    return highestDesignFrequencyRatio * sampleRate;
}

/** Per lane, f limited to [1 Hz, 0.49 × sample rate]; a NaN lane becomes the upper limit. */
inline Float4 limitDesignFrequency (Float4 frequency, Float4 sampleRate) noexcept
{
    const Float4 upper = Float4 (highestDesignFrequencyRatio) * sampleRate;
    return Float4::max (Float4 (1.0f), Float4::min (frequency, upper));
}

/** Per lane, Q of at least 0.01; a NaN lane becomes 0.01. */
inline Float4 limitDesignQ (Float4 q) noexcept
{
    return Float4::max (q, Float4 (0.01f));
}

/** A usable sample rate: at least 1000 Hz (NaN gives 44100). */
inline Float4 limitSampleRate (Float4 sampleRate) noexcept
{
    const Float4 fallback (44100.0f);
    const Float4 safe = Float4::max (sampleRate, Float4 (1000.0f));   // NaN -> 1000
    return simdSelect (_mm_cmpord_ps (sampleRate.v, sampleRate.v), safe.v, fallback.v);
}

} // namespace quelm
