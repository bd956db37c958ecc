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

    static Float8 max (Float8 a, Float8 b) noexcept { return _mm256_max_ps (a.v, b.v); }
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
    /** simdExp on eight lanes, step for step. */
    static Float8 exp (Float8 in) noexcept
    {
        __m256 x = _mm256_min_ps (in.v, _mm256_set1_ps (88.37626f));
        x = _mm256_max_ps (x, _mm256_set1_ps (-88.37626f));

        const __m256 fx = _mm256_add_ps (_mm256_mul_ps (x, _mm256_set1_ps (1.442695f)), _mm256_set1_ps (0.5f));
        __m256 t = _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (fx));
        t = _mm256_sub_ps (t, _mm256_and_ps (_mm256_cmp_ps (t, fx, _CMP_GT_OS), _mm256_set1_ps (1.0f)));

        x = _mm256_sub_ps (x, _mm256_mul_ps (t, _mm256_set1_ps (0.693359375f)));
        x = _mm256_sub_ps (x, _mm256_mul_ps (t, _mm256_set1_ps (-0.00021219444f)));
        const __m256 z = _mm256_mul_ps (x, x);

        __m256 y = _mm256_set1_ps (0.00019875691f);
        y = mulAdd (y, x, 0.0013981999f);
        y = mulAdd (y, x, 0.008333452f);
        y = mulAdd (y, x, 0.041665796f);
        y = mulAdd (y, x, 0.16666666f);
        y = mulAdd (y, x, 0.5f);
        y = _mm256_add_ps (_mm256_add_ps (_mm256_mul_ps (y, z), x), _mm256_set1_ps (1.0f));

        const __m256i exponent = _mm256_slli_epi32 (_mm256_add_epi32 (_mm256_cvttps_epi32 (t), _mm256_set1_epi32 (127)), 23);
        return _mm256_mul_ps (y, _mm256_castsi256_ps (exponent));
    }

    /** simdLog on eight lanes, step for step. */
    static Float8 log (Float8 in) noexcept
    {
        const __m256 invalid = _mm256_cmp_ps (in.v, _mm256_setzero_ps(), _CMP_LE_OS);
        __m256 x = _mm256_max_ps (in.v, _mm256_castsi256_ps (_mm256_set1_epi32 (0x00800000)));

        const __m256i bits = _mm256_castps_si256 (x);
        __m256 e = _mm256_cvtepi32_ps (_mm256_sub_epi32 (_mm256_srli_epi32 (bits, 23), _mm256_set1_epi32 (127)));
        e = _mm256_add_ps (e, _mm256_set1_ps (1.0f));

        const __m256i mantissaBits = _mm256_or_si256 (_mm256_and_si256 (bits, _mm256_set1_epi32 ((int) 0x807fffff)),
                                                      _mm256_set1_epi32 (0x3f000000));
        const __m256 m = _mm256_castsi256_ps (mantissaBits);

        const __m256 below = _mm256_cmp_ps (m, _mm256_set1_ps (0.70710677f), _CMP_LT_OS);
        e = _mm256_sub_ps (e, _mm256_and_ps (below, _mm256_set1_ps (1.0f)));
        const __m256 mMinusOne = _mm256_sub_ps (m, _mm256_set1_ps (1.0f));
        x = select (below, _mm256_add_ps (mMinusOne, m), mMinusOne).v;

        const __m256 z = _mm256_mul_ps (x, x);
        __m256 y = _mm256_set1_ps (0.070376836f);
        y = mulAdd (y, x, -0.1151461f);
        y = mulAdd (y, x, 0.116769984f);
        y = mulAdd (y, x, -0.12420141f);
        y = mulAdd (y, x, 0.14249323f);
        y = mulAdd (y, x, -0.16668057f);
        y = mulAdd (y, x, 0.20000714f);
        y = mulAdd (y, x, -0.24999994f);
        y = mulAdd (y, x, 0.3333333f);
        y = _mm256_mul_ps (_mm256_mul_ps (y, x), z);

        y = _mm256_add_ps (y, _mm256_mul_ps (e, _mm256_set1_ps (-0.00021219444f)));
        y = _mm256_sub_ps (y, _mm256_mul_ps (_mm256_set1_ps (0.5f), z));
        const __m256 result = _mm256_add_ps (_mm256_add_ps (y, x), _mm256_mul_ps (e, _mm256_set1_ps (0.693359375f)));
        return _mm256_or_ps (result, invalid);
    }
#endif

private:
    /** a × b rounded, then + c rounded (as simdMulAdd). */
    static __m256 mulAdd (__m256 a, __m256 b, float c) noexcept
    {
        return _mm256_add_ps (_mm256_mul_ps (a, b), _mm256_set1_ps (c));
    }
};

static_assert (sizeof (Float8) == 32 && alignof (Float8) == 32, "Float8 must be one 32-byte vector");

} // inline namespace
} // namespace quelm
