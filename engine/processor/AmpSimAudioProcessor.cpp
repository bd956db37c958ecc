#include "AmpSimAudioProcessor.h"

#include "dsp/FilterDesignLimits.h"
#include "embedded/ResourceLookup.h"
#include "engine/processor/ChainTail.h"
#include "engine/processor/DeferredStorage.h"
#include "engine/processor/HostParameterText.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace quelm
{

namespace
{
    constexpr int initialTableSet = 4;
    constexpr const char* initialPresetResource = "GC_American_3_amp";

    /** A host rate the stages can work with: NaN or non-positive gives 44100. */
    float usableSampleRate (double sampleRate) noexcept
    {
        if (! (sampleRate > 0.0))
            return 44100.0f;
        return (float) std::min (std::max (sampleRate, 1000.0), 768000.0);
    }

    template <typename T>
    AlignedArray<T> allocateOrThrow (std::size_t n)
    {
        auto array = makeAlignedArray<T> (n);
        if (array == nullptr)
            throw std::bad_alloc();
        return array;
    }
}

//==============================================================================
AmpSimAudioProcessor::AmpSimAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      ambience (0.01f, 1.3f, 0.8f, 0.7f, 0.2f)
{
    // Members up to the smoothers are built by now, in declaration order.
    createHostParameters();

    frameBuffer = allocateOrThrow<Float4> (maxChunkFrames);
    for (int c = 0; c < 2; ++c)
    {
        fadeInput[c] = allocateOrThrow<float> (Crossfade::maxFrames);
        fadeDry[c] = allocateOrThrow<float> (Crossfade::maxFrames);
    }
    fadeGains = allocateOrThrow<float> (Crossfade::maxFrames);
    fadeBands = makeAlignedArray<Float4> ((std::size_t) Crossfade::maxFrames * AmpEngine::framesPerSample, 64);
    if (fadeBands == nullptr)
        throw std::bad_alloc();

    for (auto& equaliser : equalisers)
        equaliser.init();
    pendingEngineIndex.store (0);
    activeEngineIndex.store (noEngine);

    initialiseStages();

    for (int c = 0; c < 2; ++c)
    {
        dryBuffers[c] = allocateOrThrow<float> (workBufferSamples);
        wetBuffers[c] = allocateOrThrow<float> (workBufferSamples);
    }

    const ResourceData preset = findResource (initialPresetResource);
    restoreState (preset.data, (int) preset.size, true);

    // Nothing plays yet, so the cabinet can go straight into the stages (the first block
    // adopts the engine itself).
    applyLatestCabinet();

    // The first block must find an engine even if the initial model could not be read.
    if (! engineOffered() && activeEngineIndex.load() == noEngine)
        offerEngine (pendingEngineIndex.load());
}

AmpSimAudioProcessor::~AmpSimAudioProcessor()
{
    // A host may destroy the processor while its editor is still open. Each open editor
    // lets go of it now and holds its storage until the editor itself is deleted, since
    // the framework reaches the processor then; none of them is active from here on.
    editorLinks.processorGoing();
    editorBeingDeleted (getActiveEditor());
}

static_assert (alignof (AmpSimAudioProcessor) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
               "the processor's storage is freed by the plain operator delete");

void* AmpSimAudioProcessor::operator new (std::size_t size)
{
    return ::operator new (size);
}

void AmpSimAudioProcessor::operator delete (void* object) noexcept
{
    deferred_storage::freeOrDefer (object);
}

void AmpSimAudioProcessor::createHostParameters()
{
    for (int index = 0; index < numHostParameters; ++index)
    {
        juce::String id, name;
        if (index < numMainParameters)
        {
            name = mainParameterSpecs[index].name;
            id = juce::String (index) + name;
            hostDefaults[(size_t) index] = mainParameterHostDefault (index);
        }
        else
        {
            const int j = index - firstBoardParameter;
            id = name = juce::String (pedalBoard.getParameterName (j));
            hostDefaults[(size_t) index] = pedalBoard.getParameter (j);
        }

        // The host shows and reads back the texts the editor shows, of the value the chain
        // plays (a NaN shows the default).
        const auto texts = juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([this, index] (float value, int maximumLength)
            {
                const juce::String text = hostParameterText (pedalBoard, index, usableHostValue (index, value));
                return maximumLength > 0 ? text.substring (0, maximumLength) : text;
            })
            .withValueFromStringFunction ([this, index] (const juce::String& text)
            {
                return hostParameterValue (pedalBoard, index, text, getHostValue (index));
            });

        auto* parameter = new juce::AudioParameterFloat (juce::ParameterID { id, 1 }, name,
                                                         juce::NormalisableRange<float> (0.0f, 1.0f),
                                                         hostDefaults[(size_t) index], texts);
        addParameter (parameter);
        hostParameters[(size_t) index] = parameter;
    }
}

void AmpSimAudioProcessor::initialiseStages()
{
    // The engines start on the initial table set; their linear tables would only be
    // replaced, so they are made only when the set cannot be loaded. Both engines share
    // the one loaded copy.
    for (auto& engine : engines)
    {
        engine.initControls();
        engine.prepare();
        if (! engine.loadModel (initialTableSet))
            engine.init();
    }

    delayStage.init();
    delayStage.applyDelays();
    delayStage.resetDelaySamples();
    outgoingDelayStage.init();

    // The resonator's feedback is set here once and kept for every cabinet.
    const Float4 feedback (0.38f, 0.38f, 0.57f, 0.57f);
    resonator.frequencies = Float4 (200.0f, 200.0f, 800.0f, 800.0f);
    resonator.feedbackSetting = feedback;
    resonator.line.feedback = feedback;
    resonator.outputGains = Float4 (1.0f);
    resonator.prepare();   // its line is new and silent
    cabinetFilters.highPass.reset();
    cabinetFilters.lowPass.reset();

    ambience.preEqFrequency.store (1000.0f);
    ambience.preEqQ.store (0.7f);
    ambience.preEqGainDb.store (0.0f);
    ambience.preEqType.store (SmoothedSimdBiquad::peak);
    ambience.preEqBypass.store (false);
    ambience.setPreDelayMsTarget (0.5f);
    ambience.setDecaySecondsTarget (3.3f);
    ambience.setDiffusionTarget (0.4f);
    ambience.setSpreadTarget (0.7f);
    ambience.setDampingHzTarget (8000.0f);
    ambience.setModRateHzTarget (2.0f);
    ambience.setModDepthTarget (0.2f);
    ambience.postEqFrequency.store (4000.0f);
    ambience.postEqQ.store (0.707f);
    ambience.postEqGainDb.store (0.0f);
    ambience.postEqType.store (SmoothedSimdBiquad::peak);
    ambience.postEqBypass.store (false);
    ambience.setEarlyLateMixTarget (0.5f);
    ambience.roomSize.store (0);
}

//==============================================================================
const juce::String AmpSimAudioProcessor::getName() const { return "QUELM"; }

// Any thread, while blocks run: the board's and the host's values it reads are atomics.
// Hosts are not told when it changes: neither VST 2.x nor VST3 has a notice for a new tail
// (a VST3 restart for it would make the host stop and restart processing), and the
// wrappers ask this function again on each of the host's requests.
double AmpSimAudioProcessor::getTailLengthSeconds() const
{
    ChainTailSettings settings;
    for (int slot = 0; slot < PedalBoard::numSlots; ++slot)
    {
        auto& s = settings.slots[slot];
        s.type = pedalBoard.getSelectedType (slot);
        s.bypassed = pedalBoard.getParameter (firstBypassParameter - firstBoardParameter + slot) > 0.5f;
        for (int knob = 0; knob < PedalBoard::knobsPerSlot; ++knob)
            s.knobs[knob] = pedalBoard.getParameter (slot * PedalBoard::knobsPerSlot + knob);
    }

    settings.ambienceMix = getHostValue (ambienceMixParameter);
    settings.ambienceDecaySeconds = ParameterSpec::denormalise (mainParameterSpecs[ambienceDecayParameter],
                                                                getHostValue (ambienceDecayParameter));
    settings.sampleRate = pedalBoard.getSampleRate();
    return chainTailSeconds (settings);
}
bool AmpSimAudioProcessor::acceptsMidi() const { return false; }
bool AmpSimAudioProcessor::producesMidi() const { return false; }

// createEditor lives with the editor (editor/main/CreateEditor.cpp).
bool AmpSimAudioProcessor::hasEditor() const { return true; }

int AmpSimAudioProcessor::getNumPrograms() { return 1; }
int AmpSimAudioProcessor::getCurrentProgram() { return 0; }
void AmpSimAudioProcessor::setCurrentProgram (int) {}
// The one program carries the plug-in's name: hosts that list programs show it, and
// VST3 validation requires every program to have a name.
const juce::String AmpSimAudioProcessor::getProgramName (int index) { return index == 0 ? getName() : juce::String(); }
void AmpSimAudioProcessor::changeProgramName (int, const juce::String&) {}

void AmpSimAudioProcessor::releaseResources() {}

namespace
{
    bool isStereoToMono (const juce::AudioProcessor::BusesLayout& layouts)
    {
        return layouts.getMainInputChannelSet().size() == 2 && layouts.getMainOutputChannelSet().size() == 1;
    }
}

bool AmpSimAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Every layout a host asks for is checked here first, also the one already in place,
    // which the framework then never passes on to applyBusLayouts: any other request than
    // stereo in and mono out ends the first-input-only play. (A check the framework makes
    // of its own accord may end it too; the blocks then read both inputs, as before.)
    if (! isStereoToMono (layouts))
        firstInputOnly.store (false, std::memory_order_relaxed);

    const juce::AudioChannelSet input = layouts.getMainInputChannelSet();
    const juce::AudioChannelSet output = layouts.getMainOutputChannelSet();

    if (input.size() == 1 && output.size() == 2)
        return true;

    // Answered yes but never applied (applyBusLayouts): see there.
    if (isStereoToMono (layouts))
        return true;

    if (input != output)
        return false;

    return input.size() == 1 || input.size() == 2;
}

