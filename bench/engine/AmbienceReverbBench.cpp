// The ambience reverb per stereo sample, for each room size, on sound and on the
// silence after it (where a tail would otherwise decay through denormal values), on
// the SSE2 path and on the AVX path (avx:1, where the processor has AVX2).
//
// BM_AmbienceRoomChange measures what a room-size change costs the blocks after it, at
// a host rate and block length: the slowest block of the 100 ms that follow a change
// (worst_us: the median over 300 changes; max_us: the slowest of all, which includes
// whatever else the machine did), against the slowest block of 100 ms without a change
// (no_change_us, no_change_max_us) and the time a block lasts (block_us).
#include "bench/dsp/PerFrame.h"
#include "tests/engine/AmbienceTestSupport.h"

#include <algorithm>
#include <chrono>
#include <random>

using namespace quelm;
using namespace quelm::ambience_test;

namespace
{
constexpr int blockSize = 512;

void fillNoise (StereoSignal& signal, unsigned int seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    for (size_t i = 0; i < signal.left.size(); ++i)
    {
        signal.left[i] = noise (random);
        signal.right[i] = noise (random);
    }
}

/** A character with both equalisers on, as the ambience loader leaves it. */
std::unique_ptr<AmbienceReverb> makeBenchReverb (int room, float sampleRate = 48000.0f)
{
    Settings settings;
    settings.roomSize = room;
    settings.preDelayMs = 3.33f;
    settings.decaySeconds = 0.5f;
    settings.dampingHz = 15361.0f;
    settings.spread = 0.8684f;
    settings.modRateHz = 0.22f;
    settings.modDepth = 0.3004f;
    settings.diffusion = 0.8325f;
    settings.earlyLateMix = 0.3925f;
    auto reverb = makeReverb (settings, sampleRate);

    reverb->preEqType = SmoothedSimdBiquad::highShelf;
    reverb->preEqFrequency = 718.5f;
    reverb->preEqQ = 0.728f;
    reverb->preEqGainDb = 2.71f;
    reverb->postEqType = SmoothedSimdBiquad::highShelf;
    reverb->postEqFrequency = 3670.0f;
    reverb->postEqQ = 1.042f;
    reverb->postEqGainDb = -2.46f;

    // One second of sound fills every line and ends every glide.
    StereoSignal warmUp ((int) sampleRate);
    fillNoise (warmUp, 1);
    processStereo (*reverb, warmUp, blockSize);
    return reverb;
}

void benchReverb (benchmark::State& state, bool silence)
{
    auto reverb = makeBenchReverb ((int) state.range (0));
    const auto path = state.range (1) != 0 ? AmbienceReverb::Path::avx : AmbienceReverb::Path::sse2;

    if (! reverb->selectPath (path))
    {
        state.SkipWithError ("this processor has no AVX2");
        return;
    }

    StereoSignal source (48 * blockSize);
    if (! silence)
        fillNoise (source, 2);

    StereoSignal work (blockSize);
    size_t position = 0;

    for (auto _ : state)
    {
        std::copy_n (source.left.begin() + (long) position, blockSize, work.left.begin());
        std::copy_n (source.right.begin() + (long) position, blockSize, work.right.begin());
        position = (position + blockSize) % source.left.size();

        float* channels[2] = { work.left.data(), work.right.data() };
        reverb->process (channels, blockSize, 2);
        benchmark::DoNotOptimize (work.left.data());
        benchmark::ClobberMemory();
    }

    reportNanosecondsPerFrame (state, blockSize);
}

void BM_AmbienceReverbSound (benchmark::State& state) { benchReverb (state, false); }
void BM_AmbienceReverbSilence (benchmark::State& state) { benchReverb (state, true); }

double median (std::vector<double> values)
{
    std::nth_element (values.begin(), values.begin() + (long) values.size() / 2, values.end());
    return values[values.size() / 2];
}

void BM_AmbienceRoomChange (benchmark::State& state)
{
    const auto sampleRate = (float) state.range (0);
    const int length = (int) state.range (1);
    auto reverb = makeBenchReverb (0, sampleRate);

    if (! reverb->selectPath (state.range (2) != 0 ? AmbienceReverb::Path::avx : AmbienceReverb::Path::sse2))
    {
        state.SkipWithError ("this processor has no AVX2");
        return;
    }

    const int blocksPerWindow = std::max (1, (int) (0.1f * sampleRate) / length);
    StereoSignal source (blocksPerWindow * length);
    fillNoise (source, 3);
    StereoSignal work (length);

    // The slowest block of 100 ms of blocks.
    const auto slowestBlock = [&]
    {
        using Clock = std::chrono::steady_clock;
        double slowest = 0.0;

        for (int b = 0; b < blocksPerWindow; ++b)
        {
            std::copy_n (source.left.begin() + (long) b * length, length, work.left.begin());
            std::copy_n (source.right.begin() + (long) b * length, length, work.right.begin());
            float* channels[2] = { work.left.data(), work.right.data() };

            const auto start = Clock::now();
            reverb->process (channels, length, 2);
            slowest = std::max (slowest, std::chrono::duration<double> (Clock::now() - start).count());
            benchmark::DoNotOptimize (work.left.data());
        }

        return slowest;
    };

    // Each iteration: 100 ms after a room change, then 100 ms without one (what the
    // machine itself adds to the slowest block).
    std::vector<double> afterChange, withoutChange;
    int room = 0;

    for (auto _ : state)
    {
        room = (room + 1) % 3;
        reverb->roomSize = room;
        afterChange.push_back (slowestBlock());
        state.SetIterationTime (afterChange.back());

        state.PauseTiming();
        withoutChange.push_back (slowestBlock());
        state.ResumeTiming();
    }

    state.counters["worst_us"] = 1.0e6 * median (afterChange);
    state.counters["max_us"] = 1.0e6 * *std::max_element (afterChange.begin(), afterChange.end());
    state.counters["no_change_us"] = 1.0e6 * median (withoutChange);
    state.counters["no_change_max_us"] = 1.0e6 * *std::max_element (withoutChange.begin(), withoutChange.end());
    state.counters["block_us"] = 1.0e6 * length / sampleRate;   // the block's own duration
}
}

BENCHMARK (BM_AmbienceReverbSound)->ArgNames ({ "room", "avx" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });
BENCHMARK (BM_AmbienceReverbSilence)->ArgNames ({ "room", "avx" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });
BENCHMARK (BM_AmbienceRoomChange)
    ->ArgNames ({ "rate", "block", "avx" })
    ->ArgsProduct ({ { 48000, 192000 }, { 32, 256 }, { 0, 1 } })
    ->UseManualTime()
    ->Iterations (300)
    ->Unit (benchmark::kMicrosecond);
