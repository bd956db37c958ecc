#include "StereoDelayUnit.h"

#include <algorithm>

namespace quelm
{

namespace
{
    /** A tap read moving on one frame per sample while its delay stays, as tick's reads do.
        The partner frame of each read (one older) is the frame the read before it took, so
        one frame is gathered per read instead of two; in lanes whose whole delay is 0 the
        read takes the frame about to be written, and the next partner is the frame written.
        Between wraps around the ring the lanes' frames lie at fixed steps, so a run of reads
        needs no wrap test. */
    class TapCursor
    {
    public:
        TapCursor (const SimdDelayLine& line, int writeIndex, __m128i whole, Float4 fraction,
                   Float4 oneMinusFraction) noexcept
            : ring (reinterpret_cast<const char*> (line.ring)), size (line.size), fraction (fraction),
              oneMinusFraction (oneMinusFraction),
              wholeIsZero (_mm_castsi128_ps (_mm_cmpeq_epi32 (whole, _mm_setzero_si128())))
        {
            alignas (16) int32_t w[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (w), whole);
            for (int k = 0; k < 4; ++k)
            {
                index[k] = writeIndex - w[k];
                if (index[k] < 0)
                    index[k] += size;
            }
        }

        /** Reads the cursor can take before one of its lanes wraps around the ring. */
        int runLength() const noexcept
        {
            return size - std::max (std::max (index[0], index[1]), std::max (index[2], index[3]));
        }

        /** Before a run of reads: the lanes' frames, and the partner frame from the ring unless
            the read before gave it. */
        void begin() noexcept
        {
            for (int k = 0; k < 4; ++k)
                lane[k] = ring + 16 * (std::size_t) index[k] + 4 * k;

            if (! partnerKnown)
            {
                const char* older[4];
                for (int k = 0; k < 4; ++k)
                    older[k] = ring + 16 * (std::size_t) (index[k] == 0 ? size - 1 : index[k] - 1) + 4 * k;
                partner = gather (older, 0);
                partnerKnown = true;
            }
        }

        /** The read `step` samples into the run. */
        Float4 read (int step) noexcept
        {
            current = gather (lane, 16 * (std::size_t) step);
            return fraction * partner + oneMinusFraction * current;
        }

        /** After the unit wrote `written`, for the next read. */
        void advance (Float4 written) noexcept { partner = simdSelect (wholeIsZero, written.v, current.v); }

        /** Moves on past a run of n samples; readThroughout: each of them was read and advanced. */
        void skip (int n, bool readThroughout) noexcept
        {
            for (int k = 0; k < 4; ++k)
            {
                index[k] += n;
                if (index[k] == size)
                    index[k] = 0;
            }
            partnerKnown = partnerKnown && readThroughout;
        }

    private:
        const char* ring;
        int size;
        int32_t index[4];          // per lane, the frame of the next read
        const char* lane[4] {};    // per lane, its float in that frame, during a run
        Float4 fraction, oneMinusFraction;
        SimdVec wholeIsZero;
        Float4 partner, current;
        bool partnerKnown = false;

