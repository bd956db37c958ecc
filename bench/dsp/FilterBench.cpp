// Filters per frame: the plain biquad, the four-band splitter and the smoothed
// biquad while a glide runs (a full redesign every frame).
#include "PerFrame.h"

#include "dsp/BandSplitter.h"
#include "dsp/Biquad.h"
#include "dsp/SmoothedSimdBiquad.h"

using namespace quelm;

namespace
{
constexpr int blockSize = 256;

// Lane 0 is ((i * 37) % 101 - 50) * 0.01, within -0.5..0.5 (i = 3 gives 10 - 50 = -40, so -0.4);
// lane 1 is built the same way from 53 and 97; lanes 2 and 3 stay zero.
struct Signal
{
    alignas (16) Float4 frames[blockSize];
    alignas (16) Float4 out[blockSize];

    Signal()
    {
        for (int i = 0; i < blockSize; ++i)
            frames[i] = Float4 ((float) ((i * 37) % 101 - 50) * 0.01f, (float) ((i * 53) % 97 - 48) * 0.01f, 0.0f, 0.0f);
    }
};

void BM_SimdBiquadProcess (benchmark::State& state)
{
    Signal signal;
    SimdBiquad filter;
    // The coefficients are set once, outside the loop, so only process is timed: a peak at 800 Hz
    // with Q 1.2 and gain 2, the same on all four lanes.
    filter.setCoefficients (BiquadCoefficients::makePeak (Float4 (48000.0f), Float4 (800.0f), Float4 (1.2f), Float4 (2.0f)));

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            signal.out[i] = filter.process (signal.frames[i]);
        // ClobberMemory makes the writes to out count, so the compiler cannot drop the loop as
        // dead code.
        benchmark::ClobberMemory();
    }
    reportNanosecondsPerFrame (state, blockSize);
}

void BM_BandSplitterSplit (benchmark::State& state)
{
    Signal signal;
    alignas (16) Float4 bands[4][blockSize];
    BandSplitter splitter;
    splitter.setSampleRate (Float4 (48000.0f));
    splitter.reset();
    // The three crossovers, 200, 2000 and 6000 Hz, split each frame into the four bands written to
    // bands[0..3].
    splitter.setCrossovers (Float4 (200.0f), Float4 (2000.0f), Float4 (6000.0f));

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            splitter.split (signal.frames[i], bands[0][i], bands[1][i], bands[2][i], bands[3][i]);
        benchmark::ClobberMemory();
    }
    reportNanosecondsPerFrame (state, blockSize);
}

void BM_SmoothedSimdBiquadGliding (benchmark::State& state)
{
    Signal signal;
    SmoothedSimdBiquad filter;
    filter.setSampleRate (Float4 (48000.0f));
    // up flips every block, so each block's targets (3000 Hz with 4, or 500 Hz with 0.5) differ
    // from the previous block's.
    bool up = true;

    for (auto _ : state)
    {
        // A new glide of frequency and gain every block keeps every frame redesigning.
        filter.setFrequency (Float4 (up ? 3000.0f : 500.0f));
        filter.setGain (Float4 (up ? 4.0f : 0.5f));
        up = ! up;
        for (int i = 0; i < blockSize; ++i)
            signal.out[i] = filter.process (signal.frames[i]);
        benchmark::ClobberMemory();
    }
    reportNanosecondsPerFrame (state, blockSize);
}
}

BENCHMARK (BM_SimdBiquadProcess);
BENCHMARK (BM_BandSplitterSplit);
BENCHMARK (BM_SmoothedSimdBiquadGliding);
