// Four lanes kept as relaxed atomics: values the audio thread writes once per block
// and the message thread reads.
#pragma once

#include "dsp/Float4.h"

#include <atomic>

namespace quelm
{

inline Float4 loadLanes (const std::atomic<float>* values) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    return Float4 (values[0].load (relaxed), values[1].load (relaxed), values[2].load (relaxed),
                   values[3].load (relaxed));
}

inline void storeLanes (std::atomic<float>* values, Float4 v) noexcept
{
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, v.v);
    for (int i = 0; i < 4; ++i)
        values[i].store (lanes[i], std::memory_order_relaxed);
}

} // namespace quelm
