// Helpers of the modulation, gate and super distortion tests, on top of the shared ones.
#pragma once

#include "PedalTestSupport.h"

#include <algorithm>
#include <cmath>

namespace quelm::test
{

inline void setAllParameters (Pedal& pedal, float value)
{
    for (int i = 0; i < pedal.getNumParameters(); ++i)
        pedal.setParameter (i, value);
}

/** A sine of its own frequency on each side (0 Hz: silence on that side). */
inline Frames stereoSineFrames (int n, double leftHz, double rightHz, float amplitude, float rate)
{
    Frames frames ((std::size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const auto l = leftHz > 0 ? (float) (amplitude * std::sin (twoPi * leftHz * i / rate)) : 0.0f;
        const auto r = rightHz > 0 ? (float) (amplitude * std::sin (twoPi * rightHz * i / rate)) : 0.0f;
        frames[(std::size_t) i] = Float4 (l, r, 0.0f, 0.0f);
    }
    return frames;
}

/** The largest magnitude in any lane. */
inline double peakOfAllLanes (const Frames& frames)
{
    double p = 0.0;
    for (int lane = 0; lane < 4; ++lane)
        p = std::max (p, peak (frames, lane, 0, frames.size()));
    return p;
}

} // namespace quelm::test
