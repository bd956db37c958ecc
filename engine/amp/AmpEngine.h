// The amplifier model: each channel split into 16 bands, every band driven
// through its own gain into a shaping table, blended with a low-passed copy of
// itself and scaled again. The bands are handed on unsummed, eight Float4 per
// sample: element 2s + c is row s of channel c.
//
// The per-sample work runs on one of two paths with bit-identical results: the
// four-lane SSE2 code, or an eight-lane AVX kernel (AmpKernel.h) where the
// processor has it. The engine picks the faster one when it is constructed.
#pragma once

#include "AmpBandLayout.h"
#include "AmpKernel.h"
#include "PowerTable.h"
#include "ShaperTableSet.h"
#include "dsp/AlignedMemory.h"
#include "dsp/BandSplitter.h"
#include "dsp/PackedCrossover.h"
#include "dsp/Biquad.h"
#include "dsp/ParamSmoother.h"

#include <cstddef>
#include <memory>

namespace quelm
{

class AmpEngine
{
public:
    static constexpr int maxFrames = 16000;   // the processor's chunk: no call runs more
    static constexpr int framesPerSample = 8;
    static constexpr int numRows = AmpBandLayout::numRows;
    static constexpr int numTableSets = AmpBandLayout::numTableSets;

    enum class Path
    {
        sse2,   // four lanes, the x86-64 baseline
        avx     // eight lanes, AVX processors
    };

    struct ChannelUnit
    {
        BandSplitter splitA;   // three crossovers, the same in every lane
        BandSplitter splitB;   // per lane, the three crossovers inside one of splitA's bands
    };

    /** Allocates the output buffer; throws std::bad_alloc when that fails. */
    AmpEngine();

    /** Writes its output into a buffer from makeOutputBuffer that outlives the engine; engines
        that never process at the same time (the processor's two) can share one. Throws
        std::bad_alloc when the buffer is null or the engine's own state cannot be allocated. */
    explicit AmpEngine (Float4* sharedOutputFrames);

    /** An output buffer of maxFrames × framesPerSample Float4, cache-line aligned; null when out of memory. */
    static AlignedArray<Float4> makeOutputBuffer() noexcept;

    /** Constants, neutral settings and linear tables; throws std::bad_alloc when the tables cannot be made. */
    void init();

    /** init without the linear tables, for an engine that loads a table set next (the
        tables it had stay until then). */
    void initControls() noexcept;

    /** Designs splitters and filters at sampleRate, clears their state and snaps the smoothers. */
    void prepare() noexcept;

    /** The filter mix and the tone controls jump to their fields' values, with no ramp. */
    void snapControls() noexcept;

    /** True when both engines shape a band alike: the same table set, trims, band offsets
        and controls (the same model playing with the same knobs). */
    bool shapesLike (const AmpEngine& other) const noexcept;

    /** The filter state of another engine at the same rate (splitters and the low-passes of
        the shaped bands): one that shapes alike goes on exactly where that one is. */
    void takeSignalStateFrom (const AmpEngine& other) noexcept;

    /** Silences that filter state and keeps every setting (for the audio thread). */
    void clearSignalState() noexcept;

    /** False when a value of that filter state is NaN or infinite. */
    bool signalStateIsFinite() const noexcept;

    /** Loads table set index (0-18) from the embedded resources. On any failure (bad index,
        missing resource, bad stream, out of memory) returns false and changes nothing. */
    bool loadModel (int index);

    /** Lets go of the shaping tables (the memory of a set no other engine holds): the engine
        plays silence until the next load. Only for an engine that does not play. */
    void releaseTables() noexcept;

    /** As loadModel, from a set in the embedded resources' format (ShaperTableSet.h) held in memory. */
    bool loadModelFromCompressed (int index, const void* data, std::size_t size);

    /** As loadModel, from the inflated bytes (exactly shaperTableSetBytes of them). */
    bool loadModelFromInflated (int index, const unsigned char* inflated, std::size_t size) noexcept;

    /** Runs numSamples (0..maxFrames) samples of one or two channels and returns outputFrames. */
    Float4* process (const float* const* channels, int numChannels, int numSamples) noexcept;

    static void configureSplitters (ChannelUnit& unit, const Float4* edges) noexcept;

    Float4* getOutputFrames() const noexcept { return outputFrames; }

    /** Runs the given path from now on; false (and no change) when this processor lacks it. */
    bool selectPath (Path path) noexcept;

    /** The band-major shaping tables in use (band b's 65536 entries from b × 65536); null before init. */
    const float* getBandTables() const noexcept { return bandTables; }

