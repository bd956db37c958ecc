// Cabinets and ambience characters sound as their names say, measured in the
// real stages.
#include "AmbienceVoicing.h"
#include "CabinetVoicing.h"

#include "embedded/ResourceLookup.h"
#include "engine/models/ModelNames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quelm
{
namespace
{

using namespace voicing;

// Enum order follows cabinetResourceNames, so each name indexes the report list; passthrough is 9,
// the entry whose display name ModelNames pins as "Passthrough".
enum Cabinet { wideSmall, tightSmall, wideCombo, tightCombo, wideNormal, tightLarge, wideLarge, radiola, bass, passthrough };

// A missing resource gives a default report instead of stopping the test, so later comparisons run
// against its defaults.
CabinetReport cabinet (int index)
{
    const auto r = findResource (cabinetResourceNames[index]);
    return r.data != nullptr ? measureCabinet (cabinetResourceNames[index], r.data) : CabinetReport {};
}

std::vector<CabinetReport> allCabinets()
{
    // Reports are pushed in index order, so c[i] belongs to enum value i.
    std::vector<CabinetReport> reports;
    for (int i = 0; i < numCabinets; ++i)
        reports.push_back (cabinet (i));
    return reports;
}

TEST (CabinetVoicing, PassthroughAddsNothingBeyondItsFilters)
{
    const auto r = cabinet (passthrough);
    // Filters and resonator against the filter designs alone: the resonator is silent.
    EXPECT_LT (r.resonatorDeviationDb, 0.5);
    // With every delay 0 the stage still delays half of each channel's bands by its minimum
    // delay (about 1.2 samples), which dips the band crossovers above a few kHz; below
    // them the stage is flat.
    EXPECT_GT (r.delayStageFlatUpToHz, 2500.0);
}

TEST (CabinetVoicing, EachCabinetFitsItsName)
{
    const auto c = allCabinets();

    // Each small cabinet must sit more than 5 dB below every larger guitar cabinet and the bass
    // cabinet in the low end; radiola and passthrough are left out of this comparison.
    for (int small : { wideSmall, tightSmall })
        for (int other : { wideCombo, tightCombo, wideNormal, tightLarge, wideLarge, bass })
            EXPECT_LT (c[(size_t) small].lowEndDb, c[(size_t) other].lowEndDb - 5.0)
                << c[(size_t) small].name << " is not thinner than " << c[(size_t) other].name;

    // Every tight cabinet must be narrower in resonance and closer between channels than every
    // wide one.
    for (int tight : { tightSmall, tightCombo, tightLarge })
        for (int wide : { wideSmall, wideCombo, wideNormal, wideLarge })
        {
            EXPECT_LT (c[(size_t) tight].resonanceWidthOctaves, c[(size_t) wide].resonanceWidthOctaves)
                << c[(size_t) tight].name << " against " << c[(size_t) wide].name;
            EXPECT_LT (c[(size_t) tight].stereoDifferenceDb, c[(size_t) wide].stereoDifferenceDb)
                << c[(size_t) tight].name << " against " << c[(size_t) wide].name;
        }

    for (int i = 0; i < numCabinets; ++i)
    {
        if (i != radiola)
        {
            // Radiola must be more than two octaves narrower than every other entry, passthrough
            // included.
            EXPECT_LT (c[radiola].bandwidthOctaves, c[(size_t) i].bandwidthOctaves - 2.0) << c[(size_t) i].name;
        }
    }

    // The bass cabinet keeps its low end above -3 dB and above every cabinet except passthrough.
    EXPECT_GT (c[bass].lowEndDb, -3.0);
    for (int i = 0; i < numCabinets; ++i)
    {
        if (i != bass && i != passthrough)
        {
            EXPECT_GT (c[bass].lowEndDb, c[(size_t) i].lowEndDb) << c[(size_t) i].name;
        }
    }
}

TEST (CabinetVoicing, GuitarCabinetsRollOffLikeSpeakersAndKeepTheirLowEnd)
{
    const auto c = allCabinets();
    // The eight guitar cabinets, that is every cabinet except bass and passthrough.
    for (int i : { wideSmall, tightSmall, wideCombo, tightCombo, wideNormal, tightLarge, wideLarge, radiola })
    {
        EXPECT_LT (c[(size_t) i].at8kHzDb, -15.0) << c[(size_t) i].name;
        // The wide small cabinet's high-pass (307 Hz) and the radiola's keep them thin.
        if (i != wideSmall && i != radiola)
        {
            EXPECT_GT (c[(size_t) i].at80HzDb, -15.0) << c[(size_t) i].name;
        }
    }
}

TEST (CabinetVoicing, NoTwoCabinetsSoundAlike)
{
    const auto c = allCabinets();
    // Each unordered pair is compared once: ten cabinets give 45 pairs.
    for (size_t a = 0; a < c.size(); ++a)
        for (size_t b = a + 1; b < c.size(); ++b)
            EXPECT_GT (cabinetDistance (c[a], c[b]), 3.0) << c[a].name << " and " << c[b].name;
}

// Order follows ambienceResourceNames; boomy is 5, matching the "boomy_drp" check in the
// ModelNames tests.
enum Character { normal, dark, bright, cold, warm, boomy };

AmbienceReport character (int index)
{
    const auto r = findResource (ambienceResourceNames[index]);
    // Unlike the cabinets, the ambience measurement also receives the record size.
    return r.data != nullptr ? measureAmbience (ambienceResourceNames[index], r.data, r.size) : AmbienceReport {};
}

TEST (AmbienceVoicing, TailsDifferAsTheNamesSay)
{
    std::vector<AmbienceReport> a;
    for (int i = 0; i < numAmbienceCharacters; ++i)
    {
        a.push_back (character (i));
        EXPECT_EQ (a.back().nonFinite, 0) << a.back().name;
    }

    for (int darker : { dark, warm })
    {
        // Darker characters need both a centroid under 0.8 times that of normal and a tilt more
        // than 3 dB lower; the brighter ones mirror this at 1.25 times and 3 dB higher.
        EXPECT_LT (a[(size_t) darker].centroidHz, 0.8 * a[normal].centroidHz) << a[(size_t) darker].name;
        EXPECT_LT (a[(size_t) darker].tiltDb(), a[normal].tiltDb() - 3.0) << a[(size_t) darker].name;
    }
    for (int brighter : { bright, cold })
    {
        EXPECT_GT (a[(size_t) brighter].centroidHz, 1.25 * a[normal].centroidHz) << a[(size_t) brighter].name;
        EXPECT_GT (a[(size_t) brighter].tiltDb(), a[normal].tiltDb() + 3.0) << a[(size_t) brighter].name;
    }
    EXPECT_GT (a[boomy].lowLevelDb(), a[normal].lowLevelDb() + 6.0);
}

} // namespace
} // namespace quelm
