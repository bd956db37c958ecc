// The exponential soft clipper of the drive pedals.
#pragma once

#include "dsp/Float4.h"

namespace quelm
{

/** Per lane 1 - e^(-k·x) for x > 0, e^(k·x) - 1 otherwise: odd, inside (-1, 1), slope k at 0. */
inline Float4 expSoftClipWithSlope (Float4 x, Float4 k) noexcept
{
    // e^(k·x) for x <= 0 is e^(-k·|x|), so one exponential serves both branches.
    const Float4 decay = Float4::exp (Float4::negate (k * Float4::abs (x)));
    Float4 y = decay - Float4 (1.0f);
    Float4::assignIfGreater (y, x, Float4(), Float4 (1.0f) - decay);
    return y;
}

/** The drive pedals' soft clipper, with slope g + 1 at 0. */
inline Float4 expSoftClip (Float4 x, float g) noexcept
{
    return expSoftClipWithSlope (x, Float4 (g + 1.0f));
}

} // namespace quelm
