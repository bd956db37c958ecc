// The plug-in: the framework processor that owns the pedal board, every stage of the
// amplifier chain, the 40 host parameters, the meters and the scope ring.
//
// Threads. processBlock runs on the host's audio thread and never waits, locks or
// allocates. The model loaders, restoreState and the editor run on the message thread
// or the host's state thread while blocks may run; everything they share with the
// audio thread goes through atomics or lock-free hand-overs:
//   - amplifier model: loaded into the engine the audio thread is not using and
//     offered to it; the audio thread adopts the offer at its next block start, and
//     with it the model's equaliser values and drive flag. A load that finds its
//     previous offer not yet adopted takes the offer back and reuses that engine, so
//     a load never has to wait and never touches the playing engine.
//   - cabinet: the record's settings go through a triple buffer and are applied to
//     the stages by the audio thread at its next block start.
//   - ambience: the reverb's own atomic targets and pending equaliser fields.
//   - pedal board: the board's own hand-over; the audio thread pushes the board
//     parameters at every block start.
//   - meters, scope ring, model indices, preset fields: atomics.
#pragma once

#include "engine/ambience/AmbienceReverb.h"
#include "engine/amp/AmpEngine.h"
#include "engine/cabinet/CabinetFilters.h"
#include "engine/cabinet/CabinetResonator.h"
#include "engine/cabinet/StereoDelayStage.h"
#include "engine/eq/EQProcessor.h"
#include "engine/processor/LatestValueHandOver.h"
#include "engine/processor/LevelMeter.h"
#include "engine/processor/MainParameterSpecs.h"
#include "engine/processor/ModelRecords.h"
#include "engine/processor/ScopeRing.h"
#include "pedals/board/PedalBoard.h"

#include "dsp/AlignedMemory.h"
#include "dsp/Biquad.h"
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

    AmpSimAudioProcessor();
    ~AmpSimAudioProcessor() override;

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

    /** The bytes of factory preset (category, index) through restoreState, as the preset
        browser loads it: selection fields set, modified flag cleared. */
    void restorePreset (int category, int index, const void* data, int size);

    //==============================================================================
    // Meters.

    /** {input left, input right, output left, output right} in dB; -100 in all four when
        no block has ended since the last call. */
    std::array<float, 4> getMeterLevels (int& numInputs, int& numOutputs);

    //==============================================================================
    // The host parameter at index 0..39 (null outside).
    juce::AudioParameterFloat* getHostParameter (int index) const noexcept;

    /** The current normalised value of host parameter index, read as processBlock reads it. */
    float getHostValue (int index) const noexcept;

    int getActiveEngineIndex() const noexcept { return activeEngineIndex.load (std::memory_order_relaxed); }

    /** True once after a restore that the open editor must still show (a restore from a
        thread other than the message thread leaves the refresh to the editor's timer). */
    bool takeEditorRefreshRequest() noexcept { return editorRefreshPending.exchange (false); }
    int getPendingEngineIndex() const noexcept { return pendingEngineIndex.load (std::memory_order_relaxed); }

    //==============================================================================
    // Fields the editor and the tests read (and the editor partly writes). After
    // construction the stages are written only by the audio thread and prepareToPlay,
    // except through the loaders above.
    int scopeWriteIndex = 0;                         // audio thread only
    ScopeRing scopeBuffer;
    LevelMeter inputMeter, outputMeter;
    std::atomic<bool> meterDataReady { false };
    SimdBiquad driveFilters[3];
    std::atomic<bool> driveChannel { false };        // the selected model is a drive model
    AlignedArray<Float4> frameBuffer;
    PedalBoard pedalBoard;
    std::atomic<int> ampIndex { 0 }, cabinetIndex { 0 }, ambienceCharacterIndex { 0 };
    AlignedArray<float> dryBuffers[2];
    AlignedArray<float> wetBuffers[2];
    EQProcessor eqProcessor;
    // One output buffer serves both engines: only the adopted one runs, on the audio thread.
    AlignedArray<Float4> engineOutputFrames { AmpEngine::makeOutputBuffer() };
    AmpEngine engines[2] { AmpEngine (engineOutputFrames.get()), AmpEngine (engineOutputFrames.get()) };
    std::atomic<int> pendingEngineIndex { 0 };       // the engine most recently loaded
    std::atomic<int> activeEngineIndex { noEngine }; // the engine the audio thread plays
    StereoDelayStage delayStage;
    CabinetResonator resonator;
    CabinetFilters cabinetFilters;
    AmbienceReverb ambience;
    ParamSmoother gainSmoother, outputSmoother, boostSmoother, mixSmoother, widthSmoother;
    std::atomic<bool> presetModified { false };
    std::atomic<int> presetCategory { 0 }, presetIndex { 0 };

private:
    //==============================================================================
    void createHostParameters();
    void initialiseStages();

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
    void endMeterBlock() noexcept;
    void adoptOfferedEngine() noexcept;
    void applyLatestCabinet() noexcept;
    void processChunk (float* const* channels, int numIn, int numOut, int numSamples) noexcept;
    void writeOutputStage (float* const* channels, int numOut, int numSamples) noexcept;

    /** Brings an open editor up to date after a restore that reached the pedal types: at
        once on the message thread, else at the editor's next timer tick, so that no
        component is ever touched from the host's state thread. */
    void refreshEditorAfterRestore();

    std::array<juce::AudioParameterFloat*, numHostParameters> hostParameters {};
    std::array<float, numHostParameters> hostDefaults {};

    // Amplifier-model hand-over.
    std::atomic<int> engineOffer { noEngine };       // engine waiting for the audio thread
    bool engineIsDrive[2] { false, false };          // written with the engine, before its offer
    float engineEqualiser[2][EQProcessor::numParameters] {};   // the model's equaliser, likewise
    bool playingDrive = false;                       // audio thread: the adopted engine's flag

    // Amplifier-model loader: one thread at a time loads, never the audio thread.
    static constexpr int ampRequestIndexBits = 8;
    static constexpr std::uint64_t ampRequestIndexMask = (1u << ampRequestIndexBits) - 1;
    std::atomic<std::uint64_t> ampRequest { 0 };     // serial << 8 | model index; serial 0: none yet
    std::mutex ampLoaderMutex;                       // guards the three fields below
    std::condition_variable ampLoaderIdle;           // a load or a hold has ended
    bool ampLoaderBusy = false;
    std::uint64_t servedAmpRequest = 0;              // the newest request serial loaded
    std::atomic<int> ampModelLoads { 0 };

    std::atomic<bool> preparedToPlay { false };      // blocks may run from now on
    std::atomic<bool> editorRefreshPending { false };  // a restore the editor has not shown yet

    // Cabinet hand-over.
    LatestValueHandOver<CabinetRecord> cabinetHandOver;
    std::mutex cabinetWriter;                        // writer threads only, never the audio thread
};

} // namespace quelm
