// Coarse guards on the voicing of two representative presets, so a data change that
// brings back a fizzy, aliasing high-gain sound or a clean sound that breaks up at
// normal levels shows at once. quelm-preset-figures measures every preset.

#include "PresetFigures.h"
#include "PresetLevels.h"
#include "ReferenceSignals.h"

#include <gtest/gtest.h>

namespace quelm::presets
{
namespace
{

SineSpectrum renderSine (int category, int index, double hz, double peakDb, double halfWidthHz = 15.0)
{
    const auto sine = testSine (hz, peakDb, 1.0, levelSampleRate);
    PresetLevelMeter meter;
    const auto out = meter.render (category, index, sine, nullptr, 0.0);
    EXPECT_TRUE (out.loaded && out.finite);
    return analyseSine (out.left, sine.size(), hz, levelSampleRate, 0.0, halfWidthHz);
}

TEST (PresetVoicing, TheInitialCleanPresetStaysCleanAtNormalLevels)
{
    // Guitar Clean / American 1 (measured 2.6 % when this was written).
    EXPECT_LT (renderSine (0, 0, 1000.0, -18.0).thdPlusNoise(), 0.04);
}

TEST (PresetVoicing, AHighGainPresetKeepsItsAliasesLow)
{
    // Guitar Distorted / Extreme Scooped, a high-gain amplifier at 80 % gain (measured
    // -52 dB when this was written).
    EXPECT_LT (renderSine (2, 7, 1319.0, -12.0, 50.0).offHarmonicsDb(), -40.0);
}

} // namespace
} // namespace quelm::presets
