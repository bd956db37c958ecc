// Changes of preset, amplifier model, clean/drive channel and cabinet while a sine plays,
// restored between two blocks as a host does: what they add to the sound.

#include "PresetLevels.h"
#include "PresetSwitch.h"
#include "PresetTable.h"
#include "ReferenceSignals.h"

#include "engine/processor/AmpSimAudioProcessor.h"
#include "engine/processor/FactoryPresetTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

namespace quelm::presets
{
namespace
{

const PresetRow& presetRow (const std::string& category, const std::string& name)
{
    static const auto rows = readPresetTable (QUELM_FACTORY_PRESET_TABLE);
    for (const auto& row : rows)
        if (presetCategoryNames[row.category] == category && row.displayName == name)
            return row;
    throw std::runtime_error ("no preset " + category + " / " + name);
}

struct ChangeCase
{
    const char* what;
    const char* fromCategory;
    const char* fromName;
    const char* toCategory;
    const char* toName;
    void (*edit) (PresetRow&);   // applied to the preset changed to
    bool sameSound;              // the change keeps the sound: nothing may differ at all
};

class SoundChange : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P (SoundChange, AddsNoClickOvershootOrDip)
{
    const auto& c = GetParam();
    const PresetRow& from = presetRow (c.fromCategory, c.fromName);
    PresetRow to = presetRow (c.toCategory, c.toName);
    if (c.edit != nullptr)
        c.edit (to);

    const auto sine = testSine (220.0, -18.0, 0.9, levelSampleRate);
    const SwitchFigures f = measurePresetChange (from, to, sine, 0.7);

