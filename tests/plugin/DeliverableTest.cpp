// Loads the built deliverables, QUELM.vst3 and QUELM.so, through JUCE's own
// plug-in hosting, as a host does, and checks what a host sees through each
// format wrapper.

#include "DeliverableTestSupport.h"

#include <pluginterfaces/vst2.x/aeffectx.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using quelm::host::PluginFormat;
using namespace quelm::test;

struct Deliverable
{
    const char* label;
    const char* path;
    PluginFormat format;
    const char* version;    // as JUCE's host reads it through the format
    const char* category;
};

void PrintTo (const Deliverable& deliverable, std::ostream* out)
{
    *out << deliverable.label;
}

const Deliverable deliverables[] = {
    { "VST3", QUELM_TEST_VST3_BUNDLE, PluginFormat::vst3, "1.0.0", "Fx" },
    // VST2 reports the version as a decimal number; JUCE's host reads 1000
    // as four parts.
    { "VST2", QUELM_TEST_VST2_BINARY, PluginFormat::vst2, "1.0.0.0", "Effect" },
};

// A layout without an input bus is not here: JUCE's VST3 wrapper answers a
// host that switches the input bus off by feeding the processor silence in
// its current layout, so only the processor's own tests can see it refused.
struct LayoutCase
{
    const char* label;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool accepted;
};

