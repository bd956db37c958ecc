// The records carry the values the models are known by, exactly.
#include "ModelDataTestSupport.h"

#include "engine/models/ModelNames.h"
#include "engine/models/ReverbParameterSpecs.h"

#include <cmath>

namespace quelm
{
namespace
{

using testing::fixed;
using testing::significant;
using testing::wordOf;

struct Trailing
{
    double filterMix, preGainDb, postGainDb;
    int tableSet;
};

// In ampIndex order, to five significant digits.
const Trailing trailingValues[numAmpModels] = {
    { 0.60188, -2.4600, 4.3200, 3 },   { 0.81562, 19.140, -12.480, 4 },   { 1, -1.9200, -0.17999, 3 },
    { 1, 24, -18.780, 4 },             { 0.37688, 10.770, -3.7800, 7 },   { 0.88187, 0.50997, -20.430, 10 },
    { 0.37688, 14.820, -9.6300, 8 },   { 0.96062, -0.84003, -22.230, 11 }, { 0.77063, -15.420, -16.380, 9 },
    { 0.94937, 5.9100, -23.130, 10 },  { 0.93938, -7.5900, -22.230, 9 },  { 1, -3.8100, -26.730, 12 },
    { 0.51625, -1.9200, 6.5700, 13 },  { 0.93250, 4.5600, -5.5800, 14 },  { 0.51625, -1.9200, -1.0800, 5 },
    { 0.94375, 14.820, -15.030, 5 },   { 0.95625, -3.0000, -2.1300, 2 },  { 0.95625, 11.310, -12.030, 2 },
    { 0.50500, -0.30002, 8.6700, 17 }, { 0.50500, 12.390, -7.9800, 18 },  { 0.65250, -0.30002, 8.6700, 17 },
    { 0.65250, 11.310, -4.8300, 18 },  { 0.49500, -9.7500, 4.3200, 0 },   { 0.59062, 5.1000, -12.780, 0 },
};

TEST (AmpModelRecords, TrailingValuesMatchToFiveSignificantDigits)
{
    for (int i = 0; i < numAmpModels; ++i)
    {
        SCOPED_TRACE (ampModelResourceNames[i]);
        const auto r = findResource (ampModelResourceNames[i]);
        ASSERT_EQ (r.size, ampModelRecordBytes);

        const auto& expected = trailingValues[i];
        EXPECT_EQ (significant (wordOf (r, 64), 5), significant (expected.filterMix, 5));
        EXPECT_EQ (significant (wordOf (r, 65), 5), significant (expected.preGainDb, 5));
        EXPECT_EQ (significant (wordOf (r, 66), 5), significant (expected.postGainDb, 5));
        EXPECT_EQ ((int32_t) readUint32LE (r.data + 268), expected.tableSet);
    }
}

TEST (AmpModelRecords, EqualiserWordsAreNormalisedAndBandTrimsFinite)
{
    for (int i = 0; i < numAmpModels; ++i)
    {
        SCOPED_TRACE (ampModelResourceNames[i]);
        const auto r = findResource (ampModelResourceNames[i]);
        for (int w = 0; w < 32; ++w)
        {
            EXPECT_GE (wordOf (r, w), 0.0f) << "word " << w;
            EXPECT_LE (wordOf (r, w), 1.0f) << "word " << w;
        }
        for (int w = 0; w < 8; ++w)
            EXPECT_TRUE (wordOf (r, w) == 0.0f || wordOf (r, w) == 1.0f) << "bypass word " << w;
        for (int w = 32; w < 64; ++w)
            EXPECT_TRUE (std::isfinite (wordOf (r, w)) && std::fabs (wordOf (r, w)) < 60.0f) << "band word " << w;
    }
}

TEST (AmpModelRecords, TellingEqualiserSets)
{
    const auto americanClean = findResource ("AmericanClean1_pmp");
    const float bypass[8] = { 0, 0, 0, 0, 0, 0, 1, 1 };
    for (int w = 0; w < 8; ++w)
        EXPECT_EQ (wordOf (americanClean, w), bypass[w]) << "F" << (w + 1) << " Bypass";
    EXPECT_EQ (wordOf (americanClean, 30), 0.5f);   // Output Gain 0 dB
    EXPECT_EQ (wordOf (americanClean, 31), 0.2f);   // Unused 1

    const auto garageClean = findResource ("GarageSaleClean_pmp");
    for (int w = 0; w < 8; ++w)
        EXPECT_EQ (wordOf (garageClean, w), 0.0f) << "F" << (w + 1) << " Bypass";

    EXPECT_EQ (wordOf (findResource ("Peavey_Clean_pmp"), 2), 1.0f);   // F3 Bypass

    // Most models share the neutral output gain and the spare word.
    int neutral = 0;
    for (int i = 0; i < numAmpModels; ++i)
    {
        const auto r = findResource (ampModelResourceNames[i]);
        neutral += wordOf (r, 30) == 0.5f && wordOf (r, 31) == 0.2f;
    }
    EXPECT_GT (neutral, numAmpModels / 2);
}

TEST (CabinetRecords, PassthroughOnlyAddsTheMinimumDelay)
{
    const auto r = findResource ("cab_zero_cbt");
    ASSERT_EQ (r.size, cabinetRecordBytes);
    for (int w = 0; w < 16; ++w)
        EXPECT_EQ (wordOf (r, w), 0.0f) << "delay " << w;
    for (int w = 16; w < 32; ++w)
        EXPECT_EQ (wordOf (r, w), 1.0f) << "mix " << w;
    for (int w = 40; w < 44; ++w)
        EXPECT_EQ (wordOf (r, w), 0.0f) << "output gain " << w;
    EXPECT_EQ (wordOf (r, 44), 20000.0f);
    EXPECT_EQ (wordOf (r, 45), 1.2225f);
    EXPECT_EQ (wordOf (r, 46), 20.0f);
    EXPECT_EQ (wordOf (r, 47), 1.3125f);
}

TEST (CabinetRecords, RadiolaAndSmallTellingValues)
{
    const auto radiola = findResource ("cab_radiola_cbt");
    EXPECT_EQ (wordOf (radiola, 44), 2068.7f);
    EXPECT_EQ (wordOf (radiola, 45), 0.95f);
    EXPECT_EQ (wordOf (radiola, 46), 441.87f);
    EXPECT_EQ (wordOf (radiola, 47), 1.8f);

    const auto small = findResource ("cab_small_cbt");
    const float gains[4] = { 1.0125f, 1.0125f, 0.7175f, 0.7175f };
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ (wordOf (small, 32 + lane), 100.0f);
        EXPECT_EQ (wordOf (small, 40 + lane), gains[lane]);
    }
    EXPECT_EQ (wordOf (small, 44), 4633.7f);
    EXPECT_EQ (wordOf (small, 45), 0.5f);
    EXPECT_EQ (wordOf (small, 46), 306.87f);
    EXPECT_EQ (wordOf (small, 47), 0.5f);
}

TEST (CabinetRecords, EveryRecordStaysInsideTheStagesLines)
{
    for (int i = 0; i < numCabinets; ++i)
    {
        SCOPED_TRACE (cabinetResourceNames[i]);
        const auto r = findResource (cabinetResourceNames[i]);
        // At 192 kHz the delay lines hold 20000 and 64000 frames.
        for (int w = 0; w < 16; ++w)
            EXPECT_TRUE (wordOf (r, w) >= 0.0f && (wordOf (r, w) + 2.7e-5f) * 192000.0f < 19999.0f);
        for (int w = 16; w < 32; ++w)
            EXPECT_TRUE (wordOf (r, w) >= 0.0f && wordOf (r, w) <= 1.0f);
        for (int w = 32; w < 36; ++w)
            EXPECT_GT (wordOf (r, w), 192000.0f / 31999.5f);
        EXPECT_TRUE (wordOf (r, 44) > 20.0f && wordOf (r, 44) <= 20000.0f);
        EXPECT_TRUE (wordOf (r, 46) >= 20.0f && wordOf (r, 46) < 20000.0f);
        EXPECT_GT (wordOf (r, 45), 0.0f);
        EXPECT_GT (wordOf (r, 47), 0.0f);
    }
}

float unitsOf (const ResourceData& r, int row)
{
    return ParameterSpec::denormalise (reverbParameterSpecs[row], wordOf (r, row));
}

TEST (AmbienceRecords, NormalCharacter)
{
    const auto r = findResource ("normal_drp");
    EXPECT_EQ (std::nearbyint (unitsOf (r, reverbPreEqType)), 3.0f);      // high shelf
    EXPECT_EQ (fixed (unitsOf (r, reverbPreEqFrequency), 1), "718.5");
    EXPECT_EQ (fixed (unitsOf (r, reverbPreEqQ), 3), "0.728");
    EXPECT_EQ (fixed (unitsOf (r, reverbPreEqGain), 2), "2.71");
    EXPECT_EQ (std::nearbyint (unitsOf (r, reverbPostEqType)), 3.0f);
    EXPECT_EQ (fixed (unitsOf (r, reverbPostEqFrequency), 0), "3670");
    EXPECT_EQ (fixed (unitsOf (r, reverbPostEqQ), 3), "1.042");
    EXPECT_EQ (fixed (unitsOf (r, reverbPostEqGain), 2), "-2.46");
    EXPECT_EQ (fixed (unitsOf (r, reverbPreDelay), 2), "3.33");
    EXPECT_EQ (fixed (unitsOf (r, reverbDamping), 0), "15361");
    EXPECT_EQ (fixed (unitsOf (r, reverbModRate), 3), "0.220");
    EXPECT_EQ (fixed (wordOf (r, reverbDiffusion), 4), "0.8325");
    EXPECT_EQ (fixed (wordOf (r, reverbSpread), 4), "0.8684");
    EXPECT_EQ (fixed (wordOf (r, reverbModDepth), 4), "0.3004");
    EXPECT_EQ (fixed (wordOf (r, reverbEarlyLateMix), 4), "0.3925");
}

TEST (AmbienceRecords, BoomyCharacter)
{
    const auto r = findResource ("boomy_drp");
    EXPECT_EQ (std::nearbyint (unitsOf (r, reverbPreEqType)), 3.0f);      // high shelf
    EXPECT_EQ (fixed (unitsOf (r, reverbPreEqFrequency), 1), "83.9");
    EXPECT_EQ (fixed (unitsOf (r, reverbPreEqQ), 2), "3.30");
    EXPECT_EQ (fixed (unitsOf (r, reverbPreEqGain), 2), "4.35");
    EXPECT_EQ (std::nearbyint (unitsOf (r, reverbPostEqType)), 2.0f);     // peak
    EXPECT_EQ (fixed (unitsOf (r, reverbPostEqFrequency), 0), "1584");
    EXPECT_EQ (fixed (unitsOf (r, reverbPostEqQ), 3), "0.288");
    EXPECT_EQ (fixed (unitsOf (r, reverbPostEqGain), 2), "6.15");
    EXPECT_EQ (fixed (unitsOf (r, reverbPreDelay), 2), "1.50");
    EXPECT_EQ (fixed (unitsOf (r, reverbDamping), 0), "8204");
}

TEST (AmbienceRecords, BothEqualisersOnAndEveryWordNormalised)
{
    for (int i = 0; i < numAmbienceCharacters; ++i)
    {
        SCOPED_TRACE (ambienceResourceNames[i]);
        const auto r = findResource (ambienceResourceNames[i]);
        EXPECT_LE (wordOf (r, reverbPreEqBypass), 0.5f);
        EXPECT_LE (wordOf (r, reverbPostEqBypass), 0.5f);
        for (int w = 0; w < numReverbParameters; ++w)
            EXPECT_TRUE (wordOf (r, w) >= 0.0f && wordOf (r, w) <= 1.0f) << "word " << w;
    }
}

} // namespace
} // namespace quelm
