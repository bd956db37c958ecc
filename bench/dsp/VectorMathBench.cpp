// Vector transcendentals: one call on four lanes counts as one frame.
#include "PerFrame.h"

#include "dsp/Float4.h"

using namespace quelm;

namespace
{
constexpr int blockSize = 256;

// Lane l of frame i gets start + (4i + l) * delta, one ramp over 1024 values: exp runs from -10 to
// 10.46, log from 0.001 to 10.231 (always positive), and sin from -6 to 6.276.
template <SimdVec (*fn) (SimdVec)>
void benchUnary (benchmark::State& state, float start, float delta)
{
    alignas (16) Float4 in[blockSize], out[blockSize];
    for (int i = 0; i < blockSize; ++i)
        in[i] = Float4 (start + (float) (4 * i) * delta, start + (float) (4 * i + 1) * delta,
                        start + (float) (4 * i + 2) * delta, start + (float) (4 * i + 3) * delta);

    for (auto _ : state)
    {
        // Marking in as used on every iteration stops the compiler from computing fn once on the
        // constant input and reusing the result outside the loop.
        benchmark::DoNotOptimize (in);
        for (int i = 0; i < blockSize; ++i)
            out[i] = fn (in[i]);
        benchmark::ClobberMemory();
    }
    reportNanosecondsPerFrame (state, blockSize);
}

void BM_simdExp (benchmark::State& s) { benchUnary<simdExp> (s, -10.0f, 0.02f); }
void BM_simdLog (benchmark::State& s) { benchUnary<simdLog> (s, 0.001f, 0.01f); }
void BM_simdSin (benchmark::State& s) { benchUnary<simdSin> (s, -6.0f, 0.012f); }
}

BENCHMARK (BM_simdExp);
BENCHMARK (BM_simdLog);
BENCHMARK (BM_simdSin);
