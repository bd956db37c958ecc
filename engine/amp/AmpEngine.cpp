/*
 * Wraps the amplifier's per-sample band code in its set-up and per-block work. Construction
 * settles the output buffer and picks the AVX or SSE2 path; init or initControls set neutral
 * controls, the load functions install a shaper table set, and prepare designs the splitters and
 * low-passes at the sample rate and clears their state. Each process call recomputes the gain
 * parts the controls do not move, retargets the five smoothers over the block, then dispatches to
 * the mono or stereo routine of the chosen path, which keeps preGain and postGain current through
 * nextControls and updateBandGains.
 */
#include "AmpEngine.h"

#include "dsp/FilterDesignLimits.h"
#include "dsp/SampleGuard.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quelm
{

namespace
{
    /** The AVX path moves 32 bytes at a time: its buffers start on a cache line. */
    constexpr std::size_t cacheLine = 64;
}

AlignedArray<Float4> AmpEngine::makeOutputBuffer() noexcept
{
    return makeAlignedArray<Float4> ((std::size_t) maxFrames * framesPerSample, cacheLine);
}

AmpEngine::AmpEngine() : AmpEngine (nullptr)
{
}

AmpEngine::AmpEngine (Float4* sharedOutputFrames)
    : outputFrames (sharedOutputFrames),
      kernelState (makeAlignedArray<AmpKernelState> (1, cacheLine))
{
    // Without a shared buffer the engine allocates its own and keeps it in ownOutputFrames, so it
    // is freed with the engine; a failed allocation leaves outputFrames null and throws below.
    if (outputFrames == nullptr)
    {
        ownOutputFrames = makeOutputBuffer();
        outputFrames = ownOutputFrames.get();
    }

    if (outputFrames == nullptr || kernelState == nullptr)
        throw std::bad_alloc();

    path = supportsAvxKernel() ? Path::avx : Path::sse2;
}

bool AmpEngine::selectPath (Path p) noexcept
{
    if (p == Path::avx && ! supportsAvxKernel())
        return false;
    path = p;
    return true;
}

Float4 AmpEngine::shaperEntry (int row, int index) const noexcept
{
    if (bandTables == nullptr || row < 0 || row >= numRows || index < 0 || index >= powerTableSize)
        return Float4();

    // Tables are band-major, band b starting at b × powerTableSize; lane L of row s is band 4L +
    // s, lying 4L × powerTableSize past row s's band, which laneStep measures. Example: row 1,
    // lane 2 is band 9, at column + 2 × laneStep.
    const float* column = bandTables + (std::size_t) row * powerTableSize + (std::size_t) index;
    constexpr std::size_t laneStep = 4u * powerTableSize;
    return Float4 (column[0], column[laneStep], column[2 * laneStep], column[3 * laneStep]);
}

void AmpEngine::init()
{
    initControls();

    // A throw here leaves the old tables and bandTables in place, though the controls are already
    // reset.
    auto linear = sharedLinearShaperTables();
    if (linear == nullptr)
        throw std::bad_alloc();
    shaperTables = std::move (linear);
    bandTables = shaperTables->bandTables.get();
}

void AmpEngine::initControls() noexcept
{
    setIndex = 0;
    AmpBandLayout::fillToneWeights (toneWeights);
    AmpBandLayout::fillLowPassCutoffs (bandLowPassCutoffs);

    for (int s = 0; s < numRows; ++s)
    {
        weightSums[s] = ((toneWeights[toneLow][s] + toneWeights[toneMidA][s]) + toneWeights[toneMidB][s])
                      + toneWeights[toneHigh][s];
        bandPreDb[s] = bandPostDb[s] = setBandOffsetDb[s] = Float4();
    }

    filterMix = 0.7f;
    lowDb = midDb = highDb = presenceDb = preGainDb = postGainDb = 0.0f;
    setLowGain = 0.0f;

    // configureSplitters reads the rate stored in the splitter sections, not this field; prepare
    // copies the limited field into the sections before redesigning.
    sampleRate = Float4 (44100.0f);
    for (auto& unit : channelUnits)
        configureSplitters (unit, AmpBandLayout::edges());
    // packedSplitA holds its own copy of both channels' splitA coefficients, so it is refreshed
    // after every redesign.
    packedSplitA.takeCoefficients (channelUnits[0].splitA, channelUnits[1].splitA);
}

void AmpEngine::configureSplitters (ChannelUnit& unit, const Float4* e) noexcept
{
    // Below 49 % of the rate the edges pass unchanged; very low rates squeeze the top bands.
    const Float4 rate = unit.splitA.units[0].sections[0].sampleRate;
    // Edge i lives in e[i / 3], lane i % 3: edge 7 is e[2].lane (1) = 2618.98 Hz.
    const auto edge = [&] (int i) { return limitDesignFrequency (Float4 (e[i / 3].lane (i % 3)), rate); };
    const auto lanes = [&] (int a, int b, int c, int d)
    {
        return limitDesignFrequency (Float4 (e[a / 3].lane (a % 3), e[b / 3].lane (b % 3),
                                             e[c / 3].lane (c % 3), e[d / 3].lane (d % 3)), rate);
    };

    // splitA cuts every lane at edges 3, 7 and 11; lane L of splitB then cuts group L at its three
    // inner edges (lane 1 at edges 4, 5, 6), so splitB output s in lane L is band 4L + s.
    unit.splitA.setCrossovers (edge (3), edge (7), edge (11));
    unit.splitB.setCrossovers (lanes (0, 4, 8, 12), lanes (1, 5, 9, 13), lanes (2, 6, 10, 14));
}

void AmpEngine::prepare() noexcept
{
    // The sections must hold this rate before configureSplitters reads it, and the packed copy
    // must follow the new crossovers.
    const Float4 rate = limitSampleRate (sampleRate);

    for (auto& unit : channelUnits)
    {
        unit.splitA.setSampleRate (rate);
        unit.splitB.setSampleRate (rate);
        configureSplitters (unit, AmpBandLayout::edges());
    }
    packedSplitA.takeCoefficients (channelUnits[0].splitA, channelUnits[1].splitA);

    for (auto& channel : lowPass)
    {
        for (int s = 0; s < numRows; ++s)
        {
            const auto c = BiquadCoefficients::makeLowPass (rate, limitDesignFrequency (bandLowPassCutoffs[s], rate));
            for (auto& filter : channel[s])
                filter.setCoefficients (c);
        }
    }

    // State is cleared after the redesign so no old state runs through the new coefficients, and
    // the smoothers are snapped so the first block starts at the settings without a ramp.
    clearSignalState();
    snapControls();
}

bool AmpEngine::shapesLike (const AmpEngine& other) const noexcept
{
    // The band arrays are compared by bytes, so 0 and -0 in a lane count as different; the scalars
    // use ==.
    return setIndex == other.setIndex && filterMix == other.filterMix && preGainDb == other.preGainDb
        && postGainDb == other.postGainDb && presenceDb == other.presenceDb && lowDb == other.lowDb
        && midDb == other.midDb && highDb == other.highDb
        && std::memcmp (bandPreDb, other.bandPreDb, sizeof bandPreDb) == 0
        && std::memcmp (bandPostDb, other.bandPostDb, sizeof bandPostDb) == 0;
}

void AmpEngine::takeSignalStateFrom (const AmpEngine& other) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        channelUnits[c] = other.channelUnits[c];
        for (int s = 0; s < numRows; ++s)
            for (int f = 0; f < 2; ++f)
                lowPass[c][s][f] = other.lowPass[c][s][f];
    }
}

