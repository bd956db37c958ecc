// One channel of the amplifier equaliser: eight sections run as a serial cascade
// spread over the lanes of two four-lane biquads.
#pragma once

#include "dsp/Biquad.h"

namespace quelm
{

struct EQBandFilter
{
    SimdBiquad peakBiquad;        // lanes: peaks P1-P4
    SimdBiquad compoundBiquad;    // lanes: low shelf, high shelf, high-pass, low-pass
    Float4 peakPipeline, compoundPipeline;
    Float4 sampleRate { 44100.0f };
    Float4 peakBypass, compoundBypass;   // switch values; >= 0.5 flattens a lane

    void designPeak (Float4 frequency, Float4 q, Float4 gain) noexcept;
    void designCompound (Float4 frequency, Float4 q, Float4 gain) noexcept;

    /** Takes the other filter's coefficients; states, pipelines and bypass stay. */
    void copyCoefficients (const EQBandFilter& other) noexcept
    {
        peakBiquad.coefficients = other.peakBiquad.coefficients;
        compoundBiquad.coefficients = other.compoundBiquad.coefficients;
    }

    /** Takes the other filter's states and pipelines (a copy that ran in its place). */
    void takeState (const EQBandFilter& other) noexcept
    {
        peakBiquad.z1 = other.peakBiquad.z1;
        peakBiquad.z2 = other.peakBiquad.z2;
        compoundBiquad.z1 = other.compoundBiquad.z1;
        compoundBiquad.z2 = other.compoundBiquad.z2;
        peakPipeline = other.peakPipeline;
        compoundPipeline = other.compoundPipeline;
    }

    /** Clears states and pipelines, keeping coefficients. */
    void clearState() noexcept
    {
        peakBiquad.reset();
        compoundBiquad.reset();
        peakPipeline = compoundPipeline = Float4();
    }

    /** x in lane 0 enters P4 and leaves LS six calls later, in lane 0 of the result. */
    Float4 processSample (Float4 x) noexcept
    {
        Float4 a = peakPipeline;
        Float4::pushFromLane0 (x, a);
        const Float4 y = peakBiquad.process (a);
        peakPipeline = y;

        Float4 b = compoundPipeline;
        Float4::pushFromLane0 (y, b);
        const Float4 z = compoundBiquad.process (b);
        compoundPipeline = z;
        return z;
    }

    /** The product of all eight sections' magnitudes at frequency f (Hz). */
    float getMagnitudeForFrequency (float f) const noexcept;
};

} // namespace quelm
