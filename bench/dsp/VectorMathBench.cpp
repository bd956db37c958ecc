// Vector transcendentals, in nanoseconds per four-lane call.
#include "dsp/Float4.h"

#include <benchmark/benchmark.h>

using namespace quelm;

namespace
{
template <SimdVec (*fn) (SimdVec)>
void benchUnary (benchmark::State& state, float start, float delta)
{
    Float4 x (start, start + delta, start + 2 * delta, start + 3 * delta);
    const Float4 step (4 * delta);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (fn (x));
        x += step;
    }
    state.SetItemsProcessed (state.iterations());
}

void BM_simdExp (benchmark::State& s) { benchUnary<simdExp> (s, -10.0f, 1.0e-4f); }
void BM_simdLog (benchmark::State& s) { benchUnary<simdLog> (s, 0.001f, 1.0e-4f); }
void BM_simdSin (benchmark::State& s) { benchUnary<simdSin> (s, -3.0f, 1.0e-5f); }
}

BENCHMARK (BM_simdExp);
BENCHMARK (BM_simdLog);
BENCHMARK (BM_simdSin);
