// Cheap checks for samples that no stage can keep. A NaN or an infinity that reaches a
// filter, a delay line or the amplifier engine stays in its state for good: every later
// output is NaN, or silence behind a shaping table or a high-pass. So what comes from
// outside becomes silence where it is faulty before anything keeps state, and a stage
// found handing on a non-finite value has its state cleared.
#pragma once

#include "Float4.h"

namespace quelm::sampleguard
{

/** Input beyond this magnitude (+60 dBFS) is a fault, like NaN: no track carries it, and
    well before the float range ends it would overflow the filters that sum and square it. */
constexpr float maxInputMagnitude = 1000.0f;

/** Each lane of x where it is finite and within ±limit, 0 elsewhere. */
inline Float4 usableOrSilence (Float4 x, Float4 limit) noexcept
{
    // A NaN compares false, as does an infinity.
    return _mm_and_ps (x.v, _mm_cmple_ps (simdAbs (x.v), limit.v));
}

/** True when the n samples are finite and within ±limit. */
inline bool allUsable (const float* samples, int n, float limit) noexcept
{
    // |x| > limit also holds for NaN (an unordered compare), and for the infinities.
    const SimdVec bound = _mm_set1_ps (limit);
    SimdVec outside = _mm_setzero_ps();
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        outside = _mm_or_ps (outside, _mm_cmpnle_ps (simdAbs (_mm_loadu_ps (samples + i)), bound));
        outside = _mm_or_ps (outside, _mm_cmpnle_ps (simdAbs (_mm_loadu_ps (samples + i + 4)), bound));
    }
    for (; i < n; ++i)
        outside = _mm_or_ps (outside, _mm_cmpnle_ss (simdAbs (_mm_set_ss (samples[i])), bound));
    return _mm_movemask_ps (outside) == 0;
}

/** Replaces every sample that is not finite or lies beyond ±limit with 0. A run without
    one, the usual case, is only read. */
inline void silenceUnusable (float* samples, int n, float limit) noexcept
{
    if (allUsable (samples, n, limit))
        return;

    const Float4 bound (limit);
    for (int i = 0; i < n; ++i)
        samples[i] = usableOrSilence (Float4 (samples[i]), bound).getLane0();
}

/** Each lane of x where it is finite, 0 elsewhere. */
inline Float4 finiteOrSilence (Float4 x) noexcept
{
    // x - x is 0 exactly when x is finite, NaN otherwise.
    return _mm_and_ps (x.v, _mm_cmpeq_ps (_mm_sub_ps (x.v, x.v), _mm_setzero_ps()));
}

/** Gathers values and tells whether every one of them was finite. */
class FiniteCheck
{
public:
    void add (Float4 x) noexcept
    {
        // x - x is +0 (no bit set) for a finite x and a NaN (bits set) for anything else.
        bits = _mm_or_ps (bits, _mm_sub_ps (x.v, x.v));
    }

    bool allFinite() const noexcept
    {
        return _mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_castps_si128 (bits), _mm_setzero_si128())) == 0xffff;
    }

private:
    SimdVec bits = _mm_setzero_ps();
};

/** True when every lane of the n frames is finite. */
inline bool allFinite (const Float4* frames, int n) noexcept
{
    // Four frames a step: the check runs on every block, and the loop would cost more than it.
    FiniteCheck check;
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        check.add (frames[i]);
        check.add (frames[i + 1]);
        check.add (frames[i + 2]);
        check.add (frames[i + 3]);
    }
    for (; i < n; ++i)
        check.add (frames[i]);
    return check.allFinite();
}

/** True when the n samples are finite. */
inline bool allFinite (const float* samples, int n) noexcept
{
    FiniteCheck check;
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        check.add (_mm_loadu_ps (samples + i));
        check.add (_mm_loadu_ps (samples + i + 4));
        check.add (_mm_loadu_ps (samples + i + 8));
        check.add (_mm_loadu_ps (samples + i + 12));
    }
    for (; i + 4 <= n; i += 4)
        check.add (_mm_loadu_ps (samples + i));
    for (; i < n; ++i)
        check.add (_mm_set_ss (samples[i]));
    return check.allFinite();
}

/** Replaces every non-finite lane of the n frames with 0. */
inline void silenceNonFinite (Float4* frames, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        frames[i] = finiteOrSilence (frames[i]);
}

/** Replaces every non-finite sample with 0. */
inline void silenceNonFinite (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        samples[i] = finiteOrSilence (Float4 (samples[i])).getLane0();
}

} // namespace quelm::sampleguard
