// writeState and restoreState: the 200-byte layout, the earlier layouts read by
// size, and factory presets.

#include "ProcessorTestSupport.h"

#include "engine/processor/StateStream.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>

namespace quelm::test
{
namespace
{

/** Builds a blob word by word. */
struct Blob
{
    // Raw bytes in the order they were appended, ready to pass to restoreState.
    std::vector<std::uint8_t> bytes;

    // Appends w low byte first, so 0x0105 becomes 05 01 00 00. Returning *this lets calls chain.
    Blob& word (std::uint32_t w)
    {
        for (int b = 0; b < 4; ++b)
            bytes.push_back ((std::uint8_t) (w >> (8 * b)));
        return *this;
    }

    // memcpy keeps the exact bit pattern of the float, NaN and -0.0 included.
    Blob& f (float value)
    {
        std::uint32_t w;
        std::memcpy (&w, &value, 4);
        return word (w);
    }

    // The cast keeps the two's-complement bits, so -7 is stored as 0xFFFFFFF9.
    Blob& i (std::int32_t value) { return word ((std::uint32_t) value); }
};

/** A distinct stored value for parameter slot k of a blob. */
float storedValue (int k) { return 0.01f + 0.02f * (float) k; }

// Gives each test a freshly prepared processor.
class StateTest : public ::testing::Test
{
protected:
    std::unique_ptr<AmpSimAudioProcessor> processor = makePreparedProcessor();

    /** Sets every host value to something recognisable, different from any blob value. */
    void markAllValues()
    {
        for (int i = 0; i < numHostParameters; ++i)
            setHostValue (*processor, i, 0.999f);
    }

    // The current normalised value of host parameter index.
    float value (int index) const { return processor->getHostParameter (index)->get(); }
};

// The layout is 40 floats in parameter order, then ten int32s: amplifier, cabinet, ambience, four
// slot types, category, index and modified. That is 160 + 40 = 200 bytes, and the reader must be
// used up at the end.
TEST_F (StateTest, WritesTwoHundredLittleEndianBytes)
{
    setHostValue (*processor, 5, 0.75f);
    processor->setAmpModel (7);
    processor->setCabinet (9);
    processor->setAmbienceCharacter (5);
    processor->pedalBoard.setPedalType (1, 8);
    processor->setPresetSelection ({ 3, 12, true });

    juce::MemoryBlock state;
    // The two leading bytes have to survive, which shows that the state is appended rather than
    // replacing the block. Reading starts 2 bytes in.
    state.append ("xy", 2);   // writeState appends
    processor->getStateInformation (state);
    ASSERT_EQ (state.getSize(), 202u);

    StateReader in (static_cast<const char*> (state.getData()) + 2, 200);
    for (int i = 0; i < numHostParameters; ++i)
        EXPECT_EQ (in.readFloat(), value (i)) << i;
    EXPECT_EQ (in.readInt32(), 7);
    EXPECT_EQ (in.readInt32(), 9);
    EXPECT_EQ (in.readInt32(), 5);
    // Slots 0, 2 and 3 keep type 0. Only slot 1 was set, to 8.
    EXPECT_EQ (in.readInt32(), 0);
    EXPECT_EQ (in.readInt32(), 8);
    EXPECT_EQ (in.readInt32(), 0);
    EXPECT_EQ (in.readInt32(), 0);
    EXPECT_EQ (in.readInt32(), 3);
    EXPECT_EQ (in.readInt32(), 12);
    // A true modified mark is stored as 1.
    EXPECT_EQ (in.readInt32(), 1);
    EXPECT_TRUE (in.isExhausted());
}

TEST_F (StateTest, RoundTripsEverythingIntoAnotherInstance)
{
    for (int i = 0; i < numHostParameters; ++i)
        setHostValue (*processor, i, storedValue (i));
    processor->setAmpModel (13);
    processor->setCabinet (8);
    processor->setAmbienceCharacter (4);
    processor->pedalBoard.setPedalType (0, 1);
    processor->pedalBoard.setPedalType (2, 12);
    processor->pedalBoard.setPedalType (3, 14);
    processor->setPresetSelection ({ 9, 6, true });

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    auto other = makePreparedProcessor();
    other->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < numHostParameters; ++i)
        EXPECT_EQ (other->getHostParameter (i)->get(), storedValue (i)) << i;
    EXPECT_EQ (other->getAmpModel(), 13);
    // The restored model 13 also leaves driveChannel set in the other instance.
    EXPECT_TRUE (other->driveChannel.load());
    EXPECT_EQ (other->getCabinet(), 8);
    EXPECT_EQ (other->getAmbienceCharacter(), 4);
    EXPECT_EQ (other->pedalBoard.getSelectedType (0), 1);
    EXPECT_EQ (other->pedalBoard.getSelectedType (1), 0);
    EXPECT_EQ (other->pedalBoard.getSelectedType (2), 12);
    EXPECT_EQ (other->pedalBoard.getSelectedType (3), 14);
    EXPECT_EQ (other->getPresetSelection().category, 9);
    EXPECT_EQ (other->getPresetSelection().index, 6);
    EXPECT_TRUE (other->getPresetSelection().modified);

