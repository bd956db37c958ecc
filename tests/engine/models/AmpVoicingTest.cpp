// The amplifier models sound as their names say: at the initial preset's tone
// settings a -18 dBFS sine stays clean through the clean models and distorts
// through the drive models, all at similar levels and each with its own response.
#include "AmpVoicing.h"

#include "embedded/ResourceLookup.h"
#include "engine/models/ModelNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quelm
{
namespace
{

using namespace voicing;

AmpModelReport measure (int index, const AmpMeasureOptions& options)
{
    const auto r = findResource (ampModelResourceNames[index]);
    if (r.data == nullptr || r.size != 272)
        return {};
    return measureAmpModel (ampModelResourceNames[index], r.data, AmpTone::initialPreset(), options);
}

AmpMeasureOptions tonesOnly()
{
    auto o = AmpMeasureOptions::quick();
    o.response = false;
    return o;
}

class AmpModelVoicing : public ::testing::TestWithParam<int> {};

TEST_P (AmpModelVoicing, DistortsAsItsKindSays)
{
    const int index = GetParam();
    const auto r = measure (index, tonesOnly());
    ASSERT_TRUE (r.loaded);

    if (index % 2 == 0)
    {
        EXPECT_LT (r.thd110, 0.03);
        EXPECT_LT (r.thd440, 0.03);
    }
    else
    {
        // Clearly distorted, yet with room left to answer harder picking.
        EXPECT_GT (r.thd110, 0.01);
        EXPECT_GT (r.thd440, 0.01);
    }
    EXPECT_EQ (r.nonFinite, 0);
    EXPECT_EQ (r.denormals, 0);
}

std::string modelLabel (const ::testing::TestParamInfo<int>& info)
{
    const std::string name = ampModelResourceNames[info.param];
    return name.substr (0, name.size() - 4);   // without "_pmp"
}

INSTANTIATE_TEST_SUITE_P (AllModels, AmpModelVoicing, ::testing::Range (0, numAmpModels), modelLabel);

TEST (AmpVoicing, OutputLevelsStayWithinSixDecibels)
{
    std::vector<double> levels;
    for (int i = 0; i < numAmpModels; ++i)
    {
        const auto r = measure (i, tonesOnly());
        levels.push_back (r.rms110Db);
        levels.push_back (r.rms440Db);
    }
    const auto [lo, hi] = std::minmax_element (levels.begin(), levels.end());
    // Any two models within 6 dB of each other.
    EXPECT_LE (*hi - *lo, 6.0) << "quietest " << *lo << " dBFS, loudest " << *hi << " dBFS";
}

TEST (AmpVoicing, NoTwoModelsShareAFrequencyResponse)
{
    auto options = AmpMeasureOptions::quick();
    options.tones = false;

    std::vector<AmpModelReport> reports;
    for (int i = 0; i < numAmpModels; ++i)
        reports.push_back (measure (i, options));

    for (int a = 0; a < numAmpModels; ++a)
        for (int b = a + 1; b < numAmpModels; ++b)
            EXPECT_GT (responseDistance (reports[(size_t) a].responseDb, reports[(size_t) b].responseDb), 1.0)
                << ampModelResourceNames[a] << " and " << ampModelResourceNames[b];
}

} // namespace
} // namespace quelm
