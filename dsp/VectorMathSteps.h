// The steps of the vector exponential and logarithm (the Cephes single-precision ones),
// written once for any register width.
//
// Ops names the register type and its operations: Float4.h instantiates the steps with
// the SSE2 ones, Float8.h (AVX2 translation units only) with the eight-lane ones. Each
// operation is the lane-wise IEEE operation, so every width gives the same bits.
#pragma once

namespace quelm::detail
{

template <typename Ops>
inline typename Ops::Vec vectorExp (typename Ops::Vec x)
{
    using Vec = typename Ops::Vec;
    constexpr float polynomial[] = { 0.00019875691f, 0.0013981999f, 0.008333452f, 0.041665796f, 0.16666666f, 0.5f };

    // min first: it returns the bound for a NaN lane, so NaN becomes the upper bound.
    x = Ops::min (x, Ops::splat (88.37626f));
    x = Ops::max (x, Ops::splat (-88.37626f));

    const Vec fx = Ops::add (Ops::mul (x, Ops::splat (1.442695f)), Ops::splat (0.5f));
    Vec t = Ops::toFloat (Ops::truncate (fx));
    t = Ops::sub (t, Ops::bitAnd (Ops::greater (t, fx), Ops::splat (1.0f)));

    x = Ops::sub (x, Ops::mul (t, Ops::splat (0.693359375f)));
    x = Ops::sub (x, Ops::mul (t, Ops::splat (-0.00021219444f)));
    const Vec z = Ops::mul (x, x);

    Vec y = Ops::splat (polynomial[0]);
    for (int k = 1; k < 6; ++k)
        y = Ops::add (Ops::mul (y, x), Ops::splat (polynomial[k]));
    y = Ops::add (Ops::add (Ops::mul (y, z), x), Ops::splat (1.0f));

    // 2^t from the exponent bits.
    return Ops::mul (y, Ops::exponentBits (Ops::truncate (t)));
}

/** ln x; lanes with x <= 0 give a NaN, a NaN lane gives ln of the smallest normal. */
template <typename Ops>
inline typename Ops::Vec vectorLog (typename Ops::Vec x)
{
    using Vec = typename Ops::Vec;
    constexpr float polynomial[] = { 0.070376836f, -0.1151461f,  0.116769984f, -0.12420141f, 0.14249323f,
                                     -0.16668057f, 0.20000714f, -0.24999994f, 0.3333333f };

    const Vec invalid = Ops::lessOrEqual (x, Ops::splat (0.0f));
    x = Ops::max (x, Ops::smallestNormal());   // NaN lane -> bound

    // x = m × 2^e with m in [0.5, 1).
    Vec m, e;
    Ops::splitExponent (x, m, e);
    e = Ops::add (e, Ops::splat (1.0f));

    const Vec below = Ops::less (m, Ops::splat (0.70710677f));
    e = Ops::sub (e, Ops::bitAnd (below, Ops::splat (1.0f)));
    const Vec mMinusOne = Ops::sub (m, Ops::splat (1.0f));
    x = Ops::select (below, Ops::add (mMinusOne, m), mMinusOne);

    const Vec z = Ops::mul (x, x);
    Vec y = Ops::splat (polynomial[0]);
    for (int k = 1; k < 9; ++k)
        y = Ops::add (Ops::mul (y, x), Ops::splat (polynomial[k]));
    y = Ops::mul (Ops::mul (y, x), z);

    y = Ops::add (y, Ops::mul (e, Ops::splat (-0.00021219444f)));
    y = Ops::sub (y, Ops::mul (Ops::splat (0.5f), z));
    const Vec result = Ops::add (Ops::add (y, x), Ops::mul (e, Ops::splat (0.693359375f)));
    return Ops::bitOr (result, invalid);   // all bits set: NaN
}

} // namespace quelm::detail
