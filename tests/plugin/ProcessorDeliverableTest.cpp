// The amplifier processor inside the built deliverables: its 40 parameters, its
// 200-byte state through each format wrapper, and sound from a full pedal board.

#include "DeliverableTestSupport.h"

#include "engine/processor/StateStream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace quelm::test;

struct Format
{
    const char* label;
    const char* path;
};

const Format formats[] = {
    { "VST3", QUELM_TEST_VST3_BUNDLE },
    { "VST2", QUELM_TEST_VST2_BINARY },
};

/** A 200-byte processor state: distinct values, models, pedal types, preset fields. */
juce::MemoryBlock makeState (const int (&pedalTypes)[4])
{
    juce::MemoryBlock state;
    quelm::StateWriter<juce::MemoryBlock> out (state);
    for (int i = 0; i < 40; ++i)
        out.writeFloat (i < 12 ? 0.05f + 0.075f * (float) i : (i < 36 ? 0.5f : 0.0f));
    for (int v : { 13, 8, 4 })
        out.writeInt32 (v);
    for (int t : pedalTypes)
        out.writeInt32 (t);
    for (int v : { 9, 6, 1 })
        out.writeInt32 (v);
    return state;
}

using ProcessorDeliverable = LoadedDeliverableTest<Format>;

TEST_P (ProcessorDeliverable, ExposesFortyNamedParametersAtTheInitialPreset)
{
    const auto parameters = processorParameters (plugin());
    ASSERT_EQ (parameters.size(), 40);

    const std::pair<int, const char*> names[] = { { 0, "Amp Gain" }, { 3, "Ambience Decay" }, { 11, "Bypass" },
                                                  { 12, "Slot 1 param 1" }, { 35, "Slot 4 param 6" },
                                                  { 36, "Slot 1 bypass" }, { 39, "Slot 4 bypass" } };
    for (auto [index, name] : names)
        EXPECT_EQ (parameters[index]->getName (64), juce::String (name)) << index;

    const float initial[12] = { 0.494f, 0.566f, 0.0f, 0.154f, 0.333f, 0.424f, 0.412f, 0.548f, 0.388f, 1.0f, 0.496f, 0.0f };
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR (parameters[i]->getValue(), initial[i], 1.0e-6f) << i;

    // VST2 has no parameter defaults; VST3 carries them.
    if (quelm::host::formatOf (plugin()) == quelm::host::PluginFormat::vst3)
    {
        EXPECT_NEAR (parameters[3]->getDefaultValue(), 0.5f / 0.9f, 1.0e-6f);
    }
}

TEST_P (ProcessorDeliverable, StateWithModelsPedalsAndPresetComesBackWhole)
{
    const int pedals[4] = { 1, 0, 12, 14 };
    const auto state = makeState (pedals);
    quelm::host::writeProcessorState (plugin(), state);

    const auto parameters = processorParameters (plugin());
    EXPECT_NEAR (parameters[5]->getValue(), 0.05f + 0.075f * 5.0f, 1.0e-6f);
    EXPECT_NEAR (parameters[20]->getValue(), 0.5f, 1.0e-6f);

    // Every field, models, pedal types and preset selection included, reads back as written.
    EXPECT_EQ (quelm::host::readProcessorState (plugin()), state);
}

TEST_P (ProcessorDeliverable, PlaysThroughAFullPedalBoard)
{
    const int pedals[4] = { 5, 4, 14, 12 };
    quelm::host::writeProcessorState (plugin(), makeState (pedals));
    plugin().prepareToPlay (hostSampleRate, hostBlockSize);

    juce::AudioBuffer<float> buffer (2, hostBlockSize);
    juce::MidiBuffer midi;
    double energy = 0.0;
    bool finite = true;

    for (int block = 0; block < 100; ++block)
    {
        fillSine (buffer, 2, block * hostBlockSize, 0.2f, 110.0f, 55.0f);
        plugin().processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < hostBlockSize; ++i)
            {
                const float s = buffer.getSample (c, i);
                finite = finite && std::isfinite (s);
                energy += (double) s * s;
            }
    }

    EXPECT_TRUE (finite);
    EXPECT_GT (energy, 1.0e-3);
    plugin().releaseResources();
}

TEST_P (ProcessorDeliverable, HostShowsAndReadsValueTexts)
{
    const int pedals[4] = { 11, 0, 0, 0 };   // a distortion in slot 1
    quelm::host::writeProcessorState (plugin(), makeState (pedals));

    auto parameters = processorParameters (plugin());
    auto* low = parameters[5];               // Amp LOW Gain
    auto* tone = parameters[13];             // slot 1, knob 2: the distortion's tone
    auto* bypass = parameters[36];

    // What the host shows for each parameter's current value.
    const auto shownAt = [] (juce::AudioProcessorParameter* parameter, float value)
    {
        parameter->setValueNotifyingHost (value);
        return parameter->getCurrentValueAsText();
    };
    EXPECT_EQ (shownAt (low, 0.424f), juce::String ("-3.65 dB"));
    EXPECT_EQ (shownAt (tone, 0.0f), juce::String ("1.00 kHz"));
    EXPECT_EQ (shownAt (bypass, 1.0f), juce::String ("On"));

    // VST2 hosts type into a text the plug-in reads only through its own display;
    // VST3 hosts hand typed text to the plug-in.
    if (quelm::host::formatOf (plugin()) == quelm::host::PluginFormat::vst3)
    {
        EXPECT_EQ (low->getText (low->getValueForText (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92" "3.6 dB"))), 64),
                   juce::String ("-3.60 dB"));
        EXPECT_EQ (tone->getText (tone->getValueForText ("1.2 kHz"), 64), juce::String ("1.20 kHz"));
    }
}

INSTANTIATE_TEST_SUITE_P (Deliverables, ProcessorDeliverable, testing::ValuesIn (formats), LabelName());

} // namespace