    /** Entry index (0-65535) of the shaping table of row s, lane L = band 4L + s. */
    Float4 shaperEntry (int row, int index) const noexcept;

    /** Per row, the band gains of the last processed sample. */
    const Float4* getBandPreGains() const noexcept { return preGain; }
    const Float4* getBandPostGains() const noexcept { return postGain; }

    Float4 sampleRate { 44100.0f };
    float filterMix = 0.7f;
    float lowDb = 0.0f, midDb = 0.0f, highDb = 0.0f, presenceDb = 0.0f;
    float preGainDb = 0.0f, postGainDb = 0.0f;
    ParamSmoother filterMixSmoother, presenceSmoother, lowSmoother, midSmoother, highSmoother;
    float setLowGain = 0.0f;
    Float4 toneWeights[4][numRows];      // [LOW, MID A, MID B, HIGH][row]
    Float4 setBandOffsetDb[numRows];
    SharedShaperTables shaperTables;     // read-only, possibly shared with other engines
    SimdBiquad lowPass[2][numRows][2];   // [channel][row][first, second]
    Float4 bandLowPassCutoffs[numRows];
    ChannelUnit channelUnits[2];
    Float4 bandPreDb[numRows], bandPostDb[numRows];
    Float4* outputFrames;                // maxFrames × 8, own or shared
    int setIndex = 0;

private:
    /** Takes a loaded set's tables, index, low gain and offsets; false (no change) for a null set. */
    bool installTableSet (int index, SharedShaperTables set) noexcept;

    /** The parts of the band gains that the five controls do not move; once per block. */
    void computeFixedGains() noexcept;

    /** Pre- and post-shaping gains of every band for one set of control values. Each part
        is recomputed only when its controls changed, giving the same values as a full pass. */
    void updateBandGains (float presence, float low, float mid, float high) noexcept;

    void processMono (const float* input, int numSamples) noexcept;
    void processStereo (const float* left, const float* right, int numSamples) noexcept;

    // The AVX path: the kernel state packed from the engine's structures and back.
    void processMonoAvx (const float* input, int numSamples) noexcept;
    void processStereoAvx (const float* left, const float* right, int numSamples) noexcept;

    /** Packs the kernel state, runs the block in kernel-sized chunks with their gains, unpacks. */
    template <typename RunChunk>
    void runAvxChunks (bool stereo, int numSamples, RunChunk runChunk) noexcept;
    void packKernelState (bool stereo) noexcept;
    void unpackKernelState (bool stereo) noexcept;

    /** The band gains of the next numSamples samples for the kernel: one entry when settled. */
    AmpChunkGains nextChunkGains (bool settled, int numSamples) noexcept;

    /** Advances the controls one sample and brings the band gains up to date; returns the mix. */
    float nextControls() noexcept;

    /** With no ramp running every sample gets the targets: one nextControls serves the block. */
    bool controlsRamping() const noexcept;

    /** Rows s of one channel's splitB output, shaped, blended and scaled. */
    Float4 shapeRow (int channel, int s, Float4 band, Float4 mix, Float4 dry) noexcept
    {
        const Float4 w = lookupBandTables (bandTables, s, preGain[s] * band);
        const Float4 f = lowPass[channel][s][1].process (lowPass[channel][s][0].process (w));
        return postGain[s] * (mix * f + dry * w);
    }

    PackedCrossover packedSplitA;        // both channels' splitA, run lane-packed
    const float* bandTables = nullptr;   // shaperTables' data, read per sample

    Float4 weightSums[numRows];          // LOW + MID A + MID B + HIGH per band
    Float4 preGain[numRows], postGain[numRows];
    Float4 fixedPreDb[numRows];          // the pre-shaping decibels the controls do not move
    Float4 fixedPostGain[numRows];       // post-shaping gains before presence and the low gain
    uint32_t gainKey[4] {};              // bits of presence, LOW, MID, HIGH behind the gains
    bool preGainsValid = false, postGainsValid = false;

    AlignedArray<Float4> ownOutputFrames;
    Path path = Path::sse2;
    AlignedArray<AmpKernelState> kernelState;   // one state

    /** A chunk's band gains as the kernel reads them (AmpChunkGains). */
    struct GainTrack
    {
        Float4 pre[AmpKernelState::chunkLength][numRows];
        Float4 post[AmpKernelState::chunkLength][numRows];
        float mix[AmpKernelState::chunkLength];
        float dry[AmpKernelState::chunkLength];
    };
    GainTrack gainTrack;
};

} // namespace quelm
