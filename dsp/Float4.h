// Four-lane single-precision vector, the unit of all DSP code.
//
// Every operation here is a fixed sequence of SSE2 instructions with no
// branch per lane: per-lane choices are compare masks and blends. The
// transcendental functions follow one exact operation order (the Cephes
// single-precision polynomials) so that filter designs, LFOs and gain curves
// give bit-identical results wherever they are computed. Do not replace a
// step with a "cheaper" equivalent, and never let the compiler fuse a
// multiply and an add (this library is built with -ffp-contract=off).
#pragma once

#include <cmath>
#include <cstdint>
#include <emmintrin.h>

#include "VectorMathSteps.h"

namespace quelm
{

using SimdVec = __m128;

//==============================================================================
// Free functions on the bare register type.

inline SimdVec simdSet (float a, float b, float c, float d) { return _mm_setr_ps (a, b, c, d); }
inline SimdVec simdSplat (float s) { return _mm_set1_ps (s); }
inline SimdVec simdZero() { return _mm_setzero_ps(); }
inline SimdVec simdOne() { return _mm_set1_ps (1.0f); }
inline SimdVec simdLoad (const float* p) { return _mm_loadu_ps (p); }
inline float simdLoadFloat (const SimdVec* p) { return _mm_cvtss_f32 (*p); }

inline SimdVec simdSplatLane0 (SimdVec x) { return _mm_shuffle_ps (x, x, _MM_SHUFFLE (0, 0, 0, 0)); }
inline SimdVec simdSplatLane2 (SimdVec x) { return _mm_shuffle_ps (x, x, _MM_SHUFFLE (2, 2, 2, 2)); }

/** (a0, a1, b0, b1). */
inline SimdVec simdPackLowHalves (SimdVec a, SimdVec b) { return _mm_movelh_ps (a, b); }

/** (q1, p1, q3, p3). */
inline SimdVec simdInterleaveOddLanes (SimdVec p, SimdVec q)
{
    const SimdVec hi = _mm_unpackhi_ps (q, p);   // (q2, p2, q3, p3)
    const SimdVec lo = _mm_unpacklo_ps (q, p);   // (q0, p0, q1, p1)
    return _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 2, 3, 2));
}

/** (a0, b0, c0, d0). */
inline SimdVec simdGatherLane0 (SimdVec a, SimdVec b, SimdVec c, SimdVec d)
{
    const SimdVec ab = _mm_unpacklo_ps (a, b);   // (a0, b0, a1, b1)
    const SimdVec cd = _mm_unpacklo_ps (c, d);   // (c0, d0, c1, d1)
    return _mm_movelh_ps (ab, cd);
}

/** (x1, x2, x3, x0). */
inline SimdVec simdRotateLanes (SimdVec x) { return _mm_shuffle_ps (x, x, _MM_SHUFFLE (0, 3, 2, 1)); }

/** (a0, a1, a2, b3). */
inline SimdVec simdBlendLane3 (SimdVec a, SimdVec b)
{
    const SimdVec mask = _mm_castsi128_ps (_mm_setr_epi32 (0, 0, 0, -1));
    return _mm_or_ps (_mm_andnot_ps (mask, a), _mm_and_ps (mask, b));
}

inline SimdVec simdAdd (SimdVec a, SimdVec b) { return _mm_add_ps (a, b); }
inline SimdVec simdSub (SimdVec a, SimdVec b) { return _mm_sub_ps (a, b); }
inline SimdVec simdMul (SimdVec a, SimdVec b) { return _mm_mul_ps (a, b); }
inline SimdVec simdDiv (SimdVec a, SimdVec b) { return _mm_div_ps (a, b); }

/** a × b rounded, then + c rounded: two roundings, never fused. */
inline SimdVec simdMulAdd (SimdVec a, SimdVec b, SimdVec c) { return _mm_add_ps (_mm_mul_ps (a, b), c); }

inline SimdVec simdSqrt (SimdVec x) { return _mm_sqrt_ps (x); }

