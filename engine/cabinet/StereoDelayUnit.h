// A delay read through two taps that crossfade when the delay changes.
#pragma once

#include "dsp/Float4.h"
#include "dsp/SimdDelayLine.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quelm
{

struct StereoDelayUnit
{
    static constexpr int fadeLength = 4096;

    SimdDelayLine line;              // sized by the owner; the unit passes its input through until it is
    Float4 tapDelay[2];              // per lane, in samples
    Float4 tapGain[2];
    int activeTap = 0;               // the tap carrying the newest delay
    int fadeCountdown = 0;           // samples left in the running crossfade
    Float4 fadeStep { 1.0f / 4096.0f };
    bool passThrough = false;        // the newest delay is 0 in every lane

    /** Allocates and clears the line. Never call it from the audio thread. */
    void resize (int frames);

    /** Silences the line and restarts its positions, keeping its storage. */
    void clear() noexcept;

    /** clear without zeroing the line's frames: for an owner that zeroed them itself. */
    void restart() noexcept;

    /** Both taps at delay d, the active one at full gain; starts no crossfade (a running
        one goes on between two equal taps). */
    void setDelayImmediately (Float4 d) noexcept;

    /** Moves the newest delay to the other tap and crossfades to it over fadeLength samples. */
    void crossfadeToDelay (Float4 d) noexcept;

    /** Takes another unit's taps, positions and the frames its taps still read (the line
        sizes must agree), so that this unit plays on as that one would. */
    void copyStateFrom (const StereoDelayUnit& other) noexcept;

    /** numSamples ticks: in[i × inStride] in, out[i] out, exactly as tick gives them. */
    void process (const Float4* in, std::ptrdiff_t inStride, Float4* out, int numSamples) noexcept;

    /** One sample through the unit. */
    Float4 tick (Float4 in) noexcept
    {
        if (line.ring == nullptr)
            return in;

        Float4 out;

        if (fadeCountdown > 0)
        {
            --fadeCountdown;
            const int active = activeTap & 1;
            const Float4 f = Float4 ((float) fadeCountdown) * fadeStep;
            tapGain[1 - active] = f;
            tapGain[active] = Float4 (1.0f) - f;
            out = readTaps();
        }
        else if (passThrough)
        {
            out = tapGain[1] * in + tapGain[0] * in;
        }
        else
        {
            out = readTaps();
        }

        line.ring[line.writeIndex] = in;
        if (++line.writeIndex >= line.size)
            line.writeIndex = 0;

        return out;
    }

private:
    /** What a tap's read derives from its delay, kept while the delay stays the same. */
    struct TapRead
    {
        Float4 delay;                // the delay these values belong to (compared bit for bit)
        __m128i whole;               // trunc (delay) per lane, the delay held inside the ring
        Float4 fraction, oneMinusFraction;
        int size = 0;                // the ring length the clamp was made for
        bool valid = false;
    };

    TapRead reads[2];

    void invalidateReads() noexcept { reads[0].valid = reads[1].valid = false; }

    /** The read values of tap t, brought up to date with its delay. */
    const TapRead& tapRead (int t) noexcept
    {
        TapRead& r = reads[t];
        const Float4 delay = tapDelay[t];

        const __m128i same = _mm_cmpeq_epi32 (_mm_castps_si128 (delay.v), _mm_castps_si128 (r.delay.v));
        if (! r.valid || r.size != line.size || _mm_movemask_epi8 (same) != 0xffff)
        {
            const Float4 d = line.delayHeldInside (delay);
            const Float4 whole = Float4::truncate (d);
            r.delay = delay;
            r.whole = _mm_cvttps_epi32 (whole.v);
            r.fraction = d - whole;
            r.oneMinusFraction = Float4 (1.0f) - r.fraction;
            r.size = line.size;
            r.valid = true;
        }
        return r;
    }

    /** Gain 0 on the other tap and 1 on the active one in every lane: the other tap adds exactly nothing. */
    static bool gainsSettled (Float4 other, Float4 active) noexcept
    {
        return simdIsZero (other.v) && simdAllEqual (active.v, _mm_set1_ps (1.0f));
    }

    /** Per lane: (1 - fraction) x[t - D] + fraction x[t - D - 1], D = trunc (delay), the
        read of SimdDelayLine with the delay held inside the ring. */
    Float4 readTap (int t) noexcept
    {
        const TapRead& r = tapRead (t);

        const __m128i size = _mm_set1_epi32 (line.size);
        __m128i index = _mm_sub_epi32 (_mm_set1_epi32 (line.writeIndex), r.whole);
        index = _mm_add_epi32 (index, _mm_and_si128 (_mm_cmplt_epi32 (index, _mm_setzero_si128()), size));
        const Float4 current = gather (index);

        __m128i partner = _mm_sub_epi32 (index, _mm_set1_epi32 (1));
        partner = _mm_add_epi32 (partner, _mm_and_si128 (_mm_cmplt_epi32 (partner, _mm_setzero_si128()), size));
        const Float4 older = gather (partner);

        return r.fraction * older + r.oneMinusFraction * current;
    }

    /** Lane k of ring frame index_k. */
    Float4 gather (__m128i index) const noexcept
    {
        const __m128i offset = _mm_slli_epi32 (index, 4);   // bytes
        const char* ring = reinterpret_cast<const char*> (line.ring);
        const auto laneAt = [ring] (uint32_t bytes, int lane)
        {
            float f;
            std::memcpy (&f, ring + bytes + 4 * lane, sizeof f);
            return f;
        };
        return Float4 (laneAt ((uint32_t) _mm_cvtsi128_si32 (offset), 0),
                       laneAt ((uint32_t) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (offset, _MM_SHUFFLE (1, 1, 1, 1))), 1),
                       laneAt ((uint32_t) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (offset, _MM_SHUFFLE (2, 2, 2, 2))), 2),
                       laneAt ((uint32_t) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (offset, _MM_SHUFFLE (3, 3, 3, 3))), 3));
    }

    Float4 readTaps() noexcept
    {
        // Once a fade is over the other tap has gain 0 and adds exactly nothing: skip its read.
        const int active = activeTap & 1;
        if (fadeCountdown == 0 && gainsSettled (tapGain[1 - active], tapGain[active]))
            return readTap (active);

        const Float4 a = tapGain[0] * readTap (0);
        const Float4 b = tapGain[1] * readTap (1);
        return a + b;
    }
};

} // namespace quelm
