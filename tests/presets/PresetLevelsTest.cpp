// The reference signals and the level rule of the factory presets.

#include "PresetLevels.h"
#include "PresetRules.h"
#include "ReferenceSignals.h"

#include "engine/processor/FactoryPresetTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quelm::presets
{
namespace
{

// The bass reference must peak at -10 dBFS within 0.01 dB, which is a peak of about 0.316. It must
// carry no DC offset, cross zero between 40 and 400 times a second, and come out bit-identical
// when synthesized twice.
TEST (ReferenceSignals, BassLineIsALowDiSignalAtMinus10DbPeak)
{
    const auto bass = synthesizeBassLine (levelSampleRate);
    // The signal must last more than five seconds at levelSampleRate, so that the crossing rate
    // averages over a whole phrase.
    ASSERT_GT (bass.size(), (size_t) (5.0 * levelSampleRate));

    float peak = 0.0f;
    double sum = 0.0, crossings = 0.0;
    for (size_t i = 0; i < bass.size(); ++i)
    {
        peak = std::max (peak, std::abs (bass[i]));
        sum += bass[i];
        // A crossing counts whenever two neighbouring samples differ in sign, with an exact 0
        // counted as positive. A sine at f Hz crosses 2f times a second, so a 100 Hz note gives
        // about 200, inside the window.
        if (i > 0 && (bass[i - 1] < 0.0f) != (bass[i] < 0.0f))
            crossings += 1.0;
    }

    EXPECT_NEAR (20.0 * std::log10 (peak), -10.0, 0.01);
    EXPECT_NEAR (sum / (double) bass.size(), 0.0, 1.0e-3);   // no offset

    // A bass line stays low: on average well under 400 zero crossings a second.
    const double crossingRate = crossings / ((double) bass.size() / levelSampleRate);
    EXPECT_LT (crossingRate, 400.0);
    EXPECT_GT (crossingRate, 40.0);

    // Vector equality compares every sample, so the synthesis must be deterministic, with no
    // random state between calls.
    EXPECT_EQ (bass, synthesizeBassLine (levelSampleRate));
}

TEST (ReferenceSignals, CategoriesGetTheirInstrument)
{
    // Categories 0 to 6 map to the guitar signal and 7 to 9 to the bass signal.
    for (int category = 0; category < 7; ++category)
        EXPECT_EQ (instrumentOfCategory (category), Instrument::guitar) << category;
    for (int category = 7; category < 10; ++category)
        EXPECT_EQ (instrumentOfCategory (category), Instrument::bass) << category;
}

// With RMS at -20 dBFS, medians of -18 and -23 pass but -16.9 and -23.1, each 3.1 dB away, fail.
// The rule therefore allows at most about 3 dB from the median. A default level must already count
// as finite, or the first cases could not pass.
TEST (PresetLevelRule, NeedsFiniteOutputBelowFullScaleNearTheMedian)
{
    PresetLevel level;
    level.loaded = true;
    level.rmsDb = -20.0;
    level.peakDb = -3.0;
    EXPECT_TRUE (meetsLevelRule (level, -18.0));
    EXPECT_TRUE (meetsLevelRule (level, -23.0));
    EXPECT_FALSE (meetsLevelRule (level, -16.9));
    EXPECT_FALSE (meetsLevelRule (level, -23.1));

    PresetLevel clipping = level;
    // A peak of 0.1 dBFS, just over full scale, fails even when the RMS sits exactly on the
    // median.
    clipping.peakDb = 0.1;
    EXPECT_FALSE (meetsLevelRule (clipping, -20.0));

    PresetLevel broken = level;
    broken.finite = false;
    EXPECT_FALSE (meetsLevelRule (broken, -20.0));

    PresetLevel missing = level;
    missing.loaded = false;
    EXPECT_FALSE (meetsLevelRule (missing, -20.0));
}

TEST (PresetLevelRule, MedianOfOddAndEvenCounts)
{
    // Only rmsDb is set on each level, so spreadOf is tested on RMS values alone.
    auto levelsOf = [] (std::initializer_list<double> rms)
    {
        std::vector<PresetLevel> levels;
        for (double r : rms)
        {
            PresetLevel level;
            level.rmsDb = r;
            levels.push_back (level);
        }
        return levels;
    };

    // Sorted, -30, -20 and -10 have the middle value -20 as median. lowestDb and highestDb come
    // out relative to that median: -30 gives -10 and -10 gives +10.
    const auto odd = spreadOf (levelsOf ({ -30.0, -10.0, -20.0 }));
    EXPECT_DOUBLE_EQ (odd.medianRmsDb, -20.0);
    EXPECT_DOUBLE_EQ (odd.lowestDb, -10.0);
    EXPECT_DOUBLE_EQ (odd.highestDb, 10.0);
    // With an even count the median averages the two middle values: sorted -30, -21, -19, -10
    // gives (-21 + -19) / 2 = -20.
    EXPECT_DOUBLE_EQ (spreadOf (levelsOf ({ -21.0, -19.0, -30.0, -10.0 })).medianRmsDb, -20.0);
}

// All 122 presets take half a minute to render (quelm-preset-levels measures them all);
// here samples of five presets play the opening seconds of their instrument's signal
// (single notes and the first power chord), and each must keep the level rule within
// its sample: the first or the last preset of every other category.
struct Sample
{
    // Used only as the suffix of the parameterised test's name.
    const char* name;
    // When true the sample takes each category's last preset, at index presetCounts[category] - 1,
    // otherwise its first, at index 0.
    bool lastOfCategory;
    int firstCategory;   // then every other category
};

class PresetLevelSample : public testing::TestWithParam<Sample>
{
};

TEST_P (PresetLevelSample, StaysWithinThreeDbOfTheSampleMedianWithoutClipping)
{
    const Sample sample = GetParam();
    const auto excerpt = [] (Instrument instrument)
    {
        // Each signal is cut to 2.2 s; resize would pad a shorter signal with zeros.
        auto signal = referenceSignal (instrument, levelSampleRate);
        signal.resize ((size_t) (2.2 * levelSampleRate));
        return signal;
    };
    // Index 0 holds the guitar excerpt and index 1 the bass excerpt, built once and shared by
    // every preset of the sample.
    const std::vector<float> signals[2] = { excerpt (Instrument::guitar), excerpt (Instrument::bass) };

    PresetLevelMeter meter;
    std::vector<int> categories, indices;
    std::vector<PresetLevel> levels;
    for (int category = sample.firstCategory; category < numPresetCategories; category += 2)
    {
        const int index = sample.lastOfCategory ? presetCounts[category] - 1 : 0;
        const bool bass = instrumentOfCategory (category) == Instrument::bass;
        categories.push_back (category);
        indices.push_back (index);
        levels.push_back (meter.measure (category, index, signals[bass ? 1 : 0]));
    }

    // The median comes from this sample's presets only, so each preset is judged against the
    // others it was rendered with.
    const auto spread = spreadOf (levels);
    for (size_t i = 0; i < levels.size(); ++i)
    {
        const auto& level = levels[i];
        EXPECT_TRUE (meetsLevelRule (level, spread.medianRmsDb))
            << presetCategoryNames[categories[i]] << " / " << presetDisplayNames[categories[i]][indices[i]] << ": RMS "
            << level.rmsDb << " dBFS against the median " << spread.medianRmsDb << ", peak " << level.peakDb << " dBFS"
            << (level.finite ? "" : ", not finite");
    }
}

// Four samples cover first and last presets of even and odd categories, so every category is
// touched twice.
INSTANTIATE_TEST_SUITE_P (Presets, PresetLevelSample,
                          testing::Values (Sample { "FirstOfEvenCategories", false, 0 },
                                           Sample { "FirstOfOddCategories", false, 1 },
                                           Sample { "LastOfEvenCategories", true, 0 },
                                           Sample { "LastOfOddCategories", true, 1 }),
                          [] (const testing::TestParamInfo<Sample>& info) { return std::string (info.param.name); });

} // namespace
} // namespace quelm::presets
