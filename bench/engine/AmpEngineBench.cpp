// The amplifier engine per sample, stereo and mono, with settled controls and with a
// tone control moving every block (band gains recomputed every sample), and a loud
// signal on an embedded table set (lookups spread over the tables: cache misses).
// Each runs on both paths: argument 0 the SSE2 path, 1 the AVX kernel.
#include "bench/dsp/PerFrame.h"
#include "dsp/ScopedFlushDenormals.h"
#include "engine/amp/AmpEngine.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace quelm;

namespace
{
constexpr int blockSize = 512;
constexpr int signalLength = 48000;

/** A soft-clipping curve per band, steeper in the higher rows. */
std::vector<unsigned char> makeSoftClipSet()
{
    std::vector<unsigned char> set (shaperTableSetBytes, 0);
    unsigned char* p = set.data();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < powerTableSize; ++i, p += 16)
        {
            float f[4];
            for (int lane = 0; lane < 4; ++lane)
                f[lane] = std::tanh ((1.0f + (float) (t + lane)) * (float) i / 65534.0f);
            std::memcpy (p, f, 16);
        }
    return set;
}

std::unique_ptr<AmpEngine> makeBenchEngine (benchmark::State& state, bool loud)
{
    auto engine = std::make_unique<AmpEngine>();
    if (! engine->selectPath (state.range (0) == 0 ? AmpEngine::Path::sse2 : AmpEngine::Path::avx))
        return nullptr;

    engine->init();
    engine->sampleRate = Float4 (48000.0f);
    engine->filterMix = 0.8f;
    engine->preGainDb = loud ? 24.0f : 12.0f;
    engine->postGainDb = -12.0f;
    engine->prepare();
    if (loud)
    {
        engine->loadModel (4);
    }
    else
    {
        static const auto set = makeSoftClipSet();
        engine->loadModelFromInflated (4, set.data(), set.size());
    }
    return engine;
}

/** A plucked-string-like test signal: a few decaying harmonics, repeated. */
std::vector<float> makeSignal (float fundamental, float phase, float level)
{
    std::vector<float> x (signalLength);
    for (int i = 0; i < signalLength; ++i)
    {
        const float t = (float) (i % 24000) / 48000.0f;
        float v = 0.0f;
        for (int h = 1; h <= 6; ++h)
            v += std::sin (6.2831853f * fundamental * (float) h * t + phase) / (float) h;
        x[(size_t) i] = level * std::exp (-3.0f * t) * v;
    }
    return x;
}

void runEngine (benchmark::State& state, int numChannels, bool movingControl, bool loud = false)
{
    const ScopedFlushDenormals flush;   // as in the processor's block
    auto engine = makeBenchEngine (state, loud);
    if (engine == nullptr)
    {
        state.SkipWithError ("this processor lacks the path");
        return;
    }

    const float level = loud ? 1.0f : 0.3f;
    const auto left = makeSignal (110.0f, 0.0f, level), right = makeSignal (110.5f, 0.3f, level);
    int position = 0, block = 0;

    for (auto _ : state)
    {
        if (movingControl)
            engine->lowDb = (block++ & 1) ? 3.0f : -3.0f;
        const float* ch[] = { left.data() + position, right.data() + position };
        benchmark::DoNotOptimize (engine->process (ch, numChannels, blockSize));
        benchmark::ClobberMemory();
        position = (position + blockSize) % (signalLength - blockSize);
    }
    reportNanosecondsPerFrame (state, blockSize);
}

void BM_AmpEngineStereo (benchmark::State& s) { runEngine (s, 2, false); }
void BM_AmpEngineMono (benchmark::State& s) { runEngine (s, 1, false); }
void BM_AmpEngineStereoMovingControl (benchmark::State& s) { runEngine (s, 2, true); }
void BM_AmpEngineStereoLoud (benchmark::State& s) { runEngine (s, 2, false, true); }
}

BENCHMARK (BM_AmpEngineStereo)->Arg (0)->Arg (1);
BENCHMARK (BM_AmpEngineMono)->Arg (0)->Arg (1);
BENCHMARK (BM_AmpEngineStereoMovingControl)->Arg (0)->Arg (1);
BENCHMARK (BM_AmpEngineStereoLoud)->Arg (0)->Arg (1);
