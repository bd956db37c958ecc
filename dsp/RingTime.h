// How long a recirculating loop rings: the time its signal needs to fall by a number of
// decibels. The plug-in's tail is built from these (ChainTail.h).
#pragma once

#include <algorithm>
#include <cmath>

namespace quelm
{

/** Seconds until a loop that keeps `gain` (below 1) of its signal on every pass of
    passSeconds has fallen by rangeDb: at least the one pass that brings anything back. */
inline double loopRingSeconds (double gain, double passSeconds, double rangeDb) noexcept
{
    if (! (gain > 0.0))
        return passSeconds;

    const double lossPerPassDb = -20.0 * std::log10 (std::min (gain, 0.9999));
    return passSeconds * std::max (1.0, std::ceil (rangeDb / lossPerPassDb));
}

} // namespace quelm
