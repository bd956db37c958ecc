// The room reverb of the ambience stage: pre-delay, equaliser, early reflections, an
// all-pass diffuser, damped combs with two modulated combs, a second diffuser and a
// second equaliser, in three room sizes.
#pragma once

#include "DampedComb.h"
#include "EarlyReflectionTaps.h"
#include "GradualClear.h"
#include "ModulatedComb.h"
#include "ReverbAllPass.h"
#include "RoomSizeConfig.h"

#include "dsp/AlignedMemory.h"
#include "dsp/ParamSmoother.h"
#include "dsp/SmoothedSimdBiquad.h"
#include "engine/cabinet/StereoDelayUnit.h"

#include <atomic>
#include <memory>

namespace quelm
{

class AmbienceReverb
{
public:
    static constexpr int combsPerChannel = 5;
    // Two channels of the processor's 16000-sample chunk; longer blocks run in pieces.
    static constexpr int inputFrameCapacity = 2 * 16000;

    /** Starts unprepared: nothing is processed before prepare. */
    AmbienceReverb (float initialPreDelayMs, float initialDecaySeconds, float initialDampingHz,
                    float initialSpread, float initialModRateHz);
    ~AmbienceReverb();

    AmbienceReverb (const AmbienceReverb&) = delete;
    AmbienceReverb& operator= (const AmbienceReverb&) = delete;

    /** Builds the tables and sizes every line for the rate; an unchanged rate changes nothing.
        Allocates: never call it from the audio thread. */
    void prepare (float newSampleRate);

    /** In place on 1 or 2 channels (one channel takes the mono chain). Any block length. */
    void process (float* const* channels, int numSamples, int numChannels) noexcept;

    /** In place of process for a block nobody hears (the ambience mix is 0): nothing runs
        through the reverb. Its smoothed values take their targets at once, a room-size
        request is acted on, and its lines are cleared a share per block as after a room
        change, so that the next process starts from silence, never from an old tail. */
    void rest (int numSamples) noexcept;

    /** Clears every line and filter a share per block, as a room change does: the reverb is
        silent until they are clear, then its input fades in. For the audio thread. */
    void silenceLines() noexcept;

    /** Loads the room size's taps and combs and starts clearing every line (the tail is
        cut): process clears a bounded share per block and stays silent until all are clear.
        process fades a sounding room out over 10 ms before it switches, and the input into
        the cleared lines in over 10 ms after. */
    void switchRoomSize (int size) noexcept;

    /** True while the lines are being cleared after a room-size change (silent blocks). */
    bool isClearingLines() const noexcept { return lineClear.isRunning(); }

    /** Line frames cleared per block sample while a room-size change clears the lines, and
        at least per block: a clearing block costs about what a block of reverb costs. */
    static constexpr int clearFramesPerSample = 128;
    static constexpr int minClearFramesPerBlock = 4096;
    static constexpr int bringInFramesPerBlock = 512;   // two pages of a line a block

    void buildRoomConfigs();
    void releaseRoomConfigs() noexcept;

    // Component settings, applied on the audio thread ----------------------------------
    void setDecay (Float4 seconds) noexcept;
    void setDamping (Float4 hz) noexcept;
    void setModRate (Float4 hz) noexcept;
    void applyModDepth (float depth) noexcept;
    void applySpread (Float4 amount) noexcept;
    void refreshAll() noexcept;

    // Any thread: targets of the smoothed values. The audio thread starts each one's
    // 256-sample ramp at its next block (only when the target changed).
    void setPreDelayMsTarget (float ms) noexcept       { requestTarget (preDelayIndex, ms); }
    void setDecaySecondsTarget (float seconds) noexcept { requestTarget (decayIndex, seconds); }
    void setDampingHzTarget (float hz) noexcept        { requestTarget (dampingIndex, hz); }
    void setSpreadTarget (float amount) noexcept       { requestTarget (spreadIndex, amount); }
    void setModRateHzTarget (float hz) noexcept        { requestTarget (modRateIndex, hz); }
    void setModDepthTarget (float depth) noexcept      { requestTarget (modDepthIndex, depth); }
    void setDiffusionTarget (float amount) noexcept    { requestTarget (diffusionIndex, amount); }
    void setEarlyLateMixTarget (float mix) noexcept    { requestTarget (earlyLateMixIndex, mix); }