        static Float4 gather (const char* const (&at)[4], std::size_t offset) noexcept
        {
            float f[4];
            for (int k = 0; k < 4; ++k)
                std::memcpy (f + k, at[k] + offset, sizeof (float));
            return Float4 (f[0], f[1], f[2], f[3]);
        }
    };
}

void StereoDelayUnit::resize (int frames)
{
    line.resize (frames);
    invalidateReads();
}

void StereoDelayUnit::clear() noexcept
{
    line.clear();
    invalidateReads();
}

void StereoDelayUnit::restart() noexcept
{
    line.restart();
    invalidateReads();
}

void StereoDelayUnit::setDelayImmediately (Float4 d) noexcept
{
    passThrough = simdIsZero (d);
    tapDelay[0] = tapDelay[1] = d;
    activeTap &= 1;
    tapGain[activeTap] = Float4 (1.0f);
    tapGain[1 - activeTap] = Float4();
}

void StereoDelayUnit::crossfadeToDelay (Float4 d) noexcept
{
    passThrough = simdIsZero (d);
    activeTap = 1 - (activeTap & 1);
    tapDelay[activeTap] = d;
    tapGain[activeTap] = Float4();
    fadeCountdown = fadeLength;
}

void StereoDelayUnit::copyStateFrom (const StereoDelayUnit& other) noexcept
{
    if (line.ring == nullptr || other.line.ring == nullptr || line.size != other.line.size)
        return;

    for (int t = 0; t < 2; ++t)
    {
        tapDelay[t] = other.tapDelay[t];
        tapGain[t] = other.tapGain[t];
    }
    activeTap = other.activeTap;
    fadeCountdown = other.fadeCountdown;
    fadeStep = other.fadeStep;
    passThrough = other.passThrough;
    line.writeIndex = other.line.writeIndex;
    invalidateReads();

    // The frames behind the write position that the longer tap reaches, and the one before.
    const Float4 longest = Float4::max (Float4::max (tapDelay[0], tapDelay[1]), Float4());
    const float reach = std::max (std::max (longest.getLane0(), longest.getLane1()), std::max (longest.getLane2(), longest.getLane3()));
    const int frames = std::min (line.size, (int) reach + 3);
    line.visitNewest (frames, [this, &other] (Float4* to, int n)
    {
        const Float4* const from = other.line.ring + (to - line.ring);
        std::copy (from, from + n, to);
    });
}

void StereoDelayUnit::process (const Float4* in, std::ptrdiff_t inStride, Float4* out, int numSamples) noexcept
{
    if (line.ring == nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = in[i * inStride];
        return;
    }

    // The steps of tick, in runs between wraps around the ring and the end of a fade, each
    // run taking tick's branch once for all its samples.
    const int active = activeTap & 1;
    int writeIndex = line.writeIndex;
    const auto cursor = [this, writeIndex] (int t)
    {
        const TapRead& r = tapRead (t);
        return TapCursor (line, writeIndex, r.whole, r.fraction, r.oneMinusFraction);
    };
    TapCursor taps[2] = { cursor (0), cursor (1) };

    for (int i = 0; i < numSamples;)
    {
        int n = std::min (std::min (numSamples - i, line.size - writeIndex),
                          std::min (taps[0].runLength(), taps[1].runLength()));
        if (fadeCountdown > 0)
            n = std::min (n, fadeCountdown);

        const Float4* x = in + i * inStride;
        Float4* y = out + i;
        Float4* ring = line.ring + writeIndex;
        bool readThroughout[2] = { false, false };

        if (fadeCountdown > 0)
        {
            taps[0].begin();
            taps[1].begin();
            Float4 gain[2] = { tapGain[0], tapGain[1] };
            bool lastAlone = false;
            for (int k = 0; k < n; ++k)
            {
                const Float4 v = x[k * inStride];
                --fadeCountdown;
                const Float4 f = Float4 ((float) fadeCountdown) * fadeStep;
                gain[1 - active] = f;
                gain[active] = Float4 (1.0f) - f;

                lastAlone = fadeCountdown == 0 && gainsSettled (gain[1 - active], gain[active]);
                if (lastAlone)
                {
                    y[k] = taps[active].read (k);   // the fade's last sample: the new tap alone
                }
                else
                {
                    const Float4 a = gain[0] * taps[0].read (k);
                    const Float4 b = gain[1] * taps[1].read (k);
                    y[k] = a + b;
                }
                ring[k] = v;
                taps[0].advance (v);
                taps[1].advance (v);
            }
            tapGain[0] = gain[0];
            tapGain[1] = gain[1];
            readThroughout[active] = true;
            readThroughout[1 - active] = ! lastAlone;
        }
        else if (passThrough)
        {
            const Float4 g0 = tapGain[0], g1 = tapGain[1];
            for (int k = 0; k < n; ++k)
            {
                const Float4 v = x[k * inStride];
                y[k] = g1 * v + g0 * v;
                ring[k] = v;
            }
        }
        else if (fadeCountdown == 0 && gainsSettled (tapGain[1 - active], tapGain[active]))
        {
            TapCursor& tap = taps[active];
            tap.begin();
            for (int k = 0; k < n; ++k)
            {
                const Float4 v = x[k * inStride];
                y[k] = tap.read (k);
                ring[k] = v;
                tap.advance (v);
            }
            readThroughout[active] = true;
        }
        else
        {
            const Float4 g0 = tapGain[0], g1 = tapGain[1];
            taps[0].begin();
            taps[1].begin();
            for (int k = 0; k < n; ++k)
            {
                const Float4 v = x[k * inStride];
                const Float4 a = g0 * taps[0].read (k);
                const Float4 b = g1 * taps[1].read (k);
                y[k] = a + b;
                ring[k] = v;
                taps[0].advance (v);
                taps[1].advance (v);
            }
            readThroughout[0] = readThroughout[1] = true;
        }

        taps[0].skip (n, readThroughout[0]);
        taps[1].skip (n, readThroughout[1]);
        writeIndex += n;
        if (writeIndex == line.size)
            writeIndex = 0;
        i += n;
    }

    line.writeIndex = writeIndex;
}

} // namespace quelm