bool AmpSimAudioProcessor::applyBusLayouts (const BusesLayout& layouts)
{
    // A host may ask for stereo in and mono out (a mono track that keeps its channel
    // count through the chain) and then go on feeding the two inputs and two outputs it
    // found when it created the plug-in, whatever the answer. Had the layout check said
    // no, the framework would have fallen back to mono in and out, which such a host
    // never feeds, and the track would go silent; so the check says yes, the buses stay
    // as they are and the host is told the request was not applied. The request tells that
    // only the first input is fed (the second is silent, or stale in an offline export):
    // the blocks play that input as the mono source until the host asks for another layout
    // (isBusesLayoutSupported).
    if (isStereoToMono (layouts))
    {
        firstInputOnly.store (true, std::memory_order_relaxed);
        return false;
    }

    const bool applied = AudioProcessor::applyBusLayouts (layouts);
    if (applied)
        firstInputOnly.store (false, std::memory_order_relaxed);
    return applied;
}

//==============================================================================
juce::AudioParameterFloat* AmpSimAudioProcessor::getHostParameter (int index) const noexcept
{
    return index >= 0 && index < numHostParameters ? hostParameters[(size_t) index] : nullptr;
}

float AmpSimAudioProcessor::getHostValue (int index) const noexcept
{
    if (index < 0 || index >= numHostParameters)
        return 0.0f;

    return usableHostValue (index, hostParameters[(size_t) index]->get());
}

