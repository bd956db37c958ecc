// The ambience reverb per stereo sample, for each room size, on sound and on the
// silence after it (where a tail would otherwise decay through denormal values), on
// the SSE2 path and on the AVX path (avx:1, where the processor has AVX2).
#include "bench/dsp/PerFrame.h"
#include "tests/engine/AmbienceTestSupport.h"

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
std::unique_ptr<AmbienceReverb> makeBenchReverb (int room)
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
    auto reverb = makeReverb (settings, 48000.0f);

    reverb->preEqType = SmoothedSimdBiquad::highShelf;
    reverb->preEqFrequency = 718.5f;
    reverb->preEqQ = 0.728f;
    reverb->preEqGainDb = 2.71f;
    reverb->postEqType = SmoothedSimdBiquad::highShelf;
    reverb->postEqFrequency = 3670.0f;
    reverb->postEqQ = 1.042f;
    reverb->postEqGainDb = -2.46f;

    // One second of sound fills every line and ends every glide.
    StereoSignal warmUp (48000);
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
}

BENCHMARK (BM_AmbienceReverbSound)->ArgNames ({ "room", "avx" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });
BENCHMARK (BM_AmbienceReverbSilence)->ArgNames ({ "room", "avx" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });
