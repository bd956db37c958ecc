// Each pedal type's process at 48 kHz in 512-frame blocks, with its default knobs and
// with a few knobs that select a costlier path; and a full board.
#include "bench/dsp/PerFrame.h"
#include "dsp/ScopedFlushDenormals.h"
#include "pedals/board/PedalBoard.h"
#include "pedals/board/PedalTypes.h"

#include <string>
#include <vector>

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

/** knob < 0 keeps the defaults; otherwise that knob is turned fully up. */
void benchPedal (benchmark::State& state, PedalType type, int knob)
{
    const ScopedFlushDenormals mode;   // as the processor runs its blocks
    auto pedal = createPedal (type);
    pedal->init();
    if (knob >= 0)
        pedal->setParameter (knob, 1.0f);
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
    reportNanosecondsPerFrame (state, blockSize);
    state.SetLabel (std::string (pedalTypeName (type)) + (knob >= 0 ? ", knob " + std::to_string (knob) + " up" : ""));
}

void BM_PedalProcess (benchmark::State& state) { benchPedal (state, (PedalType) state.range (0), -1); }

/** Arguments: the type and the knob; the phaser's seven stages, the super distortion's clipper. */
void BM_PedalProcessKnobUp (benchmark::State& state) { benchPedal (state, (PedalType) state.range (0), (int) state.range (1)); }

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
    reportNanosecondsPerFrame (state, blockSize);
}
}

BENCHMARK (BM_PedalProcess)->DenseRange (0, numPedalTypes - 1);
BENCHMARK (BM_PedalProcessKnobUp)->Args ({ 4, 5 })->Args ({ 12, 4 });
BENCHMARK (BM_BoardFourSlots);