float AmpSimAudioProcessor::usableHostValue (int index, float v) const noexcept
{
    if (v != v)
        return hostDefaults[(size_t) index];
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

//==============================================================================
void AmpSimAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const float sr = usableSampleRate (sampleRate);
    const bool nothingPlayed = freshStart;   // since construction or the last prepareToPlay

    scopeWriteIndex = 0;
    scopeBuffer.clear();

    // The equalisers start from silence with their engines.
    for (auto& equaliser : equalisers)
    {
        equaliser.sampleRate = sr;
        equaliser.init();
    }

    // A model load on another thread writes an engine too: wait for it to finish. The
    // spare engines' pages are brought in under the same hold (see bringInPages), since
    // touching a page rewrites its first byte and must not meet a load writing it.
    holdAmpLoader();
    for (int e = 0; e < numEngines; ++e)
    {
        engines[e].sampleRate = Float4 (sr);
        engines[e].prepare();
        touchPages (&engines[e], sizeof (AmpEngine));
        touchPages (&equalisers[e], sizeof (EQProcessor));
    }
    releaseAmpLoader();

    // The engines start from silence: a change of sound in progress ends here, and what
    // both of its sounds shared takes the incoming sound's settings.
    releaseEngine (fadingEngine);
    fadingEngine = noEngine;
    changeLeft = 0;
    applySharedControls();
    fadeLength = Crossfade::lengthAt (sr);
    leadLength = Crossfade::leadAt (sr);
    silenceFrames = std::max (1, (int) (sr * 0.005f));
    silentFrames = 0;
    freshStart = true;

    // No block runs now: a cabinet and an ambience character handed over since the last
    // block go in first.
    applyLatestCabinet();

    delayStage.sampleRate = Float4 (sr);
    delayStage.refresh();

    // A new rate rebuilds the reverb's lines empty, and its units start over; at the same
    // rate the tail rings on in the units it has.
    if (! ambience.isPrepared() || ambience.sampleRate != sr)
        reverbUnits = 1.0f;
    ambience.prepare (sr);

    // A resonator nothing has played through since it was last silenced is silent still:
    // clearing its line would only bring in pages that no block has needed yet.
    resonator.sampleRate = Float4 (sr);
    resonator.prepare();
    if (! nothingPlayed)
        resonator.reset();

    cabinetFilters.sampleRate = Float4 (sr);
    cabinetFilters.refresh();

    gainSmoother.snap (ampGainFromKnob (getHostValue (ampGainParameter)));
    outputSmoother.snap (ampOutputFromKnob (getHostValue (ampOutputParameter)));
    boostSmoother.snap (getHostValue (ampBoostParameter) * 2.0f);
    mixSmoother.snap (getHostValue (ambienceMixParameter));
    widthSmoother.snap (getHostValue (cabinetStereoParameter));

    pedalBoard.prepare (sr);

    // At low host rates a corner above half the rate would make the filter unstable.
    const Float4 rate (sr);
    const auto corner = [rate] (float hz) { return limitDesignFrequency (Float4 (hz), rate); };
    const auto gain = [] (float db) { return Float4 (std::pow (10.0f, db / 20.0f)); };
    driveFilters[0].setCoefficients (BiquadCoefficients::makePeak (rate, corner (690.0f), Float4 (0.54f), gain (-3.5f)));
    driveFilters[1].setCoefficients (BiquadCoefficients::makePeak (rate, corner (2450.0f), Float4 (1.2f), gain (-4.5f)));
    driveFilters[2].setCoefficients (BiquadCoefficients::makeHighShelf (rate, corner (6400.0f), Float4 (2.0f), gain (-9.5f)));
    for (auto& filter : driveFilters)
        filter.reset();

    bringInPages (maximumExpectedSamplesPerBlock);
}

