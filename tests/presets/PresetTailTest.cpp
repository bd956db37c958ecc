// The tail the plug-in reports against the ring its loudest-ringing factory presets make:
// a full-scale note, then silence until the output has stayed below -100 dBFS for a second.
// The ring must end within the tail, or a host that stops processing after the tail cuts it.

#include "PresetLevels.h"
#include "ReferenceSignals.h"

#include "engine/processor/AmpSimAudioProcessor.h"
#include "engine/processor/FactoryPresetTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace quelm::presets
{
namespace
{

constexpr float quiet = 1.0e-5f;   // -100 dBFS
constexpr int blockSize = 512;

struct TailCase
{
    const char* label;
    int category, index;
    const char* name;
};

void PrintTo (const TailCase& c, std::ostream* out) { *out << c.label; }

// The longest rings of the library (delay and reverb pedals into the largest ambience), a
// delay alone, a reverb pedal alone, and the ambience alone.
const TailCase tailCases[] = {
    { "Space", 6, 13, "Space" },
    { "EnourmousPads", 3, 7, "Enourmous Pads" },
    { "IcyCaves", 6, 8, "Icy Caves" },
    { "OverdrivenEchoes", 6, 10, "Overdriven Echoes" },
    { "DistortedReverb", 6, 5, "Distorted Reverb" },
    { "Vintage2", 0, 12, "Vintage 2" },
};

class PresetTail : public testing::TestWithParam<TailCase>
{
};

TEST_P (PresetTail, TheRingEndsWithinTheReportedTail)
{
    const auto& c = GetParam();
    ASSERT_STREQ (presetDisplayNames[c.category][c.index], c.name);

    auto processor = std::make_unique<AmpSimAudioProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (processor->setBusesLayout (layout));
    processor->setRateAndBufferSizeDetails (levelSampleRate, blockSize);
    processor->prepareToPlay (levelSampleRate, blockSize);
    ASSERT_TRUE (processor->loadFactoryPreset (c.category, c.index));

    const double tail = processor->getTailLengthSeconds();
    const auto rate = (std::size_t) levelSampleRate;

    // A second of the category's instrument, peaking at full scale, after the preset has
    // settled in a quarter second of silence.
    auto note = referenceSignalAtPeak (instrumentOfCategory (c.category), levelSampleRate, 0.0);
    note.resize (rate);
    const std::size_t settle = rate / 4, noteEnd = settle + note.size();
    const std::size_t limit = noteEnd + (std::size_t) ((tail + 2.0) * levelSampleRate);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    std::size_t lastLoud = noteEnd;
    std::size_t start = 0;
    for (; start < limit && start < lastLoud + rate; start += blockSize)
    {
        fillFromSignal (block.getWritePointer (0), block.getWritePointer (1), blockSize, start, settle, note);
        processor->processBlock (block, midi);

        for (int i = 0; i < blockSize; ++i)
            if (std::abs (block.getSample (0, i)) > quiet || std::abs (block.getSample (1, i)) > quiet)
                lastLoud = std::max (lastLoud, start + (std::size_t) i + 1);
    }

    const double ring = (double) (lastLoud - noteEnd) / levelSampleRate;
    EXPECT_LT (start, limit) << "still ringing " << tail + 2.0 << " s after the note";
    EXPECT_LE (ring, tail);
}

INSTANTIATE_TEST_SUITE_P (LoudestRings, PresetTail, testing::ValuesIn (tailCases),
                          [] (const testing::TestParamInfo<TailCase>& info) { return std::string (info.param.label); });

} // namespace
} // namespace quelm::presets
