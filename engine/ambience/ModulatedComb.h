// Damped comb whose output tap is swept by a slow sine LFO (one rate per lane).
#pragma once

#include "DampedComb.h"

#include "dsp/SineTableLfo.h"

namespace quelm
{

struct ModulatedComb
{
    static constexpr unsigned int lfoTableSize = 65536;

    DampedComb comb;
    SineTableLfo lfo;
    Float4 modulationDepth;        // samples
    Float4 depthGain { 1.0f };

    ModulatedComb() { lfo.init (lfoTableSize); }

    /** One sample: the loop as in DampedComb but written as g y + in; the output is read
        m = depth × LFO samples further back than the loop's own tap. */
    Float4 tick (Float4 in) noexcept
    {
        SimdDelayLine& line = comb.line;
        const Float4 t = line.readInterpolated();
        comb.dampingState = comb.dampingGain * t - comb.dampingCoefficient * comb.dampingState;
        const Float4 out = read (tapAt (line.readPosition, sweep()));
        line.ring[line.writeIndex] = comb.feedbackGain * comb.dampingState + in;
        line.advance();
        return out;
    }

    /** numSamples ticks: sum[i] += weight × tick (in[i]), with the same arithmetic. */
    void accumulate (const Float4* in, Float4* sum, Float4 weight, int numSamples) noexcept;

    /** accumulate for this comb on lanes 0-3 and right on lanes 4-7 (AVX2 processors only);
        in and sum hold [left | right] per sample. */
    void accumulateStereoAvx (ModulatedComb& right, const float (*in)[8], float (*sum)[8],
                              Float4 weight, int numSamples) noexcept;

private:
    /** Where the swept output reads: frames position and older, weighted 1 - fraction and fraction. */
    struct Tap
    {
        Float4 position, older, fraction;
    };

    /** The sweep of the next sample, in samples. */
    Float4 sweep() noexcept { return (modulationDepth * lfo.tick()) * depthGain; }

    /** The frame at readPosition - k and the one before it, k = trunc (m). */
    Tap tapAt (Float4 readPosition, Float4 m) const noexcept
    {
        const Float4 sizeF = comb.line.sizeF;
        const Float4 whole = Float4::truncate (m);
        const Float4 position = Float4::wrapAbove (Float4::wrapBelow (readPosition - whole, sizeF), sizeF);
        return { position, Float4::wrapBelow (position - Float4 (1.0f), sizeF), m - whole };
    }

    Float4 read (const Tap& tap) const noexcept
    {
        const Float4* ring = comb.line.ring;
        return (Float4 (1.0f) - tap.fraction) * Float4::gatherPerLane (ring, tap.position)
             + tap.fraction * Float4::gatherPerLane (ring, tap.older);
    }
};

} // namespace quelm
