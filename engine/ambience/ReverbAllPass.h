// Four all-pass filters on one delay line: independent lanes or four in series.
#pragma once

#include "dsp/SimdDelayLine.h"

namespace quelm
{

struct ReverbAllPass
{
    SimdDelayLine line;   // its feedback is the all-pass coefficient of each lane
    Float4 lastOutput;

    /** Four independent all-passes; a lane whose delay is 0 reads its own input. */
    Float4 tickLanes (Float4 in) noexcept
    {
        const Float4 read = line.readInterpolated();
        const Float4 t = simdSelect (_mm_cmple_ps (line.delay, _mm_setzero_ps()), in, read);
        const Float4 w = line.feedback * t + in;
        line.ring[line.writeIndex] = w;
        const Float4 out = t - line.feedback * w;
        line.advance();
        lastOutput = out;
        return out;
    }

    /** numSamples steps of tickLanes, in place. */
    void processLanes (Float4* io, int numSamples) noexcept;

    /** processLanes, two samples per step on eight lanes (AVX2 processors only). */
    void processLanesAvx (Float4* io, int numSamples) noexcept;

    /** Lanes take (left, left, right, right); returns lanes 0 and 2, each in all lanes. */
    void tickStereo (Float4& left, Float4& right) noexcept
    {
        const Float4 y = tickLanes (Float4::packLowHalves (left, right));
        left = Float4::splatLane0 (y);
        right = Float4::splatLane2 (y);
    }

    /** Lanes 0-2 take the previous outputs of lanes 1-3 and lane 3 the new input, so the four
        all-passes run in series; lane 0 is returned in all lanes. */
    Float4 tickCascade (Float4 in) noexcept
    {
        Float4 chained = lastOutput;
        Float4::pushFromLane0 (in, chained);
        return Float4::splatLane0 (tickLanes (chained));
    }
};

} // namespace quelm