    /** An equaliser type value rounded to the nearest type, halves to even (2.5 gives the
        peak, 2); out-of-range values give the nearest type, NaN the peak. */
    static int roundEqType (float value) noexcept;

    /** How long the reverb rings after its input stops, until it has fallen by rangeDb,
        at a decay of decaySeconds (any thread: a function of the values alone). */
    static double ringSeconds (float decaySeconds, double rangeDb) noexcept;

    /** True once prepare has built the tables and every line. */
    bool isPrepared() const noexcept { return linesReady; }

    /** When false, every sample runs through the whole chain in turn: the reference that
        the stage-by-stage sub-blocks reproduce exactly (for tests). */
    bool blockProcessing = true;

    /** The instruction sets the sub-blocks' stages run on; both give the same bits. */
    enum class Path
    {
        sse2,   // four lanes, the x86-64 baseline
        avx     // eight lanes (left and right combs side by side), AVX2 processors
    };

    /** The first prepare picks the AVX path where the processor runs it. Tests force a path
        here (between blocks); AVX on a processor without AVX2 is refused (false). */
    bool selectPath (Path p) noexcept;
    Path currentPath() const noexcept { return path; }

    /** True when this processor and its operating system run the AVX path. */
    static bool supportsAvx() noexcept;

    //==============================================================================
    float sampleRate = 0.0f;
    Float4 sampleRateVector;

    EarlyReflectionTaps earlyLeft, earlyRight;
    StereoDelayUnit preDelay;
    ReverbAllPass inputDiffuser, outputDiffuser;
    DampedComb combsLeft[combsPerChannel], combsRight[combsPerChannel];
    ModulatedComb modLeft, modRight;
    SmoothedSimdBiquad preEq, postEq;

    // Audio thread only (prepare aside).
    ParamSmoother preDelayMs, decaySeconds, dampingHz, spread, modRateHz, modDepth, diffusion, earlyLateMix;

    // Pending equaliser settings, written by any thread; each reaches its filter when it
    // differs from the applied copy (frequency, Q and gain per sample, type and bypass per block).
    // Pending and applied values start as what a fresh filter really holds (a flat 1000 Hz
    // peak), so that every later setting that differs from it reaches the filter.
    std::atomic<float> preEqFrequency { 1000.0f }, preEqQ { 0.1f }, preEqGainDb { 0.0f };
    std::atomic<int> preEqType { SmoothedSimdBiquad::peak };
    std::atomic<bool> preEqBypass { false };
    std::atomic<float> postEqFrequency { 1000.0f }, postEqQ { 0.1f }, postEqGainDb { 0.0f };
    std::atomic<int> postEqType { SmoothedSimdBiquad::peak };
    std::atomic<bool> postEqBypass { false };

    float appliedPreEqFrequency = 1000.0f, appliedPreEqQ = 0.1f, appliedPreEqGainDb = 0.0f;
    int appliedPreEqType = SmoothedSimdBiquad::peak;
    float appliedPostEqFrequency = 1000.0f, appliedPostEqQ = 0.1f, appliedPostEqGainDb = 0.0f;
    int appliedPostEqType = SmoothedSimdBiquad::peak;

    std::atomic<int> roomSize { 0 };   // requested, any thread; 0..2
    int lastRoomSize = 0;              // the request last acted on

    AlignedArray<Float4> inputFrames;
    Float4 lateScale;
    RoomSizeConfig roomConfigs[numRoomSizes];
    int activeRoomSize = 2;
    bool configsBuilt = false;

private:
    enum SmoothedValueIndex
    {
        preDelayIndex,
        decayIndex,
        dampingIndex,
        spreadIndex,
        modRateIndex,
        modDepthIndex,
        diffusionIndex,
        earlyLateMixIndex,
        numSmoothedValues
    };

    struct SampleParameters
    {
        float spread, earlyLateMix, diffusion;
    };

    /** What the first stage of a sub-block hands on (the mono chain uses the left half). The
        next stereo sub-block's first stage shares a loop with this one's last stage, so that
        the two equalisers' recursions overlap: there are two of these. */
    struct FirstStageSignals
    {
        static constexpr int length = 256;

