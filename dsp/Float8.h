// Eight-lane single-precision vector for the AVX paths: two Float4 side by side.
//
// Every operation is the IEEE single-precision operation of its Float4 counterpart,
// lane by lane, so an eight-lane path gives the same bits as two four-lane ones.
// Never fuse a multiply and an add here either (-ffp-contract=off, no -mfma).
//
// Only translation units compiled with -mavx or -mavx2 may include this header: its
// inline functions are AVX code, and an out-of-line copy of one must never be picked
// for SSE2 code. The inline namespace puts the instruction set into every symbol, so
// AVX and AVX2 copies can never be mixed up either.
#pragma once

#ifndef __AVX__
#error "Float8.h needs a translation unit compiled with -mavx or -mavx2"
#endif

#include <immintrin.h>

#include "VectorMathSteps.h"

namespace quelm
{
#ifdef __AVX2__
inline namespace avx2_lanes
#else
inline namespace avx_lanes
#endif
{

struct alignas (32) Float8
{
    __m256 v;

    Float8() noexcept : v (_mm256_setzero_ps()) {}
    Float8 (__m256 x) noexcept : v (x) {}
    explicit Float8 (float s) noexcept : v (_mm256_set1_ps (s)) {}

    /** Lanes 0-3 from low, 4-7 from high. */
    static Float8 fromHalves (__m128 low, __m128 high) noexcept { return _mm256_set_m128 (high, low); }

    /** The same four lanes in both halves. */
    static Float8 twice (__m128 x) noexcept { return _mm256_set_m128 (x, x); }

    static Float8 load (const float* p) noexcept { return _mm256_load_ps (p); }
    void store (float* p) const noexcept { _mm256_store_ps (p, v); }

    __m128 low() const noexcept { return _mm256_castps256_ps128 (v); }
    __m128 high() const noexcept { return _mm256_extractf128_ps (v, 1); }

    friend Float8 operator+ (Float8 a, Float8 b) noexcept { return _mm256_add_ps (a.v, b.v); }
    friend Float8 operator- (Float8 a, Float8 b) noexcept { return _mm256_sub_ps (a.v, b.v); }
    friend Float8 operator* (Float8 a, Float8 b) noexcept { return _mm256_mul_ps (a.v, b.v); }

    /** As Float4::min: the second operand where either is NaN. */
    static Float8 min (Float8 a, Float8 b) noexcept { return _mm256_min_ps (a.v, b.v); }

    static Float8 abs (Float8 x) noexcept
    {
        return _mm256_and_ps (x.v, _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff)));
    }

    /** -0 in the lanes below zero, +0 elsewhere (NaN compares false): xor it in to negate those lanes. */
    static Float8 signOfNegative (Float8 x) noexcept
    {
        return _mm256_and_ps (_mm256_cmp_ps (x.v, _mm256_setzero_ps(), _CMP_LT_OS), _mm256_set1_ps (-0.0f));
    }

    static Float8 bitXor (Float8 a, Float8 b) noexcept { return _mm256_xor_ps (a.v, b.v); }

    friend Float8 operator/ (Float8 a, Float8 b) noexcept { return _mm256_div_ps (a.v, b.v); }

    static Float8 sqrt (Float8 x) noexcept { return _mm256_sqrt_ps (x.v); }

    /** 0 − x, so both zeros give +0 (as Float4::negate). */
    static Float8 negate (Float8 x) noexcept { return _mm256_sub_ps (_mm256_setzero_ps(), x.v); }

    /** Lanes where the mask is set take ifTrue (as simdSelect). */
    static Float8 select (__m256 mask, Float8 ifTrue, Float8 ifFalse) noexcept
    {
        return _mm256_or_ps (_mm256_and_ps (mask, ifTrue.v), _mm256_andnot_ps (mask, ifFalse.v));
    }

    // The comparisons of Float4's assignIf family; NaN compares false.
    static __m256 less (Float8 a, Float8 b) noexcept { return _mm256_cmp_ps (a.v, b.v, _CMP_LT_OS); }
    static __m256 lessOrEqual (Float8 a, Float8 b) noexcept { return _mm256_cmp_ps (a.v, b.v, _CMP_LE_OS); }
    static __m256 greaterOrEqual (Float8 a, Float8 b) noexcept { return _mm256_cmp_ps (a.v, b.v, _CMP_GE_OS); }

#ifdef __AVX2__
    /** simdExp and simdLog on eight lanes, step for step. */
    static Float8 exp (Float8 x) noexcept { return detail::vectorExp<Avx2Ops> (x.v); }
    static Float8 log (Float8 x) noexcept { return detail::vectorLog<Avx2Ops> (x.v); }

private:
    /** The eight-lane operations of the exponential's and logarithm's steps (VectorMathSteps.h). */
    struct Avx2Ops
    {
        using Vec = __m256;
        using Int = __m256i;

        static Vec splat (float s) { return _mm256_set1_ps (s); }
        static Vec add (Vec a, Vec b) { return _mm256_add_ps (a, b); }
        static Vec sub (Vec a, Vec b) { return _mm256_sub_ps (a, b); }
        static Vec mul (Vec a, Vec b) { return _mm256_mul_ps (a, b); }
        static Vec min (Vec a, Vec b) { return _mm256_min_ps (a, b); }
        static Vec max (Vec a, Vec b) { return _mm256_max_ps (a, b); }
        static Vec bitAnd (Vec a, Vec b) { return _mm256_and_ps (a, b); }
        static Vec bitOr (Vec a, Vec b) { return _mm256_or_ps (a, b); }
        static Vec greater (Vec a, Vec b) { return _mm256_cmp_ps (a, b, _CMP_GT_OS); }
        static Vec less (Vec a, Vec b) { return _mm256_cmp_ps (a, b, _CMP_LT_OS); }
        static Vec lessOrEqual (Vec a, Vec b) { return _mm256_cmp_ps (a, b, _CMP_LE_OS); }
        static Vec select (Vec mask, Vec ifTrue, Vec ifFalse) { return Float8::select (mask, ifTrue, ifFalse).v; }
        static Int truncate (Vec x) { return _mm256_cvttps_epi32 (x); }
        static Vec toFloat (Int i) { return _mm256_cvtepi32_ps (i); }
        static Vec exponentBits (Int t) { return _mm256_castsi256_ps (_mm256_slli_epi32 (_mm256_add_epi32 (t, _mm256_set1_epi32 (127)), 23)); }
        static Vec smallestNormal() { return _mm256_castsi256_ps (_mm256_set1_epi32 (0x00800000)); }

        static void splitExponent (Vec x, Vec& m, Vec& e)
        {
            const Int bits = _mm256_castps_si256 (x);
            e = _mm256_cvtepi32_ps (_mm256_sub_epi32 (_mm256_srli_epi32 (bits, 23), _mm256_set1_epi32 (127)));
            m = _mm256_castsi256_ps (_mm256_or_si256 (_mm256_and_si256 (bits, _mm256_set1_epi32 ((int) 0x807fffff)),
                                                      _mm256_set1_epi32 (0x3f000000)));
        }
    };
#endif
};

static_assert (sizeof (Float8) == 32 && alignof (Float8) == 32, "Float8 must be one 32-byte vector");

} // inline namespace
} // namespace quelm