    EXPECT_LE (f.burstDb, c.sameSound ? 0.0 : 6.0);
    EXPECT_LE (f.overshootDb, c.sameSound ? 0.05 : 1.0);
    EXPECT_LE (f.dipDb, c.sameSound ? 0.05 : 6.0);
}

INSTANTIATE_TEST_SUITE_P (PresetSwitch, SoundChange, ::testing::Values (
    ChangeCase { "ReloadWithDelayChorusAndReverbPedals", "Guitar FX", "Indie Wet", "Guitar FX", "Indie Wet", nullptr, true },
    ChangeCase { "ReloadOfADriveModel", "Guitar Distorted", "Old British", "Guitar Distorted", "Old British", nullptr, true },
    ChangeCase { "ReloadKeepsTheCabinetResonancesRinging", "Bass Overdrive", "Heavy Lows", "Bass Overdrive", "Heavy Lows", nullptr, true },
    ChangeCase { "CleanToDrive", "Guitar Clean", "American 1", "Guitar Clean", "American 1",
                 [] (PresetRow& r) { r.ampIndex |= 1; }, false },
    ChangeCase { "DriveToClean", "Guitar Overdrive", "American 2", "Guitar Overdrive", "American 2",
                 [] (PresetRow& r) { r.ampIndex &= ~1; }, false },
    ChangeCase { "AnotherModel", "Guitar Clean", "American 1", "Guitar Clean", "American 1",
                 [] (PresetRow& r) { r.ampIndex = 12; }, false },
    ChangeCase { "AnotherCabinet", "Guitar Clean", "American 1", "Guitar Clean", "American 1",
                 [] (PresetRow& r) { r.cabinetIndex = 2; }, false },
    ChangeCase { "RoomCabinetAndAmbience", "Guitar Clean", "Vintage 2", "Guitar Clean", "Vintage 3", nullptr, false },
    ChangeCase { "PedalsModelAndLevels", "Guitar FX", "Bright Strat", "Guitar FX", "Bright Strat Dry", nullptr, false },
    // A booster into a low output level, out, and a clean model at a high one, in: neither
    // amplifier may hear the other's pedals.
    ChangeCase { "BoosterGoesOutWithItsAmplifier", "Guitar FX", "Modern Crunch", "Guitar FX", "Surfers Surface",
                 [] (PresetRow& r) { std::fill (std::begin (r.slotTypes), std::end (r.slotTypes), 0); }, false },
    // A slow compressor with a high make-up gain comes in on a sounding note.
    ChangeCase { "CompressorComesIn", "Guitar Clean", "British 3", "Guitar Clean", "British Compressed",
                 [] (PresetRow& r) { r.cabinetIndex = presetRow ("Guitar Clean", "British 3").cabinetIndex; }, false },
    // A cabinet whose resonances thin the sine out: they must not build up from nothing.
    ChangeCase { "CabinetResonancesThatThinTheSound", "Bass Overdrive", "British 1", "Bass Overdrive", "British 2", nullptr, false },
    // A booster, a gate and a delay out, a tremolo in: the new engine starts at the level its
    // own pedals give. (The preset's reverb pedal is left out: on a steady sine a reverb that
    // starts from silence rises past its steady level, up to 1.6 dB here, as partial sums of
    // its reflections do before they settle.)
    ChangeCase { "BoosterOutTremoloIn", "Guitar FX", "Modern Crunch", "Guitar FX", "Surfers Surface",
                 [] (PresetRow& r) { r.slotTypes[1] = 0; }, false },
    // A multiband gate out, a gate and a booster in, another drive model: the incoming
    // sound must come in as it goes on, not hot while its pedals and engine settle.
    ChangeCase { "GateAndBoosterInWithAnotherDriveModel", "Guitar Distorted", "Distorted Death", "Guitar Distorted", "Djenty", nullptr, false },
    // The same drive model on a cabinet with strong low resonances: they ring as they will
    // once they are heard, not with what the old cabinet heard. (Kept on the first preset's
    // ambience character: the reverb both sounds share takes a new character only as the
    // crossfade starts, and its tail, built in the old one, beats with a steady sine for
    // some tens of milliseconds, up to 1.2 dB here; that is the reverb's, not the cabinet's.)
    ChangeCase { "StrongerResonancesOnTheSameModel", "Keys Overdrive", "Garage 1", "Keys Overdrive", "Garage 2",
                 [] (PresetRow& r) { r.ambienceIndex = 4; }, false }),
    [] (const ::testing::TestParamInfo<ChangeCase>& info) { return std::string (info.param.what); });

/** Plays a 0.5 s sine and 0.15 s of silence through `from` (the dry sound and the cabinet's
    ring are gone by then, the reverb's tail rings), then changes to `to` (when given) 20 ms
    later: the tail's level in dB over the 20 ms from 10 ms after the change has ended. */
double tailLevelAfter (const PresetRow& from, const PresetRow* to)
{
    constexpr int block = switchBlockSize;
    auto processor = std::make_unique<AmpSimAudioProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    processor->setBusesLayout (layout);
    processor->setRateAndBufferSizeDetails (levelSampleRate, block);
    processor->prepareToPlay (levelSampleRate, block);
    const auto load = [&processor] (const PresetRow& row)
    {
        const auto bytes = presetBytes (row);
        std::thread host ([&] { processor->restorePreset (row.category, row.position, bytes.data(), (int) bytes.size()); });
        host.join();
    };
    load (from);

    const auto sine = testSine (220.0, -18.0, 0.5, levelSampleRate);
    const int noteBlocks = (int) (0.5 * levelSampleRate) / block;
    const int changeBlock = noteBlocks + (int) (0.15 * levelSampleRate) / block + 4;
    const float rate = (float) levelSampleRate;
    const int skip = Crossfade::changeLengthAt (rate) + (int) (0.01 * levelSampleRate);
    const int window = (int) (0.02 * levelSampleRate);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    double sum = 0.0;
    for (int b = 0; b < changeBlock + (skip + window) / block + 1; ++b)
    {
        if (b == changeBlock && to != nullptr)
            load (*to);

        buffer.clear();
        if (b < noteBlocks)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (c, i, sine[(size_t) (b * block + i)]);
        processor->processBlock (buffer, midi);

        for (int i = 0; i < block; ++i)
        {
            const int at = (b - changeBlock) * block + i;
            if (at >= skip && at < skip + window)
                for (int c = 0; c < 2; ++c)
                    sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);
        }
    }
    return 10.0 * std::log10 (std::max (sum / (2.0 * window), 1.0e-30));
}

TEST (PresetSwitch, ReverbTailSoundsOnAtTheLevelItHad)
{
    // A note has ended and the ambience reverb's tail rings when a preset with another model,
    // a higher boost and an output level almost three times as high comes in. The tail was
    // built for the old levels: it must ring on as it would have without the change, not
    // jump by the new ones (10 dB here).
    PresetRow from = presetRow ("Keys FX", "Overdriven Echoes");
    std::fill (std::begin (from.slotTypes), std::end (from.slotTypes), 0);   // the tail is the reverb's alone
    from.hostValues[ambienceMixParameter] = 0.5f;
    from.hostValues[ambienceDecayParameter] = 0.8f;   // long enough to ring past the change
    PresetRow to = from;
    to.ampIndex = presetRow ("Keys FX", "Slick 80s").ampIndex;
    to.hostValues[ampOutputParameter] = 0.889f;
    to.hostValues[ampBoostParameter] = 0.8f;

    const double unchanged = tailLevelAfter (from, nullptr);
    EXPECT_GT (unchanged, -60.0);
    EXPECT_NEAR (tailLevelAfter (from, &to), unchanged, 0.5) << "unchanged " << unchanged << " dB";
}

} // namespace
} // namespace quelm::presets