void AmpEngine::clearSignalState() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        channelUnits[c].splitA.reset();
        channelUnits[c].splitB.reset();
        for (auto& row : lowPass[c])
            for (auto& filter : row)
                filter.reset();
    }
}

bool AmpEngine::signalStateIsFinite() const noexcept
{
    // The splitters' sections and the low-passes, as one run of Float4 checks.
    sampleguard::FiniteCheck check;
    for (int c = 0; c < 2; ++c)
    {
        for (const BandSplitter* splitter : { &channelUnits[c].splitA, &channelUnits[c].splitB })
            for (const auto& unit : splitter->units)
                for (const auto& section : unit.sections)
                {
                    check.add (section.w1);
                    check.add (section.w2);
                }
        for (const auto& row : lowPass[c])
            for (const auto& filter : row)
            {
                check.add (filter.z1);
                check.add (filter.z2);
            }
    }
    return check.allFinite();
}

void AmpEngine::snapControls() noexcept
{
    filterMixSmoother.snap (filterMix);
    presenceSmoother.snap (presenceDb);
    lowSmoother.snap (lowDb);
    midSmoother.snap (midDb);
    highSmoother.snap (highDb);
}

bool AmpEngine::loadModelFromInflated (int index, const unsigned char* inflated, std::size_t size) noexcept
{
    // The index is checked before any decoding; a failed load reaches installTableSet as null,
    // which changes nothing.
    if (index < 0 || index >= numTableSets)
        return false;
    return installTableSet (index, makeShaperTableSet (inflated, size));
}

