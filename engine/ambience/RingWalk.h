// Walks a SimdDelayLine's read and write positions through a block in runs without a
// wrap. Within a run, lane k's reads are consecutive frames, so the per-lane gather of
// an interpolated read becomes four loads at fixed offsets.
#pragma once

#include "dsp/SimdDelayLine.h"

#include <algorithm>
#include <cstdint>

namespace quelm
{

/** The line's read and write positions as integers, advanced in runs without a wrap. */
struct RingWalk
{
    SimdDelayLine* line = nullptr;
    alignas (16) int32_t read[4] {};
    int write = 0;

    void start (SimdDelayLine& l) noexcept
    {
        line = &l;
        write = l.writeIndex;
        _mm_store_si128 (reinterpret_cast<__m128i*> (read), _mm_cvttps_epi32 (l.readPosition.v));
    }

    /** Samples until the first position reaches the end of the ring (at most limit). */
    int runLength (int limit) const noexcept
    {
        int run = std::min (limit, line->size - write);
        for (int k = 0; k < 4; ++k)
            run = std::min (run, line->size - read[k]);
        return run;
    }

    /** Where the current run writes its first frame. */
    Float4* writeFrames() const noexcept { return line->ring + write; }

    /** Lane k of frame read[k] + j, for j within the current run. */
    Float4 frame (int j) const noexcept
    {
        const float* ring = reinterpret_cast<const float*> (line->ring);
        const __m128 a = _mm_load_ss (ring + 4 * (intptr_t) (read[0] + j));
        const __m128 b = _mm_load_ss (ring + 4 * (intptr_t) (read[1] + j) + 1);
        const __m128 c = _mm_load_ss (ring + 4 * (intptr_t) (read[2] + j) + 2);
        const __m128 d = _mm_load_ss (ring + 4 * (intptr_t) (read[3] + j) + 3);
        return _mm_movelh_ps (_mm_unpacklo_ps (a, b), _mm_unpacklo_ps (c, d));
    }

    void advance (int run) noexcept
    {
        for (int k = 0; k < 4; ++k)
            if ((read[k] += run) == line->size)
                read[k] = 0;

        if ((write += run) == line->size)
            write = 0;
    }

    /** Integer-valued floats, so the conversion is exact. */
    Float4 readPosition() const noexcept
    {
        return _mm_cvtepi32_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (read)));
    }

    void store() noexcept
    {
        line->readPosition = readPosition();
        line->writeIndex = write;
    }
};

} // namespace quelm
