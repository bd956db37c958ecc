// Each pedal type's process at 48 kHz, in nanoseconds per frame.
#include "dsp/ScopedFlushDenormals.h"
#include "pedals/board/PedalBoard.h"
#include "pedals/board/PedalTypes.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>
#include <xmmintrin.h>

using namespace quelm;

namespace
{
constexpr float rate = 48000.0f;
constexpr int blockSize = 512;

std::vector<Float4> noiseBlock()
{
    std::vector<Float4> frames (blockSize);
    std::uint32_t state = 1;
    for (auto& f : frames)
    {
        state = state * 1664525u + 1013904223u;
        const float l = (float) (state >> 8) / 16777216.0f - 0.5f;
        state = state * 1664525u + 1013904223u;
        const float r = (float) (state >> 8) / 16777216.0f - 0.5f;
        f = Float4 (l, r, 0.0f, 0.0f);
    }
    return frames;
}

/** Frames per second, and its inverse: the time per frame. */
void reportPerFrame (benchmark::State& state)
{
    const auto frames = (double) state.iterations() * blockSize;
    state.SetItemsProcessed ((std::int64_t) frames);
    state.counters["time_per_frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PedalProcess (benchmark::State& state)
{
    const ScopedFlushDenormals mode;
    const auto type = (PedalType) state.range (0);
    auto pedal = createPedal (type);
    pedal->init();
    pedal->setSampleRate (rate);
    pedal->reset();
    pedal->snapSmoothing();

    const std::vector<Float4> input = noiseBlock();
    std::vector<Float4> frames = input;
    for (auto _ : state)
    {
        frames = input;
        pedal->process (frames.data(), blockSize);
        benchmark::DoNotOptimize (frames.data());
    }
    reportPerFrame (state);
    state.SetLabel (std::string (pedalTypeName (type)));
}

void BM_BoardFourSlots (benchmark::State& state)
{
    const ScopedFlushDenormals mode;
    PedalBoard board;
    board.prepare (rate);
    const PedalType types[] = { 9, 11, 1, 5 };   // compressor, distortion, delay, reverb
    for (int slot = 0; slot < PedalBoard::numSlots; ++slot)
        board.setPedalType (slot, types[slot]);

    const std::vector<Float4> input = noiseBlock();
    std::vector<Float4> frames = input;
    for (auto _ : state)
    {
        frames = input;
        for (int i = 0; i < PedalBoard::numParameters; ++i)
            board.setParameter (i, board.getParameter (i));
        board.process (frames.data(), blockSize);
        benchmark::DoNotOptimize (frames.data());
    }
    reportPerFrame (state);
}
}

BENCHMARK (BM_PedalProcess)->DenseRange (0, numPedalTypes - 1);
BENCHMARK (BM_BoardFourSlots);
