// Early reflections: up to twenty taps (five vectors) read from one delay line.
//
// The line's input is the same in every lane, so it is kept as a plain float history:
// a block of outputs is then computed four samples at a time, each tap a pair of
// unaligned loads instead of a per-lane gather. Per sample, lane k of tap vector t
// reads (1 - f) x[n - D] + f x[n - D - 1] with D = trunc (delay) and f its fraction,
// exactly as a SimdDelayLine read at that delay.
#pragma once

#include "dsp/AlignedMemory.h"

namespace quelm
{

struct EarlyReflectionTaps
{
    static constexpr int maxTapVectors = 5;

    Float4 tapDelays[maxTapVectors];   // samples; lanes without a tap have delay 0 and gain 0
    Float4 tapGains[maxTapVectors];
    int tapCount = 0;                  // tap vectors in use
    Float4 accumulator;

    /** Allocates a history for delays below maxDelaySamples; false when memory runs out. */
    bool resize (int maxDelaySamples);

    /** Starts over without zeroing the history: for an owner that zeroes it itself. */
    void restart() noexcept { position = keep; }

    /** The history's storage (null before resize) and its length in floats. */
    float* storage() noexcept { return history.get(); }
    int storageLength() const noexcept { return length; }

    /** Derives the read offsets from tapDelays; call after the delays change. */
    void updateTapReads() noexcept;

    /** One sample (lane 0 of in); the sum of all taps is returned in all lanes. */
    Float4 tick (Float4 in) noexcept
    {
        makeRoom();
        history[position] = in.getLane0();
        accumulator = tapSum (history.get() + position);
        ++position;
        return simdHorizontalSumSplat (accumulator);
    }

    /** numSamples ticks at once: in[i] goes in, out[i] is the tap sum for it. With avx set
        (AVX2 processors only) eight samples are worked out per step instead of four. */
    void process (const float* in, float* out, int numSamples, bool avx = false) noexcept;

private:
    AlignedArray<float> history;        // keep samples of the past, then room for new ones
    int keep = 0;
    int length = 0;
    int position = 0;                   // where the next input goes
    int longest = 0;                    // the largest whole delay a tap may have

    alignas (16) int tapWhole[maxTapVectors][4] {};
    Float4 tapFraction[maxTapVectors];
    Float4 tapOneMinusFraction[maxTapVectors];

    void makeRoom() noexcept
    {
        if (position == length)
            moveHistory();
    }

    void moveHistory() noexcept;

    /** Lane k holds tap k of every vector for the sample at now, weighted and summed. */
    Float4 tapSum (const float* now) const noexcept
    {
        Float4 sum;

        for (int t = 0; t < tapCount; ++t)
        {
            const int* d = tapWhole[t];
            const Float4 current (now[-d[0]], now[-d[1]], now[-d[2]], now[-d[3]]);
            const Float4 older (now[-d[0] - 1], now[-d[1] - 1], now[-d[2] - 1], now[-d[3] - 1]);
            sum += tapGains[t] * (tapFraction[t] * older + tapOneMinusFraction[t] * current);
        }

        return sum;
    }

    /** The eight-sample steps over count new samples from now on; returns how many it did. */
    int runEightAvx (const float* now, float* out, int count) const noexcept;
};

} // namespace quelm