inline SimdVec simdAbs (SimdVec x)
{
    return _mm_and_ps (x, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
}

/** Toward zero through int32; NaN and |x| >= 2^31 give -2147483648. */
inline SimdVec simdTruncate (SimdVec x)
{
#if defined (__GNUC__)
    // The instruction gives -2147483648 out of range; keep the compiler from folding
    // constant inputs with C's saturating conversion instead (NaN -> 0, 3e9 -> 2^31 - 1).
    asm ("" : "+x" (x));
#endif
    return _mm_cvtepi32_ps (_mm_cvttps_epi32 (x));
}

/** Lane 0 = (x0 + x1) + (x2 + x3); lanes 1..3 are undefined. */
inline SimdVec simdHorizontalSum (SimdVec x)
{
    const SimdVec pairs = _mm_add_ps (x, _mm_shuffle_ps (x, x, _MM_SHUFFLE (2, 3, 0, 1)));
    return _mm_add_ss (pairs, _mm_movehl_ps (pairs, pairs));
}

inline SimdVec simdHorizontalSumSplat (SimdVec x) { return simdSplatLane0 (simdHorizontalSum (x)); }

/** True when every lane of a equals the same lane of b (-0 equals 0, NaN equals nothing). */
inline bool simdAllEqual (SimdVec a, SimdVec b) { return _mm_movemask_ps (_mm_cmpeq_ps (a, b)) == 0xf; }

/** True when every lane equals 0 (-0 counts, NaN does not). */
inline bool simdIsZero (SimdVec x) { return simdAllEqual (x, _mm_setzero_ps()); }

inline SimdVec simdSelect (SimdVec mask, SimdVec ifTrue, SimdVec ifFalse)
{
    return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
}

//==============================================================================
// Transcendentals. Each step is one rounded single-precision operation.

namespace detail
{
    /** The SSE2 operations of the exponential's and logarithm's steps (VectorMathSteps.h). */
    struct Sse2Ops
    {
        using Vec = SimdVec;
        using Int = __m128i;

        static Vec splat (float s) { return _mm_set1_ps (s); }
        static Vec add (Vec a, Vec b) { return _mm_add_ps (a, b); }
        static Vec sub (Vec a, Vec b) { return _mm_sub_ps (a, b); }
        static Vec mul (Vec a, Vec b) { return _mm_mul_ps (a, b); }
        static Vec min (Vec a, Vec b) { return _mm_min_ps (a, b); }
        static Vec max (Vec a, Vec b) { return _mm_max_ps (a, b); }
        static Vec bitAnd (Vec a, Vec b) { return _mm_and_ps (a, b); }
        static Vec bitOr (Vec a, Vec b) { return _mm_or_ps (a, b); }
        static Vec greater (Vec a, Vec b) { return _mm_cmpgt_ps (a, b); }
        static Vec less (Vec a, Vec b) { return _mm_cmplt_ps (a, b); }
        static Vec lessOrEqual (Vec a, Vec b) { return _mm_cmple_ps (a, b); }
        static Vec select (Vec mask, Vec ifTrue, Vec ifFalse) { return simdSelect (mask, ifTrue, ifFalse); }
        static Int truncate (Vec x) { return _mm_cvttps_epi32 (x); }
        static Vec toFloat (Int i) { return _mm_cvtepi32_ps (i); }

        /** 2^t for whole t, from its exponent bits. */
        static Vec exponentBits (Int t) { return _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (t, _mm_set1_epi32 (127)), 23)); }

        static Vec smallestNormal() { return _mm_castsi128_ps (_mm_set1_epi32 (0x00800000)); }

        /** x = m × 2^(e + 1), m in [0.5, 1), for normal positive x. */
        static void splitExponent (Vec x, Vec& m, Vec& e)
        {
            const Int bits = _mm_castps_si128 (x);
            e = _mm_cvtepi32_ps (_mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (127)));
            m = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 ((int) 0x807fffff)),
                                                _mm_set1_epi32 (0x3f000000)));
        }
    };
}

inline SimdVec simdExp (SimdVec x) { return detail::vectorExp<detail::Sse2Ops> (x); }

inline SimdVec simdExpByValue (SimdVec x) { return simdExp (x); }

/** ln x; lanes with x <= 0 give a NaN, a NaN lane gives ln of the smallest normal. */
inline SimdVec simdLog (SimdVec x) { return detail::vectorLog<detail::Sse2Ops> (x); }

/** exp (log (a) × b); the exponential's clamp applies to the product. */
inline SimdVec simdPow (SimdVec a, SimdVec b) { return simdExp (_mm_mul_ps (simdLog (a), b)); }

namespace detail
{
    /** The shared sine/cosine range reduction and both polynomials. */
    struct TrigReduction
    {
        __m128i j;
        SimdVec sinPoly, cosPoly;
    };