const LayoutCase layoutCases[] = {
    { "mono to mono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
    { "mono to stereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), true },
    { "stereo to stereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
    { "stereo to mono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
    { "LCR to LCR", juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::createLCR(), false },
};

juce::AudioProcessor::BusesLayout makeLayout (const LayoutCase& layout)
{
    juce::AudioProcessor::BusesLayout result;
    result.inputBuses.add (layout.input);
    result.outputBuses.add (layout.output);
    return result;
}

// The VST2 interface of a hosted VST2 plug-in.
AEffect* vst2Effect (juce::AudioPluginInstance& plugin)
{
    struct Finder : juce::ExtensionsVisitor
    {
        void visitVSTClient (const VSTClient& client) override { effect = client.getAEffectPtr(); }
        AEffect* effect = nullptr;
    };

    Finder finder;
    plugin.getExtensions (finder);
    return finder.effect;
}

// VST2 carries one speaker arrangement per direction. JUCE's VST2 host only
// compares channel counts, so the layouts go to the plug-in itself through
// effSetSpeakerArrangement. Anything but mono and stereo is sent as a
// user-defined arrangement with its channel count.
struct Vst2Arrangement
{
    explicit Vst2Arrangement (const juce::AudioChannelSet& channels)
    {
        arrangement.numChannels = channels.size();
        if (channels.isDisabled())
            arrangement.type = kSpeakerArrEmpty;
        else if (channels == juce::AudioChannelSet::mono())
            arrangement.type = kSpeakerArrMono;
        else if (channels == juce::AudioChannelSet::stereo())
            arrangement.type = kSpeakerArrStereo;
        else
            arrangement.type = kSpeakerArrUserDefined;

        if (channels == juce::AudioChannelSet::stereo())
        {
            arrangement.speakers[0].type = kSpeakerL;
            arrangement.speakers[1].type = kSpeakerR;
        }
    }

    VstSpeakerArrangement arrangement {};
};

// The names of the VST3 plug-in's program list, read through its IUnitInfo as a host
// that lists programs does: the list of the root unit, then each program's name.
std::vector<juce::String> vst3ProgramNames (juce::AudioPluginInstance& plugin)
{
    auto* component = vst3Component (plugin);

    std::vector<juce::String> names;
    Steinberg::Vst::IUnitInfo* units = nullptr;
    if (component == nullptr
        || component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units) != Steinberg::kResultOk)
        return names;

    Steinberg::Vst::UnitInfo root {};
    Steinberg::Vst::ProgramListInfo list {};
    if (units->getUnitInfo (0, root) == Steinberg::kResultTrue && units->getProgramListCount() == 1
        && units->getProgramListInfo (0, list) == Steinberg::kResultTrue && list.id == root.programListId)
    {
        for (Steinberg::int32 i = 0; i < list.programCount; ++i)
        {
            Steinberg::Vst::String128 name {};
            if (units->getProgramName (list.id, i, name) == Steinberg::kResultTrue)
                names.push_back (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
        }
    }

    units->release();
    return names;
}

bool vst2AcceptsLayout (juce::AudioPluginInstance& plugin, const LayoutCase& layout)
{
    auto* effect = vst2Effect (plugin);
    Vst2Arrangement in (layout.input);
    Vst2Arrangement out (layout.output);
    const auto accepted = effect->dispatcher (effect, effSetSpeakerArrangement, 0,
                                              reinterpret_cast<t_fstPtrInt> (&in.arrangement),
                                              &out.arrangement, 0.0f);

    Vst2Arrangement stereo (juce::AudioChannelSet::stereo());
    effect->dispatcher (effect, effSetSpeakerArrangement, 0,
                        reinterpret_cast<t_fstPtrInt> (&stereo.arrangement), &stereo.arrangement, 0.0f);
    return accepted != 0;
}

struct PinCase
{
    int opcode;
    int index;
    const char* label;
};

const PinCase pinCases[] = {
    { effGetInputProperties, 0, "Input L" },
    { effGetInputProperties, 1, "Input R" },
    { effGetOutputProperties, 0, "Output L" },
    { effGetOutputProperties, 1, "Output R" },
};

class DeliverableTest : public LoadedDeliverableTest<Deliverable>
{
protected:
    // Gives every parameter a value of its own, on one of its steps when it
    // has steps, and returns the values set.
    std::vector<float> setDistinctParameterValues (float offset)
    {
        std::vector<float> values;
        const auto& parameters = plugin().getParameters();
        for (int i = 0; i < parameters.size(); ++i)
        {
            float value = std::fmod (offset + 0.37f * static_cast<float> (i + 1), 1.0f);
            const int steps = parameters[i]->isBoolean() ? 2 : parameters[i]->getNumSteps();
            if (parameters[i]->isBoolean() || parameters[i]->isDiscrete())
                value = std::round (value * static_cast<float> (steps - 1)) / static_cast<float> (steps - 1);

            parameters[i]->setValueNotifyingHost (value);
            values.push_back (value);
        }
        return values;
    }

    void expectParameterValues (const std::vector<float>& expected)
    {
        const auto& parameters = plugin().getParameters();
        ASSERT_EQ (static_cast<size_t> (parameters.size()), expected.size());
        for (int i = 0; i < parameters.size(); ++i)
            EXPECT_NEAR (parameters[i]->getValue(), expected[static_cast<size_t> (i)], 1.0e-6f)
                << "parameter " << i << " " << parameters[i]->getName (64);
    }
};

TEST_P (DeliverableTest, ReportsItsIdentity)
{
    const auto& expected = GetParam();
    const auto& description = loaded.description;

    EXPECT_EQ (quelm::host::formatOf (plugin()), expected.format);
    EXPECT_EQ (description.name, "QUELM");
    EXPECT_EQ (plugin().getName(), "QUELM");
    EXPECT_EQ (description.manufacturerName, "Vellatorn");
    EXPECT_EQ (description.version, expected.version);
    EXPECT_EQ (description.category, expected.category);
    EXPECT_FALSE (description.isInstrument);
    EXPECT_FALSE (plugin().acceptsMidi());
    EXPECT_FALSE (plugin().producesMidi());
    EXPECT_EQ (plugin().getLatencySamples(), 0);
    // The amplifier and cabinet ring on after the input ends, the ambience and pedals longer.
    EXPECT_GT (plugin().getTailLengthSeconds(), 0.0);

    if (expected.format == PluginFormat::vst2)
    {
        const auto* effect = vst2Effect (plugin());
        ASSERT_NE (effect, nullptr);
        EXPECT_EQ (effect->uniqueID, static_cast<int> (juce::ByteOrder::bigEndianInt ("Wq4r")));
        EXPECT_EQ (effect->flags & effFlagsIsSynth, 0);
        EXPECT_EQ (effect->numInputs, 2);
        EXPECT_EQ (effect->numOutputs, 2);
    }
}

TEST_P (DeliverableTest, NamesItsOneProgram)
{
    if (GetParam().format == PluginFormat::vst3)
    {
        // JUCE's host lists VST3 programs only behind a program-change parameter, which
        // a plug-in with one program has not: ask the plug-in's unit information.
        EXPECT_EQ (vst3ProgramNames (plugin()), std::vector<juce::String> { "QUELM" });
    }
    else
    {
        EXPECT_EQ (plugin().getNumPrograms(), 1);
        EXPECT_EQ (plugin().getCurrentProgram(), 0);
        EXPECT_EQ (plugin().getProgramName (0), "QUELM");

        // JUCE's host asks for the current program's name; hosts also ask by index.
        auto* effect = vst2Effect (plugin());
        char name[264] = {};
        ASSERT_EQ (effect->dispatcher (effect, effGetProgramNameIndexed, 0, -1, name, 0.0f), 1);
        EXPECT_STREQ (name, "QUELM");
    }
}

TEST_P (DeliverableTest, Vst2PinPropertiesStayInsideTheHostsStruct)
{
    if (GetParam().format != PluginFormat::vst2)
        GTEST_SKIP() << "pin properties are VST2's";

    auto* effect = vst2Effect (plugin());
    ASSERT_NE (effect, nullptr);

    for (const auto& pin : pinCases)
    {
        SCOPED_TRACE (pin.label);

        // Sized exactly as hosts allocate it: a write past it is a finding under
        // AddressSanitizer.
        VstPinProperties properties;
        ASSERT_EQ (effect->dispatcher (effect, pin.opcode, pin.index, 0, &properties, 0.0f), 1);
        EXPECT_STREQ (properties.label, pin.label);
        EXPECT_EQ (std::string (properties.shortLabel, strnlen (properties.shortLabel, sizeof properties.shortLabel)),
                   std::string (pin.label).substr (0, sizeof properties.shortLabel));

        // And with bytes behind it that must stay as they were, for builds without it.
        struct
        {
            VstPinProperties properties;
            unsigned char after[32];
        } guarded;
        std::memset (&guarded, 0x5a, sizeof guarded);
        ASSERT_EQ (effect->dispatcher (effect, pin.opcode, pin.index, 0, &guarded.properties, 0.0f), 1);
        for (unsigned char byte : guarded.after)
            ASSERT_EQ (byte, 0x5a);
    }
}

TEST_P (DeliverableTest, AcceptsOnlyMonoAndStereoLayouts)
{
    for (const auto& layout : layoutCases)
    {
        const bool accepted = GetParam().format == PluginFormat::vst2
                                  ? vst2AcceptsLayout (plugin(), layout)
                                  : plugin().checkBusesLayoutSupported (makeLayout (layout));
        EXPECT_EQ (accepted, layout.accepted) << layout.label;
    }
}

TEST_P (DeliverableTest, ProcessesEveryAcceptedLayout)
{
    for (const auto& layout : layoutCases)
    {
        if (! layout.accepted)
            continue;

        SCOPED_TRACE (layout.label);
        ASSERT_TRUE (plugin().setBusesLayout (makeLayout (layout)));
        plugin().prepareToPlay (hostSampleRate, hostBlockSize);

        const int inputs = plugin().getTotalNumInputChannels();
        const int outputs = plugin().getTotalNumOutputChannels();
        EXPECT_EQ (inputs, layout.input.size());
        EXPECT_EQ (outputs, layout.output.size());

        juce::AudioBuffer<float> buffer (std::max (inputs, outputs), hostBlockSize);
        juce::MidiBuffer midi;

        // A few blocks of a 220 Hz tone at -12 dBFS.
        for (int block = 0; block < 4; ++block)
        {
            buffer.clear();
            fillSine (buffer, inputs, block * hostBlockSize, 0.25f, 220.0f);
            plugin().processBlock (buffer, midi);
        }

        for (int channel = 0; channel < outputs; ++channel)
        {
            double energy = 0.0;
            bool finite = true;
            for (int i = 0; i < hostBlockSize; ++i)
            {
                const float sample = buffer.getSample (channel, i);
                finite = finite && std::isfinite (sample);
                energy += static_cast<double> (sample) * sample;
            }
            EXPECT_TRUE (finite) << "output channel " << channel;
            EXPECT_GT (energy, 0.0) << "output channel " << channel;
        }

        plugin().releaseResources();
    }
}

TEST_P (DeliverableTest, HostStateRestoresEveryParameter)
{
    const auto saved = setDistinctParameterValues (0.1f);

    juce::MemoryBlock state;
    plugin().getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    setDistinctParameterValues (0.6f);
    plugin().setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    expectParameterValues (saved);
}

TEST_P (DeliverableTest, ProcessorStatePassesThroughTheFormat)
{
    const auto saved = setDistinctParameterValues (0.2f);

    const auto state = quelm::host::readProcessorState (plugin());
    ASSERT_GT (state.getSize(), 0u);

    setDistinctParameterValues (0.7f);
    quelm::host::writeProcessorState (plugin(), state);

    // A format wrapper's own bypass parameter lives outside the processor's
    // state: compare the processor's parameters only.
    const auto& parameters = plugin().getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        if (parameters[i] == plugin().getBypassParameter())
            continue;
        EXPECT_NEAR (parameters[i]->getValue(), saved[static_cast<size_t> (i)], 1.0e-6f)
            << "parameter " << i << " " << parameters[i]->getName (64);
    }

    // The processor's state comes back byte for byte.
    EXPECT_EQ (quelm::host::readProcessorState (plugin()), state);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, DeliverableTest, testing::ValuesIn (deliverables), LabelName());

} // namespace
