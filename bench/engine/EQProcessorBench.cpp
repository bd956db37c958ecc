// The amplifier equaliser per stereo sample: settled, and in the block after a
// model change, when every sample redesigns the sections.
#include "bench/dsp/PerFrame.h"
#include "dsp/ScopedFlushDenormals.h"
#include "engine/eq/EQProcessor.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace quelm;

namespace
{
constexpr int blockSize = 512;

void runEq (benchmark::State& state, bool modelChangeEveryBlock)
{
    const ScopedFlushDenormals flush;   // as in the processor's block
    auto eq = std::make_unique<EQProcessor>();
    eq->sampleRate = 48000.0f;
    eq->init();
    // A voiced model: every section working.
    const float model[EQProcessor::numParameters] = { 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0.02f, 0.05f, 0.1f, 0.2f, 0.05f, 0.05f, 0.1f, 0.05f,
                                                      0.6f, 0.4f, 0.55f, 0.45f, 0.01f, 0.3f, 0.002f, 0.6f,
                                                      0.02f, 0.02f, 0.02f, 0.02f, 0.55f, 0.45f, 0.5f, 0.2f };
    for (int i = 0; i < EQProcessor::numParameters; ++i)
        eq->parameters[i] = model[i];

    std::vector<float> sourceLeft (blockSize), sourceRight (blockSize), left (blockSize), right (blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        sourceLeft[(size_t) i] = 0.5f * std::sin (0.031f * (float) i);
        sourceRight[(size_t) i] = 0.5f * std::sin (0.017f * (float) i);
    }
    int block = 0;

    for (auto _ : state)
    {
        // In place: start every block from the same sound (a copy is a few nanoseconds per block).
        left = sourceLeft;
        right = sourceRight;
        if (modelChangeEveryBlock)
            eq->parameters[16] = (block++ & 1) ? 0.6f : 0.4f;

        float* ch[] = { left.data(), right.data() };
        eq->process (ch, 2, blockSize);
        benchmark::ClobberMemory();
    }
    reportNanosecondsPerFrame (state, blockSize);
}

void BM_EQProcessorStereo (benchmark::State& s) { runEq (s, false); }
void BM_EQProcessorStereoAfterModelChange (benchmark::State& s) { runEq (s, true); }
}

BENCHMARK (BM_EQProcessorStereo);
BENCHMARK (BM_EQProcessorStereoAfterModelChange);