void AmpEngine::releaseTables() noexcept
{
    // The raw pointer is cleared before the shared tables are dropped; process then sees null and
    // writes silence.
    bandTables = nullptr;
    shaperTables.reset();
}

bool AmpEngine::loadModelFromCompressed (int index, const void* data, std::size_t size)
{
    if (index < 0 || index >= numTableSets)
        return false;
    return installTableSet (index, loadPackedShaperTableSet (data, size));
}

bool AmpEngine::installTableSet (int index, SharedShaperTables set) noexcept
{
    if (set == nullptr)
        return false;

    setIndex = index;
    setLowGain = shaperTableSetGains[index];
    for (int s = 0; s < numRows; ++s)
        setBandOffsetDb[s] = Float4 (0.12f) * set->bandOffsets[s];

    // The engine is not playing while it loads: the old tables can go now.
    shaperTables = std::move (set);
    bandTables = shaperTables->bandTables.get();
    return true;
}

void AmpEngine::computeFixedGains() noexcept
{
    const Float4 post (postGainDb);
    for (int s = 0; s < numRows; ++s)
    {
        // Example, band 0 with offset 0, weight sum 1, post gain and trim 0: 0 - 0.2 × 1 + 0 + 0 =
        // -0.2 dB.
        const Float4 postDb = ((setBandOffsetDb[s] - Float4 (0.2f) * weightSums[s]) + post) + bandPostDb[s];
        fixedPostGain[s] = Float4::dbToGain (postDb);
        fixedPreDb[s] = Float4::negate (setBandOffsetDb[s]);
    }
    // The fixed parts may have moved, so both cached gain sets are recomputed on the next
    // updateBandGains.
    preGainsValid = postGainsValid = false;
}