        Float4 preEqualised[length];
        float earlyInLeft[length], earlyInRight[length];
        float spread[length], mix[length], diffusion[length];
    };

    /** Intermediate signals of the sub-blocks (the mono chain uses the left halves). */
    struct BlockScratch
    {
        static constexpr int length = FirstStageSignals::length;

        FirstStageSignals first[2];
        Float4 undelayed[length];   // the pre-delay's input
        Float4 diffused[length];
        Float4 lateInLeft[length], lateInRight[length];
        Float4 lateSumLeft[length], lateSumRight[length];
        float earlyOutLeft[length], earlyOutRight[length];
        float lateOutLeft[length], lateOutRight[length];

        // The AVX path's comb inputs and sums: [left | right] per sample.
        alignas (32) float lateIn8[length][8];
        alignas (32) float lateSum8[length][8];
    };

    std::atomic<float> requestedTargets[numSmoothedValues];
    GradualClear lineClear;
    bool linesSilent = false;   // nothing went into the lines since they were cleared
    // Lines fresh from the system cost a page fault where they are first used: while the
    // reverb rests silent, they are brought in a little each block (zeroed as they are).
    GradualClear linesToBringIn;
    bool linesBroughtIn = false;

    // A room-size change: the old room fades out, the lines clear, the input fades in.
    int roomFadeLeft = 0;                             // output frames of the fade-out still to go
    int inputFadeDone = 0, inputFadeLength = 0;       // input frames faded in so far, of how many

    void fadeInputIn (float* const* channels, int numSamples, int numChannels) noexcept;
    void fadeRoomOut (float* const* channels, int numSamples, int numChannels) noexcept;
    std::unique_ptr<BlockScratch> scratch;
    int activeCombsPerChannel = 0;
    bool linesReady = false;
    Path path = Path::sse2;
    bool pathChosen = false;

    void requestTarget (SmoothedValueIndex which, float value) noexcept
    {
        requestedTargets[which].store (value, std::memory_order_relaxed);
    }

    ParamSmoother& smootherAt (SmoothedValueIndex which) noexcept;
    static float sanitisedTarget (SmoothedValueIndex which, float value) noexcept;
    void adoptRequestedTargets() noexcept;

    /** Acts on a room size requested since the last block: a room that is heard fades out
        first, one that is not switches at once. */
    void followRoomSizeRequest (bool heard) noexcept;

    /** Ends every running ramp of the smoothed values at its target and applies the values. */
    void settleSmoothedValues() noexcept;

    /** The reverb's lines, as buffers for a gradual clear. */
    void addLines (GradualClear& clear) noexcept;
    void beginLineClear() noexcept;
    void restartLines() noexcept;
    /** Clears this block's share of the lines; true once they are all clear. */
    bool clearLinesFor (int numSamples) noexcept;

    float preDelaySamplesFor (float ms) const noexcept;
    void switchPreDelay() noexcept;
    void updatePerBlock() noexcept;

    bool coefficientsSteady() const noexcept;
    SampleParameters stepParameters() noexcept;
    void stepLoopSettings() noexcept;
    void passOnPreEqSettings() noexcept;
    void passOnPostEqSettings() noexcept;
    Float4 eqFrequencyFor (float hz) const noexcept;
    static float sanitisedEqGainDb (float db) noexcept;

    void processStereo (float* const* channels, int numSamples, int numChannels) noexcept;
    void processStereoSamples (float* const* channels, int offset, const Float4* frames, int numSamples, int numChannels) noexcept;
    void processStereoBlocks (float* const* channels, int offset, const Float4* frames, int numSamples, int numChannels) noexcept;
    void outerStereoStages (float* const* channels, int lastOffset, int lastLength, const FirstStageSignals& last,
                            int firstOffset, int firstLength, const Float4* firstFrames, FirstStageSignals& first,
                            int numChannels) noexcept;
    void middleStereoStages (const FirstStageSignals& first, int numSamples) noexcept;
    void writeStereoOutputs (float* const* channels, int offset, int numSamples, const FirstStageSignals& first, int numChannels) noexcept;
    void processMono (const float* input, float* output, int numSamples) noexcept;
    void processMonoSamples (const float* input, float* output, int numSamples) noexcept;
    void processMonoBlock (const float* input, float* output, int numSamples) noexcept;
};

} // namespace quelm
