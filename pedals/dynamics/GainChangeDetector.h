// The detector of the compressor and gate engines: the squared gain change in dB,
// smoothed by one-pole attack and release coefficients.
#pragma once

#include "dsp/Float4.h"

namespace quelm
{

/** Per lane 1 − e^(−1 / (t × rate)): the coefficient of a time t in seconds. */
inline Float4 detectorCoefficient (Float4 seconds, Float4 sampleRate) noexcept
{
    return Float4 (1.0f) - Float4::exp (Float4 (-1.0f) / (seconds * sampleRate));
}

/** One detector step: attack while the squared change grows, release while it shrinks. */
inline void followSquaredChange (Float4& envelope, Float4 changeSquared,
                                 Float4 attackCoefficient, Float4 releaseCoefficient) noexcept
{
    const Float4 c = simdSelect (_mm_cmplt_ps (envelope, changeSquared), attackCoefficient, releaseCoefficient);
    envelope = (Float4 (1.0f) - c) * envelope + c * changeSquared;
}

} // namespace quelm