    // The restored knob values reach the restored pedals at the next block.
    runBlocks (*other, 1);
    // Board parameter 0 holds host value 12 and board parameter 12 holds host value 24, so board
    // parameter p is fed by host parameter 12 + p once a block has run.
    EXPECT_EQ (other->pedalBoard.getParameter (0), storedValue (12));
    EXPECT_EQ (other->pedalBoard.getParameter (12), storedValue (24));

    juce::MemoryBlock again;
    other->getStateInformation (again);
    // Saving the restored instance must give back the same bytes.
    EXPECT_EQ (again, state);
}

/** What each size rule reads: which parameter each stored float lands in. */
struct SizeCase
{
    const char* label;
    int size;
    bool isPreset;
    // When this is 1, the blob holds one float fewer and every later float moves up one parameter.
    int skippedPresence;   // 1 when parameter 8 is set to 0 without reading
    int skippedBoost;      // 1 when parameter 9 is set to 0.2 without reading
};

// Runs the fixture once for each SizeCase below.
class StateSizes : public StateTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P (StateSizes, ReadEveryFieldFromWhereItsLayoutPutsIt)
{
    const SizeCase& c = GetParam();
    // The number of floats stored in this layout. For "preset 180" it is 40 - 1 - 1 = 38 floats,
    // which with the 28 model and type bytes fills all 180 bytes.
    const int floats = 40 - c.skippedPresence - c.skippedBoost;

    Blob blob;
    for (int k = 0; k < floats; ++k)
        blob.f (storedValue (k));
    blob.i (5).i (3).i (1);          // amplifier, cabinet, ambience
    blob.i (2).i (9).i (0).i (11);   // slot types
    blob.i (4).i (7).i (1);          // category, index, modified
    // Cuts the full blob down to the case size, which drops the tail words. "host 192" stores 39
    // floats plus 40 bytes, 196 in all, so cutting to 192 removes the modified word.
    blob.bytes.resize ((size_t) c.size);

    // Any parameter the restore does not touch would keep 0.999, which no stored value equals.
    markAllValues();
    // A known selection, so the test can see whether the restore changed it.
    processor->setPresetSelection ({ 1, 1, false });
    processor->restoreState (blob.bytes.data(), c.size, c.isPreset);

    // k walks the stored floats in order. A parameter set without reading uses none, so the floats
    // after it shift by one.
    int k = 0;
    for (int i = 0; i < numHostParameters; ++i)
    {
        if (i == ampPresenceParameter && c.skippedPresence)
            EXPECT_EQ (value (i), 0.0f) << c.label;
        else if (i == ampBoostParameter && c.skippedBoost)
            EXPECT_EQ (value (i), 0.2f) << c.label;
        else
            EXPECT_EQ (value (i), storedValue (k++)) << c.label << " parameter " << i;
    }

    EXPECT_EQ (processor->getAmpModel(), 5);
    EXPECT_EQ (processor->getCabinet(), 3);
    EXPECT_EQ (processor->getAmbienceCharacter(), 1);
    const int types[4] = { 2, 9, 0, 11 };
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (processor->pedalBoard.getSelectedType (slot), types[slot]) << c.label;