    inline TrigReduction reduceTrig (SimdVec x)
    {
        const SimdVec a = simdAbs (x);
        __m128i j = _mm_cvttps_epi32 (_mm_mul_ps (a, _mm_set1_ps (1.2732395f)));
        j = _mm_and_si128 (_mm_add_epi32 (j, _mm_set1_epi32 (1)), _mm_set1_epi32 (~1));
        const SimdVec y = _mm_cvtepi32_ps (j);

        SimdVec r = _mm_add_ps (a, _mm_mul_ps (y, _mm_set1_ps (-0.78515625f)));
        r = _mm_add_ps (r, _mm_mul_ps (y, _mm_set1_ps (-0.00024187565f)));
        r = _mm_add_ps (r, _mm_mul_ps (y, _mm_set1_ps (-3.774895e-8f)));
        const SimdVec z = _mm_mul_ps (r, r);

        SimdVec p = _mm_set1_ps (2.4433157e-5f);
        p = simdMulAdd (p, z, _mm_set1_ps (-0.0013887316f));
        p = simdMulAdd (p, z, _mm_set1_ps (0.041666646f));
        p = _mm_mul_ps (_mm_mul_ps (p, z), z);
        p = _mm_sub_ps (p, _mm_mul_ps (z, _mm_set1_ps (0.5f)));
        p = _mm_add_ps (p, _mm_set1_ps (1.0f));

        SimdVec s = _mm_set1_ps (-0.00019515296f);
        s = simdMulAdd (s, z, _mm_set1_ps (0.008332161f));
        s = simdMulAdd (s, z, _mm_set1_ps (-0.16666655f));
        s = simdMulAdd (_mm_mul_ps (s, z), r, r);

        return { j, s, p };
    }

    inline SimdVec intMaskIsZero (__m128i v, int bit)
    {
        return _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (v, _mm_set1_epi32 (bit)), _mm_setzero_si128()));
    }

    inline SimdVec sineFrom (SimdVec x, const TrigReduction& t)
    {
        const SimdVec value = simdSelect (intMaskIsZero (t.j, 2), t.sinPoly, t.cosPoly);
        const SimdVec inputSign = _mm_and_ps (x, _mm_castsi128_ps (_mm_set1_epi32 ((int) 0x80000000)));
        const SimdVec swapSign = _mm_castsi128_ps (_mm_slli_epi32 (_mm_and_si128 (t.j, _mm_set1_epi32 (4)), 29));
        return _mm_xor_ps (value, _mm_xor_ps (inputSign, swapSign));
    }

    inline SimdVec cosineFrom (const TrigReduction& t)
    {
        const __m128i j2 = _mm_sub_epi32 (t.j, _mm_set1_epi32 (2));
        const SimdVec value = simdSelect (intMaskIsZero (j2, 2), t.sinPoly, t.cosPoly);
        const SimdVec flip = _mm_and_ps (intMaskIsZero (j2, 4), _mm_castsi128_ps (_mm_set1_epi32 ((int) 0x80000000)));
        return _mm_xor_ps (value, flip);
    }
}

inline SimdVec simdSin (SimdVec x) { return detail::sineFrom (x, detail::reduceTrig (x)); }
inline SimdVec simdCos (SimdVec x) { return detail::cosineFrom (detail::reduceTrig (x)); }
inline SimdVec simdSinByValue (SimdVec x) { return simdSin (x); }
inline SimdVec simdCosByValue (SimdVec x) { return simdCos (x); }

inline void simdSinCos (SimdVec x, SimdVec* sinOut, SimdVec* cosOut)
{
    const auto t = detail::reduceTrig (x);
    *sinOut = detail::sineFrom (x, t);
    *cosOut = detail::cosineFrom (t);
}

inline SimdVec simdTan (SimdVec x)
{
    const auto t = detail::reduceTrig (x);
    return _mm_div_ps (detail::sineFrom (x, t), detail::cosineFrom (t));
}

/** ln 10 in single precision: the same value simdLog (10) gives. */
constexpr float kLn10Scalar = 2.3025851f;

/** ln 10 ÷ 20 rounded to single precision. */
constexpr float kDbToNepers = 0.115129255f;

inline SimdVec simdLog10 (SimdVec x) { return _mm_div_ps (simdLog (x), _mm_set1_ps (kLn10Scalar)); }

//==============================================================================
/** A 16-byte aligned value of four floats with value semantics. */
struct alignas (16) Float4
{
    SimdVec v;

    Float4() noexcept : v (_mm_setzero_ps()) {}
    Float4 (SimdVec x) noexcept : v (x) {}
    explicit Float4 (float s) noexcept : v (_mm_set1_ps (s)) {}
    Float4 (float a, float b, float c, float d) noexcept : v (_mm_setr_ps (a, b, c, d)) {}

    operator SimdVec() const noexcept { return v; }

    static Float4 splat (float s) noexcept { return _mm_set1_ps (s); }

