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
};

static_assert (sizeof (Float8) == 32 && alignof (Float8) == 32, "Float8 must be one 32-byte vector");

} // inline namespace
} // namespace quelm
