// The plug-in: the framework processor that owns the pedal board, every stage of the
// amplifier chain, the 40 host parameters, the meters and the scope ring.
//
// Threads. processBlock runs on the host's audio thread and never waits, locks or
// allocates. The model loaders, restoreState and the editor run on the message thread
// or the host's state thread while blocks may run; everything they share with the
// audio thread goes through atomics or lock-free hand-overs:
//   - changes of sound (AmpSimAudioProcessorChanges.cpp): a restore, a model or a cabinet
//     is a request for a whole new sound. Its parts (the engine loaded with the model,
//     the cabinet, the ambience character, the preset's pedals) are prepared where the
//     audio thread does not play and handed over; the audio thread adopts the newest
//     request whole at a block start and changes over to it (a lead, then a crossfade,
//     Crossfade.h). A request that comes while the incoming sound is still unheard
//     replaces it; one that comes during the crossfade waits for its end.
//   - amplifier model: loaded, with its equaliser and drive flag, into an engine the
//     audio thread does not play and offered to it. One atomic word holds the offer and
//     the engines the audio thread plays (at most two: the outgoing and the incoming),
//     so a load never waits and never touches an engine that sounds; a load that finds
//     its previous offer not yet adopted takes it back and reuses that engine.
//   - cabinet and ambience character: triple buffers the audio thread takes with a request.
//   - a restore: blocks that start while it writes host values and models play on with
//     the values they had, so that a preset starts as a whole.
//   - pedal board: the board's own hand-over; the audio thread pushes the board
//     parameters at block starts. A restore prepares only pedals that do not play, and
//     the board follows them when the request is adopted.
//   - meters, scope ring, model indices: atomics; the preset selection: one atomic word.
//
// Editors. Every open editor registers its EditorLink: a restore raises a serial that each
// editor's timer compares with the last one it showed, and each editor reads the meters
// through a reader of its own. A host may destroy the processor before it closes the editor: the
// destructor tells every open editor to let go, and the storage stays until the last
// of them is gone (DeferredStorage.h).
#pragma once

#include "engine/ambience/AmbienceReverb.h"
#include "engine/amp/AmpEngine.h"
#include "engine/cabinet/CabinetFilters.h"
#include "engine/cabinet/CabinetResonator.h"
#include "engine/cabinet/StereoDelayStage.h"
#include "engine/eq/EQProcessor.h"
#include "engine/processor/ChainSteps.h"
#include "engine/processor/EditorLink.h"
#include "engine/processor/LatestValueHandOver.h"
#include "engine/processor/LevelMeter.h"
#include "engine/processor/MainParameterSpecs.h"
#include "engine/processor/ModelRecords.h"
#include "engine/processor/ScopeRing.h"
#include "pedals/board/PedalBoard.h"

