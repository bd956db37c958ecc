// Knob values arrive from the host and from saved state: keep them in 0..1.
#pragma once

#include <algorithm>

namespace quelm
{

/** value limited to 0..1; NaN gives 0. Out-of-range values would stretch delays
    and LFO offsets past their buffers. */
inline float clampNormalised (float value) noexcept
{
    return std::min (1.0f, std::max (0.0f, value));
}

} // namespace quelm
