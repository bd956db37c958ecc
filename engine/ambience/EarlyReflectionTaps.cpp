#include "EarlyReflectionTaps.h"

#include <algorithm>
#include <cstring>

namespace quelm
{

bool EarlyReflectionTaps::resize (int maxDelaySamples)
{
    keep = std::max (maxDelaySamples, 1) + 2;
    longest = keep - 2;

    // New samples between two moves of the history: at least as many as are kept, so the
    // move costs at most one sample per sample written.
    const int room = std::max (4096, keep);
    length = keep + room;

    history = makeAlignedArray<float> ((size_t) length);
    position = keep;
    updateTapReads();
    return history != nullptr;
}

void EarlyReflectionTaps::updateTapReads() noexcept
{
    const Float4 limit ((float) longest);

    for (int t = 0; t < maxTapVectors; ++t)
    {
        // Kept inside the history; a delay is never negative.
        const Float4 d = Float4::min (Float4::max (tapDelays[t], Float4()), limit);
        const Float4 whole = Float4::truncate (d);
        _mm_store_si128 (reinterpret_cast<__m128i*> (tapWhole[t]), _mm_cvttps_epi32 (whole));
        tapFraction[t] = d - whole;
        tapOneMinusFraction[t] = Float4 (1.0f) - tapFraction[t];
    }
}

void EarlyReflectionTaps::moveHistory() noexcept
{
    std::memmove (history.get(), history.get() + length - keep, sizeof (float) * (size_t) keep);
    position = keep;
}

void EarlyReflectionTaps::process (const float* in, float* out, int numSamples, bool avx) noexcept
{
    // The taps' weights, one value per lane.
    alignas (16) float gain[maxTapVectors][4], fraction[maxTapVectors][4], oneMinusFraction[maxTapVectors][4];

    for (int t = 0; t < tapCount; ++t)
    {
        _mm_store_ps (gain[t], tapGains[t].v);
        _mm_store_ps (fraction[t], tapFraction[t].v);
        _mm_store_ps (oneMinusFraction[t], tapOneMinusFraction[t].v);
    }

    int done = 0;

    while (done < numSamples)
    {
        makeRoom();
        const int count = std::min (numSamples - done, length - position);
        std::copy (in + done, in + done + count, history.get() + position);
        const float* now = history.get() + position;

        // Eight (AVX) or four consecutive samples per step; lane k of the taps accumulates in
        // sums[k], so each sample adds exactly what tick () adds, in the same order.
        int i = avx ? runEightAvx (now, out + done, count) : 0;

        for (; i + 4 <= count; i += 4)
        {
            Float4 sums[4];

            for (int t = 0; t < tapCount; ++t)
                for (int k = 0; k < 4; ++k)
                {
                    const float* current = now + i - tapWhole[t][k];
                    const Float4 read = Float4 (fraction[t][k]) * Float4 (_mm_loadu_ps (current - 1))
                                      + Float4 (oneMinusFraction[t][k]) * Float4 (_mm_loadu_ps (current));
                    sums[k] += Float4 (gain[t][k]) * read;
                }

            _mm_storeu_ps (out + done + i, ((sums[0] + sums[1]) + (sums[2] + sums[3])).v);
        }

        for (; i < count; ++i)
            out[done + i] = _mm_cvtss_f32 (simdHorizontalSum (tapSum (now + i).v));

        position += count;
        done += count;
    }
}

} // namespace quelm
