/*
 * Splits each stereo frame into four bands per channel, gates each band on its own level, and sums
 * the bands back into the left and right lanes. Knob values arrive through relaxed atomics. At the
 * start of each block they become per-band thresholds and times, spread over two GateEngines whose
 * lanes pair the channels of two bands. A block runs in chunks of 64 frames: split and take
 * levels, compute the gains through the AVX kernel or the engines, then gate and sum. The last
 * frame's gains are published to atomics for the view.
 */
#include "pedals/dynamics/GateMultibandPedal.h"

#include "dsp/CpuFeatures.h"
#include "dsp/FilterDesignLimits.h"
#include "pedals/board/NormalisedValue.h"
#include "pedals/board/SampleRate.h"
#include "pedals/dynamics/GateTimes.h"
#include "pedals/dynamics/LaneAtomics.h"

#include <algorithm>

namespace quelm
{

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const char* const parameterNames[] = { "Threshold Bass", "Threshold Low Mid", "Threshold High Mid",
                                           "Threshold Treble", "Release" };
    // Gives slope −0.995: a band 20 dB over its threshold settles at a change of −19.9 dB and a
    // gain near 0.1, keeping about 90 %. Below the knee the gain settles at 1 and the band is
    // removed.
    constexpr float ratio = 200.0f;

    // A different ln 10 would make the AVX and SSE2 paths give different gains.
    static_assert (gateKernelLn10 == kLn10Scalar, "the kernel converts decibels as the engine does");

    /** {x0, x0, x1, x1} and {x2, x2, x3, x3}: per-band values for the two pair engines. */
    void toPairs (Float4 x, Float4& low, Float4& high) noexcept
    {
        // Duplicates each band's value into its left and right lanes: x0 and x1 go to engine 0, x2
        // and x3 to engine 1.
        low = _mm_unpacklo_ps (x.v, x.v);
        high = _mm_unpackhi_ps (x.v, x.v);
    }

    void putPair (GateLanes8& to, Float4 low, Float4 high) noexcept
    {
        // Engine 0's lanes fill f[0..3] and engine 1's fill f[4..7]; the 32-byte alignment of
        // GateLanes8 meets the needs of the aligned store.
        _mm_store_ps (to.f, low.v);
        _mm_store_ps (to.f + 4, high.v);
    }
}

PDLMBGate::PDLMBGate()
{
    path = processorHasAvx2() ? Path::avx : Path::sse2;
    split.takeCoefficients (bandSplitter, bandSplitter);
    // The threshold atomics have no initializer in the header, so they are set to 0 here.
    for (auto& t : bandThresholds)
        t.store (0.0f, relaxed);
    clearLastGains();
}

void PDLMBGate::clearLastGains() noexcept
{
    storeLanes (leftLastGain, Float4());
    storeLanes (rightLastGain, Float4());
}

void PDLMBGate::init()
{
    for (int i = 0; i < 5; ++i)
        defaults[i] = i < numBands ? 0.0f : 0.3f;

    for (auto& t : bandThresholds)
        t.store (0.0f, relaxed);
    releaseValue.store (0.3f, relaxed);
    sampleRate = Float4 (44100.0f);

    for (auto& engine : pairEngines)
        configureGateEngine (engine, sampleRate, ratio);
    clearLastGains();
}

void PDLMBGate::reset()
{
    for (auto& engine : pairEngines)
        engine.setSampleRate (sampleRate);
    clearLastGains();

    // The 6 kHz crossover lies above Nyquist below 12 kHz: keep every crossover under it.
    bandSplitter.setSampleRate (sampleRate);
    bandSplitter.setCrossovers (limitDesignFrequency (Float4 (200.0f), sampleRate),
                                limitDesignFrequency (Float4 (2000.0f), sampleRate),
                                limitDesignFrequency (Float4 (6000.0f), sampleRate));
    // Copied after the new crossovers are set; otherwise the split would keep the old design.
    // clearStates then drops the filter memory from the previous rate.
    split.takeCoefficients (bandSplitter, bandSplitter);
    split.clearStates();
}

bool PDLMBGate::selectPath (Path p) noexcept
{
    if (p == Path::avx && ! processorHasAvx2())
        return false;
    // path is a plain member read by process, so it changes only between blocks.
    path = p;
    return true;
}

void PDLMBGate::setSampleRate (float newSampleRate)
{
    newSampleRate = sanePedalSampleRate (newSampleRate);
    sampleRate = Float4 (newSampleRate);
    reset();
}

void PDLMBGate::setParameter (int index, float value)
{
    if (index >= 0 && index < numBands)
        bandThresholds[index].store (clampNormalised (value), relaxed);
    else if (index == numBands)
        releaseValue.store (clampNormalised (value), relaxed);
}

float PDLMBGate::getParameter (int index)
{
    if (index >= 0 && index < numBands)
        return bandThresholds[index].load (relaxed);
    if (index == numBands)
        return releaseValue.load (relaxed);
    return 0.0f;
}

float PDLMBGate::getDefaultParameter (int index)
{
    return index >= 0 && index < 5 ? defaults[index] : 0.0f;
}

const char* PDLMBGate::getParameterName (int index)
{
    return index >= 0 && index < 5 ? parameterNames[index] : "";
}

Float4 PDLMBGate::getLeftLastGain() const noexcept { return loadLanes (leftLastGain); }

Float4 PDLMBGate::getRightLastGain() const noexcept { return loadLanes (rightLastGain); }

Float4 PDLMBGate::getMeanLastGain() const noexcept
{
    return (getLeftLastGain() + getRightLastGain()) * Float4 (0.5f);
}

