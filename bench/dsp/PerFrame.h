// Reports a benchmark's time as nanoseconds per processed frame.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace quelm
{

/** Call once after the timing loop; framesPerIteration frames were processed per iteration. */
inline void reportNanosecondsPerFrame (benchmark::State& state, int64_t framesPerIteration)
{
    const int64_t frames = state.iterations() * framesPerIteration;
    state.SetItemsProcessed (frames);
    // Frames per second, inverted: time per frame, printed with its unit (e.g. "per_frame=2.9ns").
    state.counters["per_frame"] = benchmark::Counter ((double) frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace quelm