#include "dsp/AlignedMemory.h"
#include "dsp/Biquad.h"
#include "dsp/Crossfade.h"
#include "dsp/ParamSmoother.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace quelm
{

class AmpSimAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int maxChunkFrames = 16000;       // the frame buffer; longer blocks run in chunks
    static constexpr int workBufferSamples = maxChunkFrames;   // per channel, dry and wet
    static_assert (maxChunkFrames <= AmpEngine::maxFrames, "an engine must take a whole chunk");
    static constexpr int noEngine = -1;
    static constexpr int numEngines = 3;   // playing, fading out, and the loader's

    AmpSimAudioProcessor();
    ~AmpSimAudioProcessor() override;

    /** The storage outlives the object while an open editor still holds it. */
    static void* operator new (std::size_t size);
    static void operator delete (void* object) noexcept;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Models, cabinets and ambience characters (message thread or the host's state thread).

    /** Selects amplifier model i (0..23; others read as 0) and loads its record. Returns once
        that model or one requested after it by another thread is loaded: it waits at most
        for the load running when it came and for one more. */
    void setAmpModel (int i);

    /** Loads an amplifier-model record (272 bytes) into the idle engine and offers it to
        the audio thread. Returns false when the record is too short or another thread
        is loading a model right now (the load is then refused). */
    bool loadAmpModel (const void* record, std::size_t size);

    /** Selects cabinet i (0..9; others read as 0) and loads its record. */
    void setCabinet (int i);

    /** Hands a cabinet record (192 bytes) to the audio thread, which applies it at its
        next block. A shorter record is ignored. */
    void loadCabinet (const void* record, std::size_t size);

    /** Selects ambience character i (0..5; others read as 0) and loads it. */
    void setAmbienceCharacter (int i);

    /** An ambience character (26 words; missing words read as 0) into the reverb's settings. */
    void loadAmbienceCharacter (const void* data, std::size_t size);

    int getAmpModel() const noexcept { return ampIndex.load (std::memory_order_relaxed); }

    /** Amplifier-model records loaded so far, by any thread (for diagnostics and tests). */
    int getAmpModelLoadCount() const noexcept { return ampModelLoads.load(); }
    int getCabinet() const noexcept { return cabinetIndex.load (std::memory_order_relaxed); }
    int getAmbienceCharacter() const noexcept { return ambienceCharacterIndex.load (std::memory_order_relaxed); }

    //==============================================================================
    // Saved state and factory presets.

    /** Appends the 200-byte state to destination. */
    void writeState (juce::MemoryBlock& destination);

    /** Reads a saved state (isPreset false) or a factory preset (isPreset true); shorter
        blobs of earlier layouts are read by their size. Bad values get a safe reading. */
    void restoreState (const void* data, int size, bool isPreset);

    /** The embedded factory preset (category, index) through restoreState, as the preset
        browser does: selection fields set, modified flag cleared. False when no such preset. */
    bool loadFactoryPreset (int category, int index);

    /** Tells the host that the saved state changed outside the host parameters (a model,
        cabinet, ambience or pedal choice, a preset), so that it knows there is something
        to save. For the user's changes only: a restore the host asked for is not reported
        back, so that a session does not turn modified by being loaded. */
    void reportStateChange();

    /** The bytes of factory preset (category, index) through restoreState, as the preset
        browser loads it: selection fields set, modified flag cleared. */
    void restorePreset (int category, int index, const void* data, int size);

    /** The current factory preset and whether it was edited since it was loaded. */
    struct PresetSelection
    {
        int category = 0;       // 0..9
        int index = 0;          // within the category
        bool modified = false;
    };

    /** The three together, as one reading (any thread). */
    PresetSelection getPresetSelection() const noexcept;

    /** Sets all three at once (any thread); category and index must name a factory preset. */
    void setPresetSelection (PresetSelection selection) noexcept;

    /** Marks the current preset as edited and keeps which one it is (any thread). */
    void markPresetModified() noexcept;

    //==============================================================================
    // Meters.

    /** A reader that starts with the next block to end. */
    MeterReader makeMeterReader() const noexcept { return { LevelMeter::Reader (inputMeter), LevelMeter::Reader (outputMeter) }; }

    /** {input left, input right, output left, output right} in dB: the peaks of the blocks
        ended since the reader's last call; -100 where no block has ended since. */
    std::array<float, 4> getMeterLevels (MeterReader& reader, int& numInputs, int& numOutputs);

    //==============================================================================
    // The host parameter at index 0..39 (null outside).
    juce::AudioParameterFloat* getHostParameter (int index) const noexcept;

    /** The current normalised value of host parameter index, read as processBlock reads it. */
    float getHostValue (int index) const noexcept;

    int getActiveEngineIndex() const noexcept { return activeEngineIndex.load (std::memory_order_relaxed); }

    //==============================================================================
    // Open editors (message thread).
    void addEditor (EditorLink* editor) { editorLinks.add (editor); }
    void removeEditor (EditorLink* editor) { editorLinks.remove (editor); }

    /** Counts the restores that open editors must show: an editor whose last shown serial
        differs refreshes (a restore off the message thread leaves that to its timer). */
    std::uint64_t getRestoreSerial() const noexcept { return restoreSerial.load (std::memory_order_acquire); }

    /** The engine fading out, or noEngine; read between blocks (for tests). */
    int getFadingEngineIndex() const noexcept { return fadingEngine; }

    int getPendingEngineIndex() const noexcept { return pendingEngineIndex.load (std::memory_order_relaxed); }

    //==============================================================================
    // Fields the editor and the tests read (and the editor partly writes). After
    // construction the stages are written only by the audio thread and prepareToPlay,
    // except through the loaders above.
    int scopeWriteIndex = 0;                         // audio thread only
    ScopeRing scopeBuffer;
    LevelMeter inputMeter, outputMeter;
    SimdBiquad driveFilters[3];
    std::atomic<bool> driveChannel { false };        // the selected model is a drive model
    AlignedArray<Float4> frameBuffer;
    PedalBoard pedalBoard;
    std::atomic<int> ampIndex { 0 }, cabinetIndex { 0 }, ambienceCharacterIndex { 0 };
    AlignedArray<float> dryBuffers[2];
    AlignedArray<float> wetBuffers[2];
    // The engines' output buffer: each block the playing engine writes all of it, and during
    // a fade the outgoing engine writes its few frames into a buffer of its own.
    AlignedArray<Float4> engineOutputFrames { AmpEngine::makeOutputBuffer() };
    AmpEngine engines[numEngines] { AmpEngine (engineOutputFrames.get()), AmpEngine (engineOutputFrames.get()),
                                    AmpEngine (engineOutputFrames.get()) };
    EQProcessor equalisers[numEngines];              // each engine's model equaliser, in front of it
    std::atomic<int> pendingEngineIndex { 0 };       // the engine most recently loaded
    std::atomic<int> activeEngineIndex { noEngine }; // the engine the audio thread plays (fading in, maybe)
    StereoDelayStage delayStage;
    CabinetResonator resonator;
    CabinetFilters cabinetFilters;
    AmbienceReverb ambience;
    ParamSmoother gainSmoother, outputSmoother, boostSmoother, mixSmoother, widthSmoother;

protected:
    bool applyBusLayouts (const BusesLayout& layouts) override;

private:
    // The host's last request was stereo in and mono out, and it kept its stereo buses
    // (applyBusLayouts): only the first input is fed.
    mutable std::atomic<bool> firstInputOnly { false };

    //==============================================================================
    void createHostParameters();
    void initialiseStages();

    /** prepareToPlay's last step: the pages the audio thread would otherwise first use in a
        block, most of all in the first change of sound. */
    void bringInPages (int maximumExpectedSamplesPerBlock) noexcept;

    /** A saved state read into its parts, then applied in the layout's order. */
    struct StoredState;
    void applyStoredState (const StoredState& stored);

    /** A value of host parameter index (0..39) as the stages take it, from the host or a
        saved state: NaN gives the parameter's default, anything else is kept within 0..1. */
    float usableHostValue (int index, float value) const noexcept;

    /** Returns once request serial, or a later one, has been loaded: waits for a load in
        progress, then loads the newest request unless another thread already is. */
    void serveAmpModelRequests (std::uint64_t serial);

    /** The load itself; the caller holds the loader (ampLoaderBusy). */
    bool loadAmpModelRecord (const void* record, std::size_t size, bool isDriveModel);

    void holdAmpLoader();
    void releaseAmpLoader();

    // Audio thread (and prepareToPlay) ---------------------------------------------
    struct ToneControls
    {
        float presenceDb, lowDb, midDb, highDb;
        void applyTo (AmpEngine& engine) const noexcept;
    };

    void endMeterBlock() noexcept;

    /** The block-start steps that read the host: the newest request for a new sound where
        it can be adopted, else the host values for the sound that plays. True when a request
        waits for the running crossfade: the block calls this again on its last frame. */
    bool followHost (int numSamples) noexcept;

    void processChunk (float* const* channels, int numIn, int numOut, int numSamples) noexcept;

    /** Counts the frames without sound in (inputPeak) and out (the chunk's output). */
    void noteSilence (Float4 inputPeak, const float* const* channels, int numOut, int numSamples) noexcept;

    /** The input gain (metered), then the playing engine behind its equaliser: its bands. */
    Float4* playInputAndEngine (float* const* channels, int numOut, int numSamples) noexcept;

    /** The chain from the input gain to the output, outside a change. */
    void playAmplifier (float* const* channels, int numOut, int numSamples) noexcept;

    /** One sample's eight engine elements summed to {left, right, 0, 0}, then through the
        drive models' equaliser when drive is set. */
    static Float4 sumAndDriveEqualise (const Float4* elements, int numOut, bool drive, SimdBiquad (&filters)[3]) noexcept;

    /** The output stage on the mixed dry buffers. */
    void writeOutputStage (float* const* channels, int numOut, int numSamples) noexcept;

    /** Output sample i to the host's channels, the scope and the meter. */
    void writeOutputFrame (float* const* channels, int numOut, int i, float left, float right) noexcept;

    // Non-finite values made inside the chain (AmpSimAudioProcessorMending.cpp): the input
    // never carries one past processChunk, and the board mends its own slots.
    /** After the block: when an output sample is not finite, or a playing engine holds a
        non-finite state, the block is silence and every stage after the board that the audio
        thread plays is cleared. */
    void mendOutput (float* const* channels, int numOut, int numSamples) noexcept;

    /** Every stage after the board that the audio thread plays (a change's outgoing path too)
        starts from silence. */
    void silenceChainAfterBoard() noexcept;

    // Changes of sound (AmpSimAudioProcessorChanges.cpp).
    /** What the host's values ask of the stages at a block start. */
    struct HostControls
    {
        float gain, output, boost, mix, width;   // the smoothers' targets
        float decaySeconds;
        int roomSize;
        ToneControls tone;
        float board[numBoardParameters];
    };

    HostControls readHostControls() const noexcept;

    /** The playing sound follows the controls (the outgoing sound of a change keeps its own). */
    void applyControls (const HostControls& controls, int numSamples) noexcept;

    /** A request (an offered engine, a cabinet, an ambience character, a restore) waits. */
    bool requestWaiting() const noexcept;

    /** Adopts the newest request with the controls: at once where nothing sounds, else by a
        change from the sound heard now (one whose incoming sound is still unheard starts
        again with the request as its incoming sound). */
    void adoptRequest (const HostControls& controls, int numSamples) noexcept;

    /** The request's parts into the playing stages, switched without a change. */
    void switchAtOnce (int offered, bool newCabinet, const HostControls& controls, int numSamples) noexcept;

    /** A change from the sound heard now to the request's. */
    void startChange (int offered, bool newCabinet, const HostControls& controls, int numSamples) noexcept;

    /** The request becomes the incoming sound of the change running, whose lead starts again. */
    void restartChange (int offered, bool newCabinet, const HostControls& controls, int numSamples) noexcept;

    /** The offered engine's controls and signal state as it starts against `against` (the
        engine heard now), and the drive equaliser it needs. */
    void startIncomingEngine (int offered, int against, bool driveBefore, const ToneControls& tone) noexcept;

    /** The incoming smoothers' targets from the controls, reached at once. */
    void snapIncomingSmoothers (const HostControls& controls, bool gainToo) noexcept;

    /** The reverb's units for the incoming sound against the outgoing one (see startChange). */
    void rescaleReverbUnits() noexcept;

    /** The ambience settings both sounds share: heard from the crossfade's start. */
    void deferSharedControls (const HostControls& controls, bool newCharacter) noexcept;
    void applySharedControls() noexcept;

    /** Nothing has sounded in or out for a while: a change has nothing to hide. */
    bool nothingSounds() const noexcept { return silentFrames >= silenceFrames; }

    /** While a newer restore is being written, a change's incoming sound stays unheard. */
    void holdLeadWhileRestoring (int numSamples) noexcept;

    bool inLead() const noexcept { return changeLeft > 0 && changeLength() - changeLeft < leadLength; }

    /** The chain from the input gain to the output for the first numSamples frames of a
        chunk inside a change: two paths, crossfaded. */
    void playChange (float* const* channels, int numOut, int numSamples) noexcept;

    /** One output frame of both output stages, crossfaded at the incoming sound's gain. */
    StereoSample outputStagesDuringChange (StereoSample now, StereoSample was, float incoming) noexcept;

    /** What turns a resonance heard at output level `from` into one at level `to`. */
    static float resonanceScaleFor (float from, float to) noexcept;

    /** Frames of a change: its lead, then its fade. */
    int changeLength() const noexcept { return leadLength + fadeLength; }

    /** The incoming sound's gain at frame i of the present chunk of a change. */
    float changeGain (int i) const noexcept
    {
        return Crossfade::incomingGainAfter (leadLength, changeLength() - changeLeft + i, fadeLength);
    }

    /** The cabinet handed over last, straight into the stages (nothing plays). */
    void applyLatestCabinet() noexcept;

    /** The ambience reverb on the wet buffers, or its rest while nothing of it is heard
        (outgoingMix: the mix of the sound fading out of a change, 0 outside one). */
    void runAmbience (float* const* wet, int numOut, int numSamples, float outgoingMix = 0.0f) noexcept;

    /** Brings every open editor up to date after a restore that reached the pedal types, at
        each editor's next timer tick. */
    void refreshEditorsAfterRestore();

    std::array<juce::AudioParameterFloat*, numHostParameters> hostParameters {};
    std::array<float, numHostParameters> hostDefaults {};

    // Amplifier-model hand-over: bits 0-1 the offered engine (3: none), bit 2 + e: the audio
    // thread plays engine e. Writers serialise among themselves (ampLoaderBusy).
    static constexpr std::uint32_t offerBits = 3, noOffer = 3;
    static constexpr std::uint32_t engineBit (int engine) noexcept { return 4u << engine; }
    std::atomic<std::uint32_t> engineWord { noOffer };
    bool engineIsDrive[numEngines] {};               // written with the engine, before its offer

    /** Loader side: an engine to load, taken back from an offer not adopted yet or one the
        audio thread does not play; noEngine when none (not expected). */
    int claimLoaderEngine() noexcept;
    void offerEngine (int engine) noexcept;

    /** Audio side: the offered engine, now played (and `released` not), or noEngine. */
    int takeOfferedEngine (int released) noexcept;
    void releaseEngine (int engine) noexcept;
    bool engineOffered() const noexcept { return (engineWord.load (std::memory_order_acquire) & offerBits) != noOffer; }

    // Audio thread: the change of sound in progress.
    bool playingDrive = false;                       // the adopted engine's flag
    bool fadingDrive = false;                        // the outgoing path's flag
    int fadingEngine = noEngine;                     // the outgoing engine, when the model changed
    int changeLeft = 0;                              // frames of the change still to go; 0: none
    int fadeLength = 1;                              // frames of a change's fade at the host's rate
    int leadLength = 0;                              // frames it plays unheard before (Crossfade.h)
    bool freshStart = true;                          // nothing has played since prepareToPlay
    std::uint64_t adoptedRequest = 0;                // the last restore taken up
    int silentFrames = 0;                            // frames in and out without sound, to the last block's end
    int silenceFrames = 240;                         // how many of them mean that nothing sounds
    static constexpr float silentLevel = 1.0e-5f;    // -100 dBFS

    /** The ambience settings the incoming sound takes when the crossfade starts. */
    struct SharedControls
    {
        bool pending = false;
        float decaySeconds = 0.0f;
        int roomSize = 0;
        bool character = false;                      // the character handed over last
    };
    SharedControls sharedAtCrossfade;

    /** The outgoing path's knob values. */
    struct OutgoingKnobs
    {
        float gain = 1.0f, boost = 0.0f, output = 0.0f, mix = 0.0f, width = 1.0f, reverbUnits = 1.0f;
    };
    OutgoingKnobs outgoing;
    float reverbUnits = 1.0f;                        // the playing path hears the reverb's output times this
    StereoDelayStage outgoingDelayStage;
    SimdBiquad outgoingDriveFilters[3];
    CabinetFilters outgoingCabinetFilters;
    static constexpr int outgoingResonatorFrames = 16384;   // two periods down to 23 Hz at 192 kHz
    CabinetResonator outgoingResonator { outgoingResonatorFrames };
    AlignedArray<float> fadeInput[2];                // the outgoing path's input
    AlignedArray<Float4> fadeBands;                  // its engine's output
    AlignedArray<float> fadeDry[2];                  // its dry signal
    AlignedArray<float> fadeGains;                   // changeGain of each frame of the chunk

    std::atomic<int> restoresRunning { 0 };          // restores writing host values and models now
    std::atomic<std::uint64_t> requestSerial { 0 };  // restores done, each a request

    // Amplifier-model loader: one thread at a time loads, never the audio thread.
    static constexpr int ampRequestIndexBits = 8;
    static constexpr std::uint64_t ampRequestIndexMask = (1u << ampRequestIndexBits) - 1;
    std::atomic<std::uint64_t> ampRequest { 0 };     // serial << 8 | model index; serial 0: none yet
    std::mutex ampLoaderMutex;                       // guards the three fields below
    std::condition_variable ampLoaderIdle;           // a load or a hold has ended
    bool ampLoaderBusy = false;
    std::uint64_t servedAmpRequest = 0;              // the newest request serial loaded
    std::atomic<int> ampModelLoads { 0 };

    std::atomic<std::uint64_t> restoreSerial { 0 };   // restores the open editors must show
    EditorLinks editorLinks;

    // The preset selection: category in bits 0-31, index in 32-62, modified in bit 63.
    std::atomic<std::uint64_t> presetWord { 0 };

    // Cabinet and ambience-character hand-overs.
    LatestValueHandOver<CabinetRecord> cabinetHandOver;
    LatestValueHandOver<AmbienceCharacterRecord> ambienceHandOver;
    std::mutex handOverWriter;                       // writer threads only, never the audio thread
};

} // namespace quelm