void PDLMBGate::process (Float4* frames, int numFrames)
{
    // An empty block leaves the readout at the last block's value.
    if (numFrames <= 0)
        return;

    Float4 thresholds;
    {
        // Aligned to 16 bytes so that _mm_load_ps can read all four thresholds at once.
        alignas (16) float t[numBands];
        for (int b = 0; b < numBands; ++b)
            t[b] = gateThresholdDb (bandThresholds[b].load (relaxed));
        thresholds = _mm_load_ps (t);
    }

    const float r = gateReleaseSteps (releaseValue.load (relaxed));
    // Higher bands release faster: a Release value r gives r, 0.9r, 0.7r and 0.5r before the
    // division.
    const Float4 release = Float4 (r, r * 0.9f, r * 0.7f, r * 0.5f) / Float4 (gateTimeDivisor);
    const Float4 attack = Float4 (10.0f, 7.0f, 4.0f, 2.0f) / Float4 (gateTimeDivisor);

    // Each band's settings go to its pair of lanes (left and right).
    Float4 low, high;
    toPairs (thresholds, low, high);
    // Each set call recomputes that engine's derived terms, so every block starts from the current
    // knobs.
    pairEngines[0].setThreshold (low);
    pairEngines[1].setThreshold (high);
    toPairs (release, low, high);
    pairEngines[0].setReleaseTime (low);
    pairEngines[1].setReleaseTime (high);
    toPairs (attack, low, high);
    pairEngines[0].setAttackTime (low);
    pairEngines[1].setAttackTime (high);

    // In runs: split, gains, then each band gated and the bands summed per channel as
    // ((band 0 + band 1) + band 2) + band 3.
    constexpr int runLength = 64;
    // Runs of 64 frames keep these buffers on the stack. The split bands are kept so that the
    // gains gate the same samples whose levels produced them.
    SimdVec bands[runLength][2];
    GateLanes8 levels[runLength], gains[runLength];

    for (int start = 0; start < numFrames; start += runLength)
    {
        // The last run may be shorter: 150 frames give runs of 64, 64 and 22.
        const int n = std::min (runLength, numFrames - start);
        Float4* const run = frames + start;

        for (int i = 0; i < n; ++i)
        {
            split.splitStereoPairs (run[i].v, bands[i][0], bands[i][1]);
            putPair (levels[i], Float4::abs (bands[i][0]), Float4::abs (bands[i][1]));
        }

        computeGains (levels, gains, n);

        for (int i = 0; i < n; ++i)
        {
            const Float4 b01 = bands[i][0], b23 = bands[i][1];
            const Float4 g01 = _mm_load_ps (gains[i].f), g23 = _mm_load_ps (gains[i].f + 4);
            // Gain 1 removes the band, and a gain near 0 passes it.
            const SimdVec gated01 = (b01 - g01 * b01).v;   // {l0, r0, l1, r1}
            const SimdVec gated23 = (b23 - g23 * b23).v;   // {l2, r2, l3, r3}
            // movehl brings band 1 (and later band 3) down onto lanes 0 and 1, so lane 0 collects
            // the left sum and lane 1 the right.
            SimdVec sum = _mm_add_ps (gated01, _mm_movehl_ps (gated01, gated01));
            sum = _mm_add_ps (sum, gated23);
            sum = _mm_add_ps (sum, _mm_movehl_ps (gated23, gated23));
            // The output is {left, right, 0, 0}.
            run[i] = _mm_movelh_ps (sum, _mm_setzero_ps());
        }
    }

    // The last frame's gains sit at (numFrames − 1) % 64 in the final run: 150 frames give 21, the
    // last of the 22-frame run.
    const SimdVec g01 = _mm_load_ps (gains[(numFrames - 1) % runLength].f);
    const SimdVec g23 = _mm_load_ps (gains[(numFrames - 1) % runLength].f + 4);
    // Lanes 0 and 2 of each half belong to the left channel and give bands 0 to 3 in order; lanes
    // 1 and 3 give the right channel.
    storeLanes (leftLastGain, Float4 (_mm_shuffle_ps (g01, g23, _MM_SHUFFLE (2, 0, 2, 0))));
    storeLanes (rightLastGain, Float4 (_mm_shuffle_ps (g01, g23, _MM_SHUFFLE (3, 1, 3, 1))));
}

void PDLMBGate::computeGains (const GateLanes8* levels, GateLanes8* gains, int numSamples) noexcept
{
    if (path == Path::avx)
    {
        // Takes a snapshot of both engines' settings in the kernel's eight-lane layout; put copies
        // one GateEngine field from each engine.
        GateKernelSettings s;
        const auto put = [this] (GateLanes8& to, Float4 GateEngine::*field)
        {
            putPair (to, pairEngines[0].*field, pairEngines[1].*field);
        };
        put (s.threshold, &GateEngine::threshold);
        put (s.halfKnee, &GateEngine::halfKnee);
        put (s.twiceKnee, &GateEngine::twiceKnee);
        put (s.kneeStart, &GateEngine::kneeStart);
        put (s.kneeEnd, &GateEngine::kneeEnd);
        put (s.slope, &GateEngine::slope);
        put (s.attackCoefficient, &GateEngine::attackCoefficient);
        put (s.releaseCoefficient, &GateEngine::releaseCoefficient);

        GateLanes8 envelope;
        put (envelope, &GateEngine::envelope);
        computeGateGainsAvx (s, envelope, levels, gains, numSamples);
        // The carried envelope goes back into the engines, so the SSE2 path and the next block
        // continue from it.
        pairEngines[0].envelope = _mm_load_ps (envelope.f);
        pairEngines[1].envelope = _mm_load_ps (envelope.f + 4);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        putPair (gains[i], pairEngines[0].computeGain (_mm_load_ps (levels[i].f)),
                 pairEngines[1].computeGain (_mm_load_ps (levels[i].f + 4)));
}

} // namespace quelm