    // The bytes left after the floats and the seven model and type words. For "host 192": 192 -
    // 156 - 28 = 8, so the category and index are read and the missing modified word reads as
    // false.
    const int presetBytes = c.size - 4 * floats - 28;
    if (presetBytes <= 0)
    {
        // A preset leaves the selection to its caller.
        EXPECT_EQ (processor->getPresetSelection().category, 1) << c.label;
        EXPECT_EQ (processor->getPresetSelection().index, 1) << c.label;
        EXPECT_FALSE (processor->getPresetSelection().modified) << c.label;
    }
    else
    {
        EXPECT_EQ (processor->getPresetSelection().category, 4) << c.label;
        // With only 4 bytes left, just the category would be read and the index would fall back to
        // 0.
        EXPECT_EQ (processor->getPresetSelection().index, presetBytes >= 8 ? 7 : 0) << c.label;
        EXPECT_EQ (processor->getPresetSelection().modified, presetBytes >= 12) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P (Processor, StateSizes, ::testing::Values (
    SizeCase { "host 200", 200, false, 0, 0 },
    SizeCase { "host 196", 196, false, 1, 0 },
    SizeCase { "host 192", 192, false, 1, 0 },
    SizeCase { "preset 188", 188, true, 0, 0 },
    SizeCase { "preset 184", 184, true, 0, 1 },
    SizeCase { "preset 180", 180, true, 1, 1 }),
    [] (const ::testing::TestParamInfo<SizeCase>& info)
    {
        // Builds names such as "HostState196" or "Preset184".
        return std::string (info.param.isPreset ? "Preset" : "HostState") + std::to_string (info.param.size);
    });

// On a processor that has never been prepared, a 188-byte preset puts its knob values into the
// pedals at once, with no block run. Floats 12 and up are 0.25, and the slots are types 1, 0, 0
// and 7.
TEST (State, BeforeTheHostPreparesTheKnobValuesGoStraightIntoThePedals)
{
    AmpSimAudioProcessor processor;
    Blob blob;
    for (int k = 0; k < 40; ++k)
        blob.f (k >= 12 ? 0.25f : 0.5f);
    blob.i (2).i (6).i (2).i (1).i (0).i (0).i (7);

    processor.restoreState (blob.bytes.data(), (int) blob.bytes.size(), true);
    EXPECT_EQ (processor.pedalBoard.getParameter (0), 0.25f);    // delay time
    EXPECT_EQ (processor.pedalBoard.getParameter (18), 0.25f);   // tremolo depth
}

TEST (State, ARestoreThatMeetsTheFirstBlocksPreparesNoPedalThatPlays)
{
    // Restores of two states with different pedals run on a host thread from before
    // prepareToPlay on, while the first blocks play (ThreadSanitizer sees any pedal written
    // on both threads). The sound stays finite and the last restore is what plays.
    const auto stateWith = [] (std::int32_t a, std::int32_t b, float knob)
    {
        // A 200-byte host state whose 24 board knobs (floats 12 to 35) are all set to knob, with
        // slot types a, b, 7 and 9 and selection 0, 0, not modified.
        Blob blob;
        for (int k = 0; k < 40; ++k)
            blob.f (k >= 12 && k < 36 ? knob : 0.5f);
        blob.i (2).i (6).i (2).i (a).i (b).i (7).i (9).i (0).i (0).i (0);
        return blob.bytes;
    };
    const std::vector<std::uint8_t> states[2] = { stateWith (1, 2, 0.3f), stateWith (5, 11, 0.6f) };

    AmpSimAudioProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout (makeLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    processor.setRateAndBufferSizeDetails (testSampleRate, testBlockSize);

    std::atomic<bool> playing { false };
    std::thread host ([&]
    {
        // At least 40 restores are made, and restoring goes on until the main thread has prepared,
        // so restores overlap prepareToPlay and the first blocks.
        for (int r = 0; r < 40 || ! playing.load(); ++r)
            processor.setStateInformation (states[r % 2].data(), (int) states[r % 2].size());
        // The last restore is always states[1], which is why slots 0 and 1 are expected to end as
        // types 5 and 11 with knob 0.6.
        processor.setStateInformation (states[1].data(), (int) states[1].size());
    });

    processor.prepareToPlay (testSampleRate, testBlockSize);
    playing = true;
    long long position = 0;
    bool finite = true;
    for (int b = 0; b < 30; ++b)
        finite = allFinite (runBlocks (processor, 1, testBlockSize, 2, &position)) && finite;
    host.join();
    // These blocks let the last restore's knob values reach the pedals before the checks.
    runBlocks (processor, 2, testBlockSize, 2, &position);

    EXPECT_TRUE (finite);
    EXPECT_EQ (processor.pedalBoard.getSelectedType (0), 5);
    EXPECT_EQ (processor.pedalBoard.getSelectedType (1), 11);
    EXPECT_FLOAT_EQ (processor.pedalBoard.getParameter (0), 0.6f);
}

TEST (State, SavesAndReadsDuringPresetChangesNeverMixTwoPresets)
{
    // One thread chooses between two presets as fast as it can; another reads the selection
    // and saves the state meanwhile. Every pair seen is one of the two.
    auto processor = makePreparedProcessor();
    // The two choices differ in category, index and modified mark, so a mixed pair would be
    // caught.
    const AmpSimAudioProcessor::PresetSelection choices[2] = { { 1, 12, false }, { 8, 2, true } };
    processor->setPresetSelection (choices[0]);
    std::atomic<bool> done { false };

    std::thread chooser ([&]
    {
        for (int k = 0; k < 20000; ++k)
        {
            processor->setPresetSelection (choices[k % 2]);
            // Modified marks are set between choices, which also has to leave the category and
            // index pair whole.
            if (k % 3 == 0)
                processor->markPresetModified();
        }
        done = true;
    });

    const auto isAChoice = [&] (int category, int index)
    {
        return (category == choices[0].category && index == choices[0].index)
            || (category == choices[1].category && index == choices[1].index);
    };

    int readings = 0;
    // Reading goes on until the chooser finishes, with at least 100 readings even if it finishes
    // first.
    while (! done.load() || readings < 100)
    {
        const auto seen = processor->getPresetSelection();
        ASSERT_TRUE (isAChoice (seen.category, seen.index)) << seen.category << " / " << seen.index;

        juce::MemoryBlock state;
        processor->getStateInformation (state);
        const auto* bytes = static_cast<const std::uint8_t*> (state.getData());
        // In the 200-byte layout, bytes 188 to 195 hold the category and index (160 float bytes
        // plus 28 model and type bytes come first).
        StateReader saved (bytes + 188, 8);
        const int category = saved.readInt32();
        const int index = saved.readInt32();
        ASSERT_TRUE (isAChoice (category, index)) << category << " / " << index;
        ++readings;
    }
    chooser.join();
}

// A 188-byte preset blob read under the host rule. Parameter 8 is skipped, so only 39 floats are
// taken, and every later field is read one word earlier than it was written.
TEST_F (StateTest, APresetGivenAsHostStateIsReadFourBytesEarly)
{
    Blob blob;
    for (int k = 0; k < 40; ++k)
        blob.f (storedValue (k));
    blob.i (6).i (2).i (3);
    blob.i (1).i (4).i (7).i (5);
    ASSERT_EQ (blob.bytes.size(), 188u);

    markAllValues();
    processor->restoreState (blob.bytes.data(), 188, false);

    // Parameter 8 is set without reading; everything after it moves up one word.
    EXPECT_EQ (value (7), storedValue (7));
    EXPECT_EQ (value (8), 0.0f);
    EXPECT_EQ (value (9), storedValue (8));
    EXPECT_EQ (value (39), storedValue (38));
    EXPECT_EQ (processor->getAmpModel(), 0);      // the bits of the last float: out of range, read as 0
    EXPECT_EQ (processor->getCabinet(), 6);
    EXPECT_EQ (processor->getAmbienceCharacter(), 2);
    EXPECT_EQ (processor->pedalBoard.getSelectedType (0), 3);
    EXPECT_EQ (processor->pedalBoard.getSelectedType (1), 1);
    EXPECT_EQ (processor->pedalBoard.getSelectedType (2), 4);
    EXPECT_EQ (processor->pedalBoard.getSelectedType (3), 7);
    // The last word of the blob becomes the category. Index and modified have no bytes left, so
    // they read as 0 and false.
    EXPECT_EQ (processor->getPresetSelection().category, 5);
    EXPECT_EQ (processor->getPresetSelection().index, 0);
    EXPECT_FALSE (processor->getPresetSelection().modified);
}

// Twenty-five floats go to parameters 0 to 7 and 9 to 25, with 8 skipped. Parameters 26 to 39 keep
// their marked values.
TEST_F (StateTest, AHundredByteBlobStopsAfterItsLastFloat)
{
    Blob blob;
    for (int k = 0; k < 25; ++k)
        blob.f (storedValue (k));

    markAllValues();
    processor->pedalBoard.setPedalType (1, 4);
    processor->setPresetSelection ({ 2, 0, false });
    processor->restoreState (blob.bytes.data(), 100, false);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (value (i), storedValue (i)) << i;
    EXPECT_EQ (value (8), 0.0f);
    for (int i = 9; i <= 25; ++i)
        EXPECT_EQ (value (i), storedValue (i - 1)) << i;
    for (int i = 26; i < 40; ++i)
        EXPECT_EQ (value (i), 0.999f) << i;

    // The blob ends inside the floats, so the models, pedals and selection keep the values they
    // had before.
    EXPECT_EQ (processor->getAmpModel(), 2);
    EXPECT_EQ (processor->getCabinet(), 6);
    EXPECT_EQ (processor->pedalBoard.getSelectedType (1), 4);
    EXPECT_EQ (processor->getPresetSelection().category, 2);
}

// 168 bytes is 39 floats (156 bytes) plus three words, so the models are read and the pedal types
// and selection stay as they were.
TEST_F (StateTest, A168ByteBlobLoadsTheModelsAndStops)
{
    Blob blob;
    for (int k = 0; k < 39; ++k)
        blob.f (storedValue (k));
    blob.i (21).i (0).i (5);
    ASSERT_EQ (blob.bytes.size(), 168u);

    processor->pedalBoard.setPedalType (3, 10);
    processor->setPresetSelection ({ 0, 3, false });
    processor->restoreState (blob.bytes.data(), 168, false);

    EXPECT_EQ (processor->getAmpModel(), 21);
    EXPECT_EQ (processor->getCabinet(), 0);
    EXPECT_EQ (processor->getAmbienceCharacter(), 5);
    EXPECT_EQ (processor->pedalBoard.getSelectedType (3), 10);
    EXPECT_EQ (processor->getPresetSelection().index, 3);
}

TEST_F (StateTest, AShortPedalSectionReadsItsMissingBytesAsZero)
{
    // A 182-byte preset: 39 floats (no boost), the three models, then 14 of the 16 type bytes.
    Blob blob;
    for (int k = 0; k < 39; ++k)
        blob.f (0.5f);
    blob.i (2).i (6).i (2);
    // After resizing to 182, the last word keeps only its low bytes 09 00, so slot 3 reads 9. The
    // value 0x0105 reads as 261.
    blob.i (13).i (-7).i (0x0105).i (0x7f000009);
    blob.bytes.resize (156 + 12 + 14);

    processor->pedalBoard.setPedalType (3, 1);
    processor->restoreState (blob.bytes.data(), (int) blob.bytes.size(), true);

    EXPECT_EQ (processor->pedalBoard.getSelectedType (0), 13);
    EXPECT_EQ (processor->pedalBoard.getSelectedType (1), 0);   // negative: outside the table
    EXPECT_EQ (processor->pedalBoard.getSelectedType (2), 0);   // 261: outside the table
    EXPECT_EQ (processor->pedalBoard.getSelectedType (3), 9);   // its two missing bytes read as 0
}

// NaN host values read as the parameter's default, and other values are clamped to [0, 1].
// Out-of-range ints read as 0, except that any nonzero modified word counts as true.
TEST_F (StateTest, StoredValuesOutsideTheirRangesGetASafeReading)
{
    Blob blob;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float odd[] = { nan, -0.5f, 1.5f, inf, -inf, 1.0e30f, -0.0f };
    for (int k = 0; k < 40; ++k)
        blob.f (odd[k % 7]);
    // Model 24 and the values -1 and INT_MAX all read as 0. In the next line, types 15, 99 and
    // INT_MIN read as 0 while 14 is kept. Category 10 reads as 0, which also sets the index to 0.
    blob.i (24).i (-1).i (0x7fffffff);
    blob.i (15).i (99).i (-2147483647 - 1).i (14);
    blob.i (10).i (3).i (77);

    processor->restoreState (blob.bytes.data(), (int) blob.bytes.size(), false);

    for (int i = 0; i < numHostParameters; ++i)
    {
        const float v = value (i);
        const float stored = odd[i % 7];
        // Only NaN compares unequal to itself. Every other value is clamped, so 1e30 gives 1, and
        // -0.0 compares equal to 0.0f.
        if (stored != stored)
            EXPECT_EQ (v, static_cast<juce::AudioProcessorParameter*> (processor->getHostParameter (i))->getDefaultValue()) << i;
        else
            EXPECT_EQ (v, std::min (std::max (stored, 0.0f), 1.0f)) << i;
    }

    EXPECT_EQ (processor->getAmpModel(), 0);
    EXPECT_EQ (processor->getCabinet(), 0);
    EXPECT_EQ (processor->getAmbienceCharacter(), 0);
    const int types[4] = { 0, 0, 0, 14 };
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (processor->pedalBoard.getSelectedType (slot), types[slot]);
    EXPECT_EQ (processor->getPresetSelection().category, 0);
    EXPECT_EQ (processor->getPresetSelection().index, 0);
    EXPECT_TRUE (processor->getPresetSelection().modified);

    // Category 3 exists but has 13 presets: the index reads as 0.
    Blob selection;
    for (int k = 0; k < 40; ++k)
        selection.f (0.5f);
    // Category 3 holds 13 presets, so valid indices run from 0 to 12, and 13 is one past the end.
    selection.i (0).i (0).i (0).i (0).i (0).i (0).i (0).i (3).i (13).i (0);
    processor->restoreState (selection.bytes.data(), 200, false);
    EXPECT_EQ (processor->getPresetSelection().category, 3);
    EXPECT_EQ (processor->getPresetSelection().index, 0);
}

// Null data, a size of 0 and a negative size all return before anything is read.
TEST_F (StateTest, EmptyOrMissingDataChangesNothing)
{
    markAllValues();
    processor->restoreState (nullptr, 200, false);
    processor->restoreState ("abc", 0, false);
    processor->restoreState ("abc", -5, true);
    processor->setStateInformation (nullptr, 0);

    // Three bytes read as a zero word for parameter 0, then the blob is used up.
    processor->restoreState ("abc", 3, false);
    EXPECT_EQ (value (0), 0.0f);
    for (int i = 1; i < numHostParameters; ++i)
        EXPECT_EQ (value (i), 0.999f) << i;
}

// Loading a factory preset sets the main values from initialMainValues, sets amplifier 2, and
// records the selection as unmodified.
TEST_F (StateTest, FactoryPresetSetsTheSelectionAndClearsTheModifiedMark)
{
    markAllValues();
    processor->setAmpModel (11);
    processor->setPresetSelection ({ 5, 0, true });

    ASSERT_TRUE (processor->loadFactoryPreset (0, 0));
    EXPECT_EQ (processor->getPresetSelection().category, 0);
    EXPECT_EQ (processor->getPresetSelection().index, 0);
    EXPECT_FALSE (processor->getPresetSelection().modified);
    for (int i = 0; i < numMainParameters; ++i)
        EXPECT_EQ (value (i), initialMainValues[i]) << i;
    EXPECT_EQ (processor->getAmpModel(), 2);

    // Category 10, index 16 and category -1 are all outside the table, so loading fails.
    EXPECT_FALSE (processor->loadFactoryPreset (10, 0));
    EXPECT_FALSE (processor->loadFactoryPreset (0, 16));
    EXPECT_FALSE (processor->loadFactoryPreset (-1, 0));
}

} // namespace
} // namespace quelm::test
