// The engine's AVX path, on the baseline side: copies the engine's structures into the
// kernel state before a block and the states back after it, and hands the kernel its
// samples chunk by chunk with their band gains.
#include "AmpEngine.h"

#include <algorithm>

namespace quelm
{

namespace
{
    // Half 0 is lanes 0-3 and half 1 is lanes 4-7; the aligned loads rely on AmpLanes8's 32-byte
    // alignment.
    void put (AmpLanes8& to, int half, Float4 x) noexcept { _mm_store_ps (to.f + 4 * half, x.v); }
    Float4 take (const AmpLanes8& from, int half) noexcept { return _mm_load_ps (from.f + 4 * half); }

    void pack (AmpSection8& to, int half, const CrossoverSection& from) noexcept
    {
        put (to.w1, half, from.w1);
        put (to.w2, half, from.w2);
        put (to.feedback1, half, from.feedback1);
        put (to.feedback2, half, from.feedback2);
        put (to.sectionGain, half, from.sectionGain);
        put (to.middleTap, half, from.middleTap);
    }

    void pack (AmpBiquad8& to, int half, const SimdBiquad& from) noexcept
    {
        put (to.b0, half, from.coefficients.b0);
        put (to.b1, half, from.coefficients.b1);
        put (to.b2, half, from.coefficients.b2);
        put (to.a1, half, from.coefficients.a1);
        put (to.a2, half, from.coefficients.a2);
        put (to.z1, half, from.z1);
        put (to.z2, half, from.z2);
    }

    // Only w1 and w2 come back, because the kernel's step and sectionPair change nothing else.
    void unpack (CrossoverSection& to, const AmpSection8& from, int half) noexcept
    {
        to.w1 = take (from.w1, half);
        to.w2 = take (from.w2, half);
    }

    void unpack (SimdBiquad& to, const AmpBiquad8& from, int half) noexcept
    {
        to.z1 = take (from.z1, half);
        to.z2 = take (from.z2, half);
    }

    /** The section pairs whose recursion the split shares: the kernel keeps only the first's
        state, the second gets a copy of it afterwards (splitSharingSections keeps them equal). */
    struct SharedPair
    {
        int unitA, sectionA, unitB, sectionB;
    };

