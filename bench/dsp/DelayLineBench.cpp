// One delay-line tick per frame: interpolated read, feedback write, advance.
#include "PerFrame.h"

#include "dsp/SimdDelayLine.h"

using namespace quelm;

namespace
{
constexpr int blockSize = 256;

// The template flag picks, at compile time, between tickFeedback with a feedback of 0.4 passed on
// each call and plain tick; both share one setup, so the two times compare directly.
template <bool scalarFeedback>
void benchTick (benchmark::State& state)
{
    alignas (16) Float4 frames[blockSize], out[blockSize];
    for (int i = 0; i < blockSize; ++i)
        frames[i] = Float4 ((float) (i % 13) * 0.05f, (float) (i % 7) * 0.1f, 0.0f, 0.0f);

    SimdDelayLine line;
    line.resize (65000);
    // Three lanes get fractional delays, which exercise the interpolated read; the longest delay,
    // 64000, stays under the 65000 given to resize.
    line.setDelay (Float4 (12345.25f, 23456.75f, 100.5f, 64000.0f));
    line.feedback = Float4 (0.4f);

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            out[i] = scalarFeedback ? line.tickFeedback (frames[i], 0.4f) : line.tick (frames[i]);
        benchmark::ClobberMemory();
    }
    reportNanosecondsPerFrame (state, blockSize);
}

void BM_SimdDelayLineTick (benchmark::State& s) { benchTick<false> (s); }
void BM_SimdDelayLineTickFeedback (benchmark::State& s) { benchTick<true> (s); }
}

BENCHMARK (BM_SimdDelayLineTick);
BENCHMARK (BM_SimdDelayLineTickFeedback);
