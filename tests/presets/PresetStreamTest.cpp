// Preset requests as a player sends them, restored between blocks as a host does: scrolling
// through a change, stepping back inside one, a change that keeps a pedal, and a change made
// in silence before a note. One case of each goal of the change figures
// (quelm-preset-figures scrolling, abba, single, silence), each a case that once failed.

#include "PresetLevels.h"
#include "PresetStreams.h"
#include "PresetTable.h"
#include "ReferenceSignals.h"
#include "SilenceChange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace quelm::presets
{
namespace
{

constexpr double rate = levelSampleRate;
const std::size_t firstRequest = (std::size_t) (0.7 * rate);   // the sine has settled

const PresetRow& preset (const std::string& category, const std::string& name)
{
    static const auto rows = readPresetTable (QUELM_FACTORY_PRESET_TABLE);
    if (const auto* row = findPresetRow (rows, category, name))
        return *row;
    throw std::runtime_error ("no preset " + category + " / " + name);
}

std::size_t ms (double milliseconds) { return (std::size_t) (milliseconds * rate / 1000.0); }

StreamFigures onSine (const std::vector<const PresetRow*>& presets, const std::vector<std::size_t>& offsets, int blockSize,
                      double levelDb = -18.0)
{
    return measureRequestStream (presets, offsets, testSine (220.0, levelDb, 1.5, rate), blockSize, firstRequest);
}

TEST (PresetStream, RunsAgreeSampleForSampleUpToTheirFirstRequest)
{
    // The figures rest on this: a run with requests and the first preset's run alone are the
    // same run until the first request lands.
    const PresetRow& from = preset ("Guitar FX", "Indie Wet");
    const auto sine = testSine (220.0, -18.0, 1.5, rate);
    const std::size_t length = streamLength (firstRequest), keep = streamKeepFrom (firstRequest);
    for (int blockSize : { 32, 512 })
    {
        const PlayedRun alone = playRequests (from, {}, sine, blockSize, length, keep);
        const PlayedRun changed = playRequests (from, { { firstRequest, &preset ("Guitar FX", "Modern Crunch") } }, sine,
                                                blockSize, length, keep);
        EXPECT_EQ (errorDb (changed, alone, keep, landingOf (firstRequest, blockSize)), -200.0) << "block " << blockSize;
        EXPECT_GT (errorDb (changed, alone, keep, length), -20.0) << "block " << blockSize;
    }
}

TEST (PresetStream, ScrollingOnInsideAChangeStaysWithinTheLoudestPreset)
{
    // A third preset requested 20 ms into a change must not play its pedals through the
    // outgoing amplifier.
    const auto f = onSine ({ &preset ("Guitar FX", "Country Twang"), &preset ("Guitar FX", "Indie Wet"),
                             &preset ("Guitar FX", "Modern Crunch") },
                           { 0, ms (20) }, 512);
    EXPECT_LE (f.overshootDb, 1.5);
    EXPECT_LE (f.burstDb, 6.0);
}

TEST (PresetStream, SteppingBackInsideAChangeStaysWithinTheLoudestPreset)
{
    const PresetRow& extreme = preset ("Guitar Distorted", "American Extreme");
    const auto f = onSine ({ &extreme, &preset ("Guitar Clean", "British 1"), &extreme }, { 0, ms (20) }, 64);
    EXPECT_LE (f.overshootDb, 1.5);
    EXPECT_LE (f.burstDb, 6.0);
}

TEST (PresetStream, SteppingBackAtTheCrossfadesEndGoesOnWithTheOutgoingPedals)
{
    // The step back lands in the crossfade and keeps the pedals the outgoing sound plays
    // (a tremolo and a reverb); its change starts on the crossfade's last frame, inside a
    // long block, so those pedals never pause (a pause and a jump rang in the reverb).
    const PresetRow& surf = preset ("Guitar FX", "Surfers Surface");
    const auto f = onSine ({ &surf, &preset ("Guitar FX", "Tremolondous"), &surf }, { 0, ms (50) }, 512, -6.0);
    EXPECT_LE (f.burstDb, 6.0);
    EXPECT_LE (f.peakDbfs, 0.0);
}

TEST (PresetStream, KnobsOfAKeptPedalWaitForTheCrossfade)
{
    // Both presets have the same pedal in slot 1: until the crossfade the outgoing preset
    // plays on as it was, its knobs too.
    const auto f = onSine ({ &preset ("Bass FX", "The Tovikrask 1"), &preset ("Bass FX", "The Tovikrask 2") }, { 0 }, 64,
                           -6.0);
    EXPECT_LE (f.leadErrorDb, -40.0);
    EXPECT_LE (f.shortBurstDb, 6.0);
}

TEST (PresetStream, SharedKnobsWaitForTheCrossfade)
{
    const auto f = onSine ({ &preset ("Guitar FX", "Bright Strat Dry"), &preset ("Guitar FX", "Country Twang") }, { 0 }, 32,
                           -6.0);
    EXPECT_LE (f.leadErrorDb, -40.0);
    EXPECT_LE (f.dipDb, 6.0);
}

TEST (PresetStream, ChangeInSilenceIsHeardOnTheNextNote)
{
    // Nothing sounds when the request lands: the next note starts with the new preset.
    const PresetRow& clean = preset ("Guitar Clean", "British 1");
    const PresetRow& extreme = preset ("Guitar Distorted", "American Extreme");
    const auto note = noteFromSilence (Instrument::guitar, rate, -18.0);
    constexpr int blockSize = 64;
    const double pause = std::max (silenceAfterNote (clean, note, blockSize, 8.0), silenceAfterNote (extreme, note, blockSize, 8.0));
    ASSERT_GE (pause, 0.0);

    const auto [cleanToExtreme, extremeToClean] = measureChangesInSilence (clean, extreme, note, pause + 0.01, 0.01, blockSize);
    EXPECT_LE (cleanToExtreme.errorToNewDb, -20.0);
    EXPECT_LE (extremeToClean.errorToNewDb, -20.0);
}

} // namespace
} // namespace quelm::presets