    // The pairs within units 1, 2 and 5 are the all-pass pairs; the others link units 0-3, 4-6 and
    // 7-8, as in the kernel's splitB calls.
    constexpr SharedPair sharedPairs[] = { { 0, 0, 3, 2 }, { 4, 0, 6, 2 }, { 7, 0, 8, 2 },
                                           { 1, 0, 1, 2 }, { 2, 0, 2, 2 }, { 5, 0, 5, 2 } };
}

bool supportsAvxKernel() noexcept
{
    // __builtin_cpu_init lets __builtin_cpu_supports answer even when called before constructors
    // have run.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx");
}

void AmpEngine::packKernelState (bool stereo) noexcept
{
    AmpKernelState& st = kernelState[0];
    // loadStates fills packedSplitA from both channels, and each section goes to the place its
    // table gives; in stereo, sections 2 and 3 both land in eight-lane section 2, halves 0 and 1.
    packedSplitA.loadStates (channelUnits[0].splitA, channelUnits[1].splitA, stereo);
    const CrossoverSection* splitA = stereo ? packedSplitA.stereo : packedSplitA.mono;
    const AmpSplitAPlace* places = stereo ? ampSplitAStereoPlaces : ampSplitAMonoPlaces;
    const int numSplitA = stereo ? PackedCrossover::stereoSections : PackedCrossover::monoSections;
    for (int i = 0; i < numSplitA; ++i)
        pack (st.splitA[places[i].section], places[i].half, splitA[i]);

    // Channel c fills half c. In mono only half 0 is packed, and the mono kernel reads only lanes
    // 0-3 of splitB.
    for (int c = 0; c < (stereo ? 2 : 1); ++c)
        for (int u = 0; u < 9; ++u)
            for (int k = 0; k < 4; ++k)
                pack (st.splitB[u][k], c, channelUnits[c].splitB.units[u].sections[k]);

    // Stereo vector v is row v with left in half 0 and right in half 1; mono vector v holds
    // channel 0's rows 2v and 2v + 1, hence numRows / 2 vectors.
    for (int v = 0; v < (stereo ? numRows : numRows / 2); ++v)
        for (int k = 0; k < 2; ++k)
            for (int half = 0; half < 2; ++half)
                pack (st.lowPass[v][k], half, stereo ? lowPass[half][v][k] : lowPass[0][2 * v + half][k]);

    st.bandTables = bandTables;
}

void AmpEngine::unpackKernelState (bool stereo) noexcept
{
    const AmpKernelState& st = kernelState[0];
    CrossoverSection* splitA = stereo ? packedSplitA.stereo : packedSplitA.mono;
    const AmpSplitAPlace* places = stereo ? ampSplitAStereoPlaces : ampSplitAMonoPlaces;
    const int numSplitA = stereo ? PackedCrossover::stereoSections : PackedCrossover::monoSections;
    for (int i = 0; i < numSplitA; ++i)
        unpack (splitA[i], st.splitA[places[i].section], places[i].half);
    // storeStates runs only after the sections are refreshed, so each channel's splitA gets this
    // block's final states.
    packedSplitA.storeStates (channelUnits[0].splitA, channelUnits[1].splitA, stereo);

    for (int c = 0; c < (stereo ? 2 : 1); ++c)
    {
        BandSplitter& splitB = channelUnits[c].splitB;
        for (int u = 0; u < 9; ++u)
            for (int k = 0; k < 4; ++k)
                unpack (splitB.units[u].sections[k], st.splitB[u][k], c);
        // This runs after the unit loop, so each shared pair's second section ends with the
        // first's state and not the stale copy the kernel never advanced.
        for (const auto& p : sharedPairs)
            unpack (splitB.units[p.unitB].sections[p.sectionB], st.splitB[p.unitA][p.sectionA], c);
    }

    for (int v = 0; v < (stereo ? numRows : numRows / 2); ++v)
        for (int k = 0; k < 2; ++k)
            for (int half = 0; half < 2; ++half)
                unpack (stereo ? lowPass[half][v][k] : lowPass[0][2 * v + half][k], st.lowPass[v][k], half);
}

// preGain and postGain are copied right after each nextControls call, so every entry pairs them
// with that step's mix.
AmpChunkGains AmpEngine::nextChunkGains (bool settled, int numSamples) noexcept
{
    // Settled controls give every sample of the block the gains of its first one.
    for (int n = 0; n < (settled ? 1 : numSamples); ++n)
    {
        const float k = nextControls();
        for (int s = 0; s < numRows; ++s)
        {
            gainTrack.pre[n][s] = preGain[s];
            gainTrack.post[n][s] = postGain[s];
        }
        gainTrack.mix[n] = k;
        gainTrack.dry[n] = 1.0f - k;
    }

    // The [sample][row] arrays go out as flat floats, 16 per sample, and stride 0 makes every
    // sample reuse entry 0.
    return { reinterpret_cast<const float*> (gainTrack.pre), reinterpret_cast<const float*> (gainTrack.post),
             gainTrack.mix, gainTrack.dry, settled ? 0 : 1 };
}

template <typename RunChunk>
void AmpEngine::runAvxChunks (bool stereo, int numSamples, RunChunk runChunk) noexcept
{
    constexpr int chunk = AmpKernelState::chunkLength;
    packKernelState (stereo);

    const bool settled = ! controlsRamping();
    // The gains are computed before the loop so a settled block computes them once; for example,
    // 150 ramping samples run as chunks of 64, 64 and 22 with 150 nextControls calls in total.
    AmpChunkGains gains = nextChunkGains (settled, std::min (chunk, numSamples));

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min (chunk, numSamples - start);
        if (! settled && start > 0)
            gains = nextChunkGains (false, n);
        // Chunk `start` writes from framesPerSample × start Float4 into outputFrames, and the
        // kernel fills eight Float4 per sample.
        runChunk (start, n, gains, reinterpret_cast<float*> (outputFrames + (std::size_t) framesPerSample * start));
    }

    // Unpacking returns the states to the engine's own structures, which hold them between blocks
    // for either path.
    unpackKernelState (stereo);
}

void AmpEngine::processStereoAvx (const float* left, const float* right, int numSamples) noexcept
{
    runAvxChunks (true, numSamples, [&] (int start, int n, const AmpChunkGains& gains, float* out)
    {
        runAmpStereoChunkAvx (kernelState[0], left + start, right + start, n, gains, out);
    });
}

void AmpEngine::processMonoAvx (const float* input, int numSamples) noexcept
{
    runAvxChunks (false, numSamples, [&] (int start, int n, const AmpChunkGains& gains, float* out)
    {
        runAmpMonoChunkAvx (kernelState[0], input + start, n, gains, out);
    });
}

} // namespace quelm
