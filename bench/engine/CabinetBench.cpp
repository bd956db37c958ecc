// The cabinet stages per sample: the delay stage on the engine's eight-vector
// frames (settled and crossfading), and the filters with the resonator per frame.
#include "bench/dsp/PerFrame.h"
#include "dsp/ScopedFlushDenormals.h"
#include "engine/cabinet/CabinetFilters.h"
#include "engine/cabinet/CabinetResonator.h"
#include "engine/cabinet/StereoDelayStage.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace quelm;

namespace
{
constexpr int blockSize = 512;

std::unique_ptr<StereoDelayStage> makeBenchStage()
{
    auto stage = std::make_unique<StereoDelayStage>();
    stage->init();
    stage->applyDelays();
    stage->resetDelaySamples();
    stage->sampleRate = Float4 (48000.0f);
    for (int j = 0; j < 4; ++j)
    {
        // Unit j's lane 0 delay is 0.0011 + 0.0003j seconds (1.1, 1.4, 1.7 and 2.0 ms, or 52.8 to
        // 96 samples at 48 kHz); the other three lanes are the same in every unit.
        stage->delayTimes[j] = Float4 (0.0011f + 0.0003f * (float) j, 0.0021f, 0.0007f, 0.0033f);
        stage->mixes[j] = Float4 (0.8f, 0.7f, 0.9f, 0.6f);
    }
    stage->refresh();
    return stage;
}

std::vector<Float4> makeFrames()
{
    // Each sample frame is eight vectors, hence 8 * blockSize; each lane is a sine at its own
    // rate, and the same frames are processed on every iteration.
    std::vector<Float4> frames (8 * blockSize);
    for (int i = 0; i < 8 * blockSize; ++i)
        frames[(size_t) i] = Float4 (std::sin (0.01f * (float) i), std::sin (0.023f * (float) i),
                                     std::sin (0.041f * (float) i), std::sin (0.07f * (float) i));
    return frames;
}

void runStage (benchmark::State& state, bool crossfading)
{
    const ScopedFlushDenormals flush;   // as in the processor's block
    auto stage = makeBenchStage();
    auto frames = makeFrames();
    // Ten blocks run before timing (5000 / 512 + 1 = 10, or 5120 samples), so the settled case no
    // longer includes the start-up fade.
    if (! crossfading)
        for (int i = 0; i < 5000 / blockSize + 1; ++i)
            stage->process (frames.data(), blockSize);   // let the start-up fade end

    for (auto _ : state)
    {
        // Here refresh is called again whenever unit 0's fadeCountdown is below one block (say 300
        // < 512), which keeps the timed blocks in the crossfading case.
        if (crossfading && stage->units[0].fadeCountdown < blockSize)
            stage->refresh();
        stage->process (frames.data(), blockSize);
        benchmark::ClobberMemory();
    }
    reportNanosecondsPerFrame (state, blockSize);
}

void BM_StereoDelayStage (benchmark::State& s) { runStage (s, false); }
void BM_StereoDelayStageCrossfading (benchmark::State& s) { runStage (s, true); }

void BM_CabinetFiltersAndResonator (benchmark::State& state)
{
    const ScopedFlushDenormals flush;   // as in the processor's block
    CabinetFilters filters;
    filters.sampleRate = Float4 (48000.0f);
    filters.refresh();

    auto resonator = std::make_unique<CabinetResonator>();
    resonator->frequencies = Float4 (200.0f, 200.0f, 800.0f, 800.0f);
    resonator->line.feedback = Float4 (0.38f, 0.38f, 0.57f, 0.57f);
    resonator->outputGains = Float4 (1.0f);
    resonator->sampleRate = Float4 (48000.0f);
    resonator->prepare();
    resonator->reset();

    std::vector<float> left (blockSize), right (blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        left[(size_t) i] = 0.5f * std::sin (0.031f * (float) i);
        right[(size_t) i] = 0.5f * std::sin (0.017f * (float) i);
    }

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // Each frame carries left, right, left, right, so the resonator's 200 Hz lane pair and
            // its 800 Hz lane pair each see both channels.
            const Float4 frame (left[(size_t) i], right[(size_t) i], left[(size_t) i], right[(size_t) i]);
            const auto out = resonator->process (filters.process (frame));
            // Nothing stores out, so DoNotOptimize keeps the filter and resonator calls from being
            // removed.
            benchmark::DoNotOptimize (out);
        }
    }
    reportNanosecondsPerFrame (state, blockSize);
}
}

BENCHMARK (BM_StereoDelayStage);
BENCHMARK (BM_StereoDelayStageCrossfading);
BENCHMARK (BM_CabinetFiltersAndResonator);