    float getLane0() const noexcept { return _mm_cvtss_f32 (v); }
    float getLane1() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }
    float getLane2() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 2, 2, 2))); }
    float getLane3() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 3, 3))); }

    /** Lane access for tests and set-up code, never for per-sample paths. */
    float lane (int i) const noexcept
    {
        alignas (16) float f[4];
        _mm_store_ps (f, v);
        return f[i & 3];
    }

    // Lane moves -----------------------------------------------------------
    static Float4 splatLane0 (Float4 x) noexcept { return simdSplatLane0 (x.v); }
    static Float4 splatLane2 (Float4 x) noexcept { return simdSplatLane2 (x.v); }

    static void splatLanes0And2 (Float4 x, Float4& out0, Float4& out1) noexcept
    {
        out0 = simdSplatLane0 (x.v);
        out1 = simdSplatLane2 (x.v);
    }

    static Float4 packLowHalves (Float4 a, Float4 b) noexcept { return simdPackLowHalves (a.v, b.v); }

    /** (q1, p1, q3, p3), also stored into q. */
    static Float4 interleaveOddLanes (Float4 p, Float4& q) noexcept
    {
        q = simdInterleaveOddLanes (p.v, q.v);
        return q;
    }

    static Float4 gatherLane0 (const Float4* v4) noexcept { return simdGatherLane0 (v4[0].v, v4[1].v, v4[2].v, v4[3].v); }
    static Float4 rotateLanes (Float4 x) noexcept { return simdRotateLanes (x.v); }

    /** q becomes (q1, q2, q3, p3). */
    static void pushFromLane3 (Float4 p, Float4& q) noexcept { q = simdBlendLane3 (simdRotateLanes (q.v), p.v); }

    /** q becomes (q1, q2, q3, p0). */
    static void pushFromLane0 (Float4 p, Float4& q) noexcept
    {
        q = simdBlendLane3 (simdRotateLanes (q.v), simdSplatLane0 (p.v));
    }

    /** Lane k = lane k of table[trunc (index_k)]. */
    static Float4 gatherPerLane (const Float4* table, Float4 index) noexcept
    {
        alignas (16) int32_t i[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (i), _mm_cvttps_epi32 (index.v));
        return Float4 (table[i[0]].getLane0(), table[i[1]].getLane1(), table[i[2]].getLane2(), table[i[3]].getLane3());
    }

    // Arithmetic -----------------------------------------------------------
    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return _mm_add_ps (a.v, b.v); }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return _mm_sub_ps (a.v, b.v); }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return _mm_mul_ps (a.v, b.v); }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return _mm_div_ps (a.v, b.v); }

    Float4& operator+= (Float4 b) noexcept { v = _mm_add_ps (v, b.v); return *this; }
    Float4& operator-= (Float4 b) noexcept { v = _mm_sub_ps (v, b.v); return *this; }
    Float4& operator*= (Float4 b) noexcept { v = _mm_mul_ps (v, b.v); return *this; }
    Float4& operator/= (Float4 b) noexcept { v = _mm_div_ps (v, b.v); return *this; }

    static Float4 addScalar (Float4 x, float s) noexcept { return _mm_add_ps (x.v, _mm_set1_ps (s)); }
    static Float4 subtractScalar (Float4 x, float s) noexcept { return _mm_sub_ps (x.v, _mm_set1_ps (s)); }
    static Float4 multiplyByScalar (Float4 x, float s) noexcept { return _mm_mul_ps (x.v, _mm_set1_ps (s)); }
    static Float4 divideByScalar (Float4 x, float s) noexcept { return _mm_div_ps (x.v, _mm_set1_ps (s)); }
    static Float4 scalarPlus (float s, Float4 x) noexcept { return _mm_add_ps (_mm_set1_ps (s), x.v); }
    static Float4 scalarMinus (float s, Float4 x) noexcept { return _mm_sub_ps (_mm_set1_ps (s), x.v); }
    static Float4 scalarTimes (float s, Float4 x) noexcept { return _mm_mul_ps (_mm_set1_ps (s), x.v); }
    static Float4 scalarDividedBy (float s, Float4 x) noexcept { return _mm_div_ps (_mm_set1_ps (s), x.v); }

    static Float4& addScalarInPlace (Float4& x, float s) noexcept { return x = addScalar (x, s); }
    static Float4& multiplyByScalarInPlace (Float4& x, float s) noexcept { return x = multiplyByScalar (x, s); }

    /** 0 − x, so both zeros give +0. */
    static Float4 negate (Float4 x) noexcept { return _mm_sub_ps (_mm_setzero_ps(), x.v); }

    static Float4 mulAdd (Float4 a, Float4 b, Float4 c) noexcept { return simdMulAdd (a.v, b.v, c.v); }
    static Float4 sqrt (Float4 x) noexcept { return _mm_sqrt_ps (x.v); }
    static Float4 abs (Float4 x) noexcept { return simdAbs (x.v); }
    static Float4 truncate (Float4 x) noexcept { return simdTruncate (x.v); }
    static Float4 min (Float4 a, Float4 b) noexcept { return _mm_min_ps (a.v, b.v); }
    static Float4 max (Float4 a, Float4 b) noexcept { return _mm_max_ps (a.v, b.v); }

    /** (a + b) × 0.707. */
    static Float4 monoSum (Float4 a, Float4 b) noexcept { return _mm_mul_ps (_mm_add_ps (a.v, b.v), _mm_set1_ps (0.707f)); }

    // Compare and select: lanes where the comparison holds take value; NaN compares false.
    static Float4& assignIfLess (Float4& target, Float4 a, Float4 b, Float4 value) noexcept
    {
        return target = simdSelect (_mm_cmplt_ps (a.v, b.v), value.v, target.v);
    }
    static Float4& assignIfLessOrEqual (Float4& target, Float4 a, Float4 b, Float4 value) noexcept
    {
        return target = simdSelect (_mm_cmple_ps (a.v, b.v), value.v, target.v);
    }
    static Float4& assignIfGreater (Float4& target, Float4 a, Float4 b, Float4 value) noexcept
    {
        return target = simdSelect (_mm_cmpgt_ps (a.v, b.v), value.v, target.v);
    }
    static Float4& assignIfGreaterOrEqual (Float4& target, Float4 a, Float4 b, Float4 value) noexcept
    {
        return target = simdSelect (_mm_cmpge_ps (a.v, b.v), value.v, target.v);
    }

    /** Lanes below 0 get one period added; the others keep their exact value (also -0). */
    static Float4 wrapBelow (Float4 x, Float4 period) noexcept
    {
        return simdSelect (_mm_cmplt_ps (x.v, _mm_setzero_ps()), _mm_add_ps (x.v, period.v), x.v);
    }

    /** Lanes at or above period lose one period (once, not repeatedly). */
    static Float4 wrapAbove (Float4 x, Float4 period) noexcept
    {
        return _mm_sub_ps (x.v, _mm_and_ps (_mm_cmpge_ps (x.v, period.v), period.v));
    }

    // Transcendentals -------------------------------------------------------
    static Float4 exp (Float4 x) noexcept { return simdExp (x.v); }
    static Float4 log (Float4 x) noexcept { return simdLog (x.v); }
    static Float4 log10 (Float4 x) noexcept { return simdLog10 (x.v); }
    static Float4 pow (Float4 a, Float4 b) noexcept { return simdPow (a.v, b.v); }
    static Float4 sin (Float4 x) noexcept { return simdSin (x.v); }
    static Float4 cos (Float4 x) noexcept { return simdCos (x.v); }
    static Float4 tan (Float4 x) noexcept { return simdTan (x.v); }

    /** e^(dB × 0.115129255) through the vector exponential. */
    static Float4 dbToGain (Float4 db) noexcept { return simdExp (_mm_mul_ps (db.v, _mm_set1_ps (kDbToNepers))); }

    /** log (g) ÷ ln 10, then × 20 (divide first). */
    static Float4 gainToDb (Float4 g) noexcept
    {
        return _mm_mul_ps (_mm_div_ps (simdLog (g.v), _mm_set1_ps (kLn10Scalar)), _mm_set1_ps (20.0f));
    }
};

static_assert (sizeof (Float4) == 16 && alignof (Float4) == 16, "Float4 must be one 16-byte vector");

//==============================================================================
/** Scalar decibel conversions (library functions, not the vector ones). */
inline float dbToGain (float db) noexcept { return std::exp (db * kDbToNepers); }

inline float gainToDb (float g) noexcept { return g <= 0.00001f ? -100.0f : 20.0f * std::log10 (g); }

/** out[i] = splat (in[i]) for i < n. */
inline void splatArray (const float* in, Float4* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = Float4 (in[i]);
}

/** out[frame × numChannels + ch] = splat (channels[ch][frame]), frames in the outer loop. */
inline void splatInterleavedChannels (const float* const* channels, Float4* out, int numChannels, int numFrames) noexcept
{
    for (int frame = 0; frame < numFrames; ++frame)
        for (int ch = 0; ch < numChannels; ++ch)
            out[frame * numChannels + ch] = Float4 (channels[ch][frame]);
}

} // namespace quelm
