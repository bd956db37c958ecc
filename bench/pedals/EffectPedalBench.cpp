// Each effect pedal's process at 48 kHz with its default knobs, in 512-frame blocks;
// the "per_frame" counter is the time per frame.
#include "dsp/ScopedFlushDenormals.h"
#include "dsp/Float4.h"
#include "pedals/drive/SuperDistortionPedal.h"
#include "pedals/dynamics/GateMultibandPedal.h"
#include "pedals/dynamics/GatePedal.h"
#include "pedals/modulation/ChorusPedal.h"
#include "pedals/modulation/FlangerPedal.h"
#include "pedals/modulation/PhaserPedal.h"
#include "pedals/modulation/TremoloPedal.h"
#include "pedals/modulation/VibratoPedal.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>
#include <xmmintrin.h>

using namespace quelm;

namespace
{
// Frames per process call; the input, the working copy and both reported counters are sized from
// it.
constexpr int blockFrames = 512;

/** knob < 0 keeps the defaults; otherwise that knob index is set to value. */
template <typename P>
void benchPedal (benchmark::State& state, int knob = -1, float value = 0.0f)
{
    const ScopedFlushDenormals audioThreadMode;   // as the processor runs its blocks

    // The knob is set after init and before setSampleRate, reset and snapSmoothing, so those calls
    // all see its value.
    P pedal;
    pedal.init();
    if (knob >= 0)
        pedal.setParameter (knob, value);
    pedal.setSampleRate (48000.0f);
    pedal.reset();
    pedal.snapSmoothing();

    // A fixed seed gives every run and every pedal the same block of input.
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<Float4> input (blockFrames), frames (blockFrames);
    // Noise in [-0.5, 0.5) goes in lanes 0 and 1; lanes 2 and 3 stay zero.
    for (auto& x : input)
        x = Float4 (dist (rng), dist (rng), 0.0f, 0.0f);

    for (auto _ : state)
    {
        // The input is copied back each iteration, so every process call sees the same block
        // rather than the previous call's output.
        frames = input;
        pedal.process (frames.data(), blockFrames);
        // Both calls keep the compiler from dropping the processed frames as unused.
        benchmark::DoNotOptimize (frames.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockFrames);
    // As a rate counter, 512 times the iterations over the elapsed time gives frames per second,
    // and kInvert turns that into seconds per frame; for example 10 µs per block gives about 19.5
    // ns per frame.
    state.counters["per_frame"] = benchmark::Counter ((double) blockFrames,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Chorus (benchmark::State& s) { benchPedal<PDLChorus> (s); }
void BM_Flanger (benchmark::State& s) { benchPedal<PDLFlanger> (s); }
void BM_Phaser (benchmark::State& s) { benchPedal<PDLPhaser> (s); }
void BM_PhaserSevenStages (benchmark::State& s) { benchPedal<PDLPhaser> (s, 5, 1.0f); }
void BM_Tremolo (benchmark::State& s) { benchPedal<PDLTremolo> (s); }
void BM_Vibrato (benchmark::State& s) { benchPedal<PDLVibrato> (s); }
void BM_Gate (benchmark::State& s) { benchPedal<PDLGate> (s); }
void BM_MultibandGate (benchmark::State& s) { benchPedal<PDLMBGate> (s); }
void BM_SuperDistortionTube (benchmark::State& s) { benchPedal<PDLSuperDistortion> (s); }
void BM_SuperDistortionClip (benchmark::State& s) { benchPedal<PDLSuperDistortion> (s, 4, 1.0f); }
}

BENCHMARK (BM_Chorus);
BENCHMARK (BM_Flanger);
BENCHMARK (BM_Phaser);
BENCHMARK (BM_PhaserSevenStages);
BENCHMARK (BM_Tremolo);
BENCHMARK (BM_Vibrato);
BENCHMARK (BM_Gate);
BENCHMARK (BM_MultibandGate);
BENCHMARK (BM_SuperDistortionTube);
BENCHMARK (BM_SuperDistortionClip);
