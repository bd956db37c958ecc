// Every shaper-table set decodes to its exact size, is a well-formed table and
// has the character its name promises.
#include "ShaperVoicing.h"

#include "embedded/ResourceLookup.h"
#include "engine/amp/AmpBandLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quelm
{
namespace
{

using voicing::ShaperSetReport;

ShaperSetReport measure (int index)
{
    const auto r = findResource (shaperTableSetNames[index]);
    return voicing::measureShaperSet (shaperTableSetNames[index], r.data, r.size);
}

class ShaperSet : public ::testing::TestWithParam<int> {};

TEST_P (ShaperSet, IsAWellFormedTableSet)
{
    const auto r = measure (GetParam());
    ASSERT_TRUE (r.sizeOk) << "does not decode to a whole set";
    EXPECT_TRUE (r.entryZeroIsZero);
    EXPECT_TRUE (r.nonDecreasing);
    EXPECT_TRUE (r.finite);
    EXPECT_LE (r.maxAbs, 1.5f);
    EXPECT_GT (r.smallestRowDifference, 0.005) << "two rows shape their bands alike";
    for (double offset : r.offsetDb)
        EXPECT_TRUE (offset > -24.0 && offset < 24.0);
}

std::string setLabel (const ::testing::TestParamInfo<int>& info)
{
    const std::string name = shaperTableSetNames[info.param];
    return name.substr (0, name.size() - 4);   // without "_vtc"
}

INSTANTIATE_TEST_SUITE_P (AllSets, ShaperSet, ::testing::Range (0, AmpBandLayout::numTableSets), setLabel);

// Bands 3-10: a set with a compression ratio keeps band 2 straight up to where the engine
// keeps it linear anyway (0.076), so its knee cannot come earlier.
double midBandsX1dB (const ShaperSetReport& r)
{
    return *std::max_element (r.x1dB + 3, r.x1dB + 11);
}

TEST (ShaperSetCharacter, CleanSetsAreNearlyLinearAtModerateLevel)
{
    for (int index : { 3, 7, 13, 17 })
    {
        const auto r = measure (index);
        for (int band = 0; band < 16; ++band)
            EXPECT_GT (r.compressionAtHalfDb[band], -0.5) << r.name << " band " << band;
    }
}

TEST (ShaperSetCharacter, HighGainSetsSaturateEarly)
{
    for (int index : { 6, 11, 12, 16 })
        EXPECT_LT (midBandsX1dB (measure (index)), 0.05) << shaperTableSetNames[index];
}

TEST (ShaperSetCharacter, BoostSetsSaturateBeforeTheirPads)
{
    for (auto [pad, boost] : { std::pair { 7, 8 }, std::pair { 9, 10 }, std::pair { 11, 12 } })
    {
        const auto p = measure (pad), b = measure (boost);
        for (int band = 1; band < 16; ++band)
            EXPECT_LT (b.x1dB[band], p.x1dB[band]) << b.name << " band " << band;
        // The pads also take more level off before the curve.
        EXPECT_GT (p.offsetDb[5], b.offsetDb[5]);
    }
}

TEST (ShaperSetCharacter, TapeSetsCompressEarlyAndSoftly)
{
    for (int index : { 1, 2 })
    {
        const auto r = measure (index);
        for (int band = 0; band < 16; ++band)
        {
            EXPECT_LT (r.x1dB[band], 0.25) << r.name << " band " << band;
            // A soft knee: far more input between 1 dB and 6 dB of compression than a hard one needs.
            EXPECT_GT (r.x6dB[band] / r.x1dB[band], 5.0) << r.name << " band " << band;
        }
    }
}

TEST (ShaperSetCharacter, BassSetsKeepTheirLowestBandClean)
{
    for (int index : { 17, 18 })
    {
        const auto r = measure (index);
        EXPECT_GT (r.compressionAtHalfDb[0], -0.5) << r.name;
    }
    // The bass drive set distorts its mid bands all the same.
    EXPECT_LT (measure (18).compressionAtHalfDb[5], -3.0);
}

} // namespace
} // namespace quelm