void AmpSimAudioProcessor::bringInPages (int maximumExpectedSamplesPerBlock) noexcept
{
    // Memory fresh from the system costs a page fault where it is first used. What a block
    // of the announced length and the first change of sound write at once (the buffers of
    // the outgoing path here; the spare engines where prepareToPlay holds the loader) is
    // brought in off the audio thread; the lines that blocks walk a little further each
    // time come in as they go.
    const auto frames = (std::size_t) std::clamp (maximumExpectedSamplesPerBlock, 1, maxChunkFrames);
    const std::size_t changeFrames = std::min (frames, (std::size_t) Crossfade::maxFrames);
    touchPages (frameBuffer.get(), sizeof (Float4) * frames);
    touchPages (engineOutputFrames.get(), sizeof (Float4) * AmpEngine::framesPerSample * frames);
    touchPages (fadeBands.get(), sizeof (Float4) * AmpEngine::framesPerSample * changeFrames);
    touchPages (fadeGains.get(), sizeof (float) * changeFrames);
    for (int c = 0; c < 2; ++c)
    {
        touchPages (dryBuffers[c].get(), sizeof (float) * frames);
        touchPages (wetBuffers[c].get(), sizeof (float) * frames);
        touchPages (fadeInput[c].get(), sizeof (float) * changeFrames);
        touchPages (fadeDry[c].get(), sizeof (float) * changeFrames);
    }
}

} // namespace quelm
