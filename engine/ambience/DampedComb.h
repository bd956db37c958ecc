// Feedback comb with a one-pole low-pass in its loop.
#pragma once

#include "dsp/SimdDelayLine.h"

namespace quelm
{

struct DampedComb
{
    SimdDelayLine line;
    Float4 feedbackGain;                 // g: the loop's decay per pass
    Float4 dampingState;                 // y
    Float4 dampingCoefficient;           // a
    Float4 dampingGain { 1.0f };         // 1 + a
    Float4 sampleRate;
    Float4 decayExponent;                // (delay / sampleRate) × -3000, kept with the delay

    /** Sets the loop delay in samples (at most the line length - 1). */
    void setDelay (Float4 samples) noexcept
    {
        line.setDelay (samples);
        decayExponent = (line.delay / sampleRate) * Float4 (-3000.0f);
    }

    /** setDelay for a comb whose line restarts before it runs again (SimdDelayLine::setDelayForRestart). */
    void setDelayForRestart (Float4 samples) noexcept
    {
        line.setDelayForRestart (samples);
        decayExponent = (line.delay / sampleRate) * Float4 (-3000.0f);
    }

    /** One sample: y = (1 + a) t - a y from the delayed t; the line takes g (in + y). */
    Float4 tick (Float4 in) noexcept
    {
        const Float4 t = line.readInterpolated();
        dampingState = dampingGain * t - dampingCoefficient * dampingState;
        line.ring[line.writeIndex] = feedbackGain * (in + dampingState);
        line.advance();
        return dampingState;
    }

    /** numSamples ticks: sum[i] += weight × tick (in[i]), with the same arithmetic. */
    void accumulate (const Float4* in, Float4* sum, Float4 weight, int numSamples) noexcept;

    /** accumulate for numCombs left and right combs at once, on eight lanes (AVX2 processors
        only): left comb i in lanes 0-3, right comb i in lanes 4-7, and in and sum hold
        [left | right] per sample. The first pair writes the sums (they start at 0), the
        others add to them. */
    static void accumulateStereoAvx (DampedComb* left, DampedComb* right, int numCombs,
                                     const float (*in)[8], float (*sum)[8],
                                     Float4 weight, int numSamples) noexcept;
};

} // namespace quelm