void AmpEngine::updateBandGains (float p, float l, float m, float h) noexcept
{
    uint32_t key[4];
    const float controls[4] = { p, l, m, h };
    // The key holds the controls' raw bits, so only an exact bit match skips work; presence
    // (key[0]) feeds only the post gains, LOW, MID and HIGH (key[1..3]) only the pre gains.
    std::memcpy (key, controls, sizeof key);

    if (! preGainsValid || key[1] != gainKey[1] || key[2] != gainKey[2] || key[3] != gainKey[3])
    {
        const Float4 lv (l), mv (m), hv (h), pre (preGainDb);
        for (int s = 0; s < numRows; ++s)
        {
            // MID drives both MID A and MID B. Example, band 0 with LOW 3 dB, its low weight 1,
            // weight sum 1 and every other term 0: 3 + 1 = 4 dB.
            const Float4 preDb = ((((((fixedPreDb[s] + lv * toneWeights[toneLow][s])
                                     + mv * toneWeights[toneMidA][s])
                                    + mv * toneWeights[toneMidB][s])
                                   + hv * toneWeights[toneHigh][s])
                                  + bandPreDb[s])
                                 + weightSums[s])
                                + pre;
            preGain[s] = Float4::dbToGain (preDb);
        }
        preGainsValid = true;
    }

    if (! postGainsValid || key[0] != gainKey[0])
    {
        // Presence on bands 7-11, the table set's low gain on bands 0 and 1 (other lanes × 1).
        const float b7 = dbToGain (0.3f * p);
        const float b8 = dbToGain (p);
        const float b9 = dbToGain (0.5f * p);
        const float b10 = dbToGain (0.2f * p);
        const float b11 = dbToGain (0.1f * p);

        // b8 lands in row 0 lane 2 and b7 in row 3 lane 1; with p = 6 dB, band 8 gets dbToGain (6)
        // and band 7 dbToGain (1.8).
        postGain[0] = fixedPostGain[0] * Float4 (setLowGain, 1.0f, b8, 1.0f);
        postGain[1] = fixedPostGain[1] * Float4 (setLowGain, 1.0f, b9, 1.0f);
        postGain[2] = fixedPostGain[2] * Float4 (1.0f, 1.0f, b10, 1.0f);
        postGain[3] = fixedPostGain[3] * Float4 (1.0f, b7, b11, 1.0f);
        postGainsValid = true;
    }

    std::memcpy (gainKey, key, sizeof key);
}

bool AmpEngine::controlsRamping() const noexcept
{
    return filterMixSmoother.isRamping() || presenceSmoother.isRamping() || lowSmoother.isRamping()
        || midSmoother.isRamping() || highSmoother.isRamping();
}

float AmpEngine::nextControls() noexcept
{
    const float k = filterMixSmoother.next();
    const float p = presenceSmoother.next();
    const float l = lowSmoother.next();
    const float m = midSmoother.next();
    const float h = highSmoother.next();
    updateBandGains (p, l, m, h);
    return k;
}

Float4* AmpEngine::process (const float* const* channels, int numChannels, int numSamples) noexcept
{
    numSamples = std::clamp (numSamples, 0, maxFrames);

    // No samples, no retarget: a ramp of length 0 would leave the controls behind their targets.
    if (numSamples == 0)
        return outputFrames;

    // Refreshed every block, so new gain fields or a new table set take effect at the next block.
    computeFixedGains();

    filterMixSmoother.setTargetForBlock (filterMix, numSamples);
    presenceSmoother.setTargetForBlock (presenceDb, numSamples);
    lowSmoother.setTargetForBlock (lowDb, numSamples);
    midSmoother.setTargetForBlock (midDb, numSamples);
    highSmoother.setTargetForBlock (highDb, numSamples);

    if (bandTables == nullptr)
    {
        // Not initialised: silence rather than a read through a missing table.
        std::fill (outputFrames, outputFrames + (std::size_t) numSamples * framesPerSample, Float4());
        return outputFrames;
    }

    // A null channel list or first channel means no input; a null second channel drops to mono.
    if (channels == nullptr || channels[0] == nullptr)
        numChannels = 0;
    else if (numChannels >= 2 && channels[1] == nullptr)
        numChannels = 1;

    const bool avx = path == Path::avx;
    if (numChannels >= 2)
        avx ? processStereoAvx (channels[0], channels[1], numSamples) : processStereo (channels[0], channels[1], numSamples);
    else if (numChannels == 1)
        avx ? processMonoAvx (channels[0], numSamples) : processMono (channels[0], numSamples);
    else
        for (int n = 0; n < numSamples; ++n)
        {
            // With no input the smoothers still step once per sample, so their ramps end on the
            // same schedule as with audio.
            filterMixSmoother.next();
            presenceSmoother.next();
            lowSmoother.next();
            midSmoother.next();
            highSmoother.next();
        }

    return outputFrames;
}

} // namespace quelm
