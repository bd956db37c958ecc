// The name tables reach an embedded record of the right size for every entry,
// and the ambience parameter table is consistent with its own kinds.
#include "ModelDataTestSupport.h"

#include "engine/amp/AmpBandLayout.h"
#include "engine/models/ModelNames.h"
#include "engine/models/ReverbParameterSpecs.h"

#include <cmath>
#include <set>

namespace quelm
{
namespace
{

// Checks one name table: every name is unique, has an embedded resource, and that resource is
// exactly the record size for its kind.
void expectResources (const char* const* names, int count, std::size_t size)
{
    std::set<std::string> seen;
    for (int i = 0; i < count; ++i)
    {
        // Every failure inside this iteration is reported with the name it belongs to.
        SCOPED_TRACE (names[i]);
        // insert() returns false in .second when the name is already in the set, which marks a
        // duplicate.
        EXPECT_TRUE (seen.insert (names[i]).second) << "listed twice";
        const auto resource = findResource (names[i]);
        // The ASSERT returns from this helper, so a missing resource stops the checks for all
        // later names in the table.
        ASSERT_NE (resource.data, nullptr);
        EXPECT_EQ (resource.size, size);
    }
}

TEST (ModelNames, EveryAmplifierModelHasItsRecord)
{
    expectResources (ampModelResourceNames, numAmpModels, ampModelRecordBytes);
}

TEST (ModelNames, EveryCabinetHasItsRecord)
{
    expectResources (cabinetResourceNames, numCabinets, cabinetRecordBytes);
}

TEST (ModelNames, EveryAmbienceCharacterHasItsRecord)
{
    expectResources (ambienceResourceNames, numAmbienceCharacters, ambienceRecordBytes);
}

TEST (ModelNames, CleanAndDriveModelsAlternateUnderOneAmplifierName)
{
    // Entries pair up as (i, i + 1): the even entry must contain "Clean" and the odd entry must
    // not.
    for (int i = 0; i < numAmpModels; i += 2)
    {
        const std::string clean = ampModelResourceNames[i], drive = ampModelResourceNames[i + 1];
        EXPECT_NE (clean.find ("Clean"), std::string::npos) << clean;
        EXPECT_EQ (drive.find ("Clean"), std::string::npos) << drive;
    }
    // Spot checks pin specific indices, so any reordering of the tables shows up here.
    EXPECT_STREQ (ampModelDisplayNames[6], "Vintage Guitar");
    EXPECT_STREQ (ampModelResourceNames[13], "Peavey_Overdrive_pmp");
    EXPECT_STREQ (cabinetDisplayNames[9], "Passthrough");
    EXPECT_STREQ (cabinetResourceNames[9], "cab_zero_cbt");
    EXPECT_STREQ (ambienceResourceNames[5], "boomy_drp");
}

TEST (ReverbParameterSpecs, RowsAreConsistentWithTheirKinds)
{
    // Each row's index must equal its position in the table, its reserved field must be 0, and
    // none of its strings may be null.
    for (int r = 0; r < numReverbParameters; ++r)
    {
        const auto& spec = reverbParameterSpecs[r];
        SCOPED_TRACE (spec.name);
        EXPECT_EQ (spec.index, r);
        EXPECT_EQ (spec.reserved, 0);
        ASSERT_NE (spec.name, nullptr);
        ASSERT_NE (spec.unit, nullptr);
        ASSERT_NE (spec.description, nullptr);

        // Bounds and default are compared as floats after conversion through the spec, not as raw
        // stored integers.
        const float lo = ParameterSpec::storedToFloat (spec, spec.minimum);
        const float hi = ParameterSpec::storedToFloat (spec, spec.maximum);
        const float def = ParameterSpec::storedToFloat (spec, spec.defaultValue);
        EXPECT_LT (lo, hi);
        EXPECT_GE (def, lo);
        EXPECT_LE (def, hi);

        if (spec.kind == ParameterSpec::continuous)
        {
            EXPECT_EQ (spec.valueNames, nullptr);
        }
        else
        {
            // One name per integer value; the last must be readable.
            ASSERT_NE (spec.valueNames, nullptr);
            // One name per integer from minimum to maximum inclusive, indexed by v - minimum; a
            // range of 0..3 therefore needs four names.
            for (int v = spec.minimum; v <= spec.maximum; ++v)
                EXPECT_NE (spec.valueNames[v - spec.minimum], nullptr);
            // Named rows carry an empty unit, since their text comes from the value names.
            EXPECT_STREQ (spec.unit, "");
        }
    }
}

TEST (ReverbParameterSpecs, MapsWordsIntoTheirUnits)
{
    // A type word of 0.625 lands half-way between two types; the equaliser frequency spans 20 Hz-20 kHz.
    EXPECT_FLOAT_EQ (ParameterSpec::denormalise (reverbParameterSpecs[reverbPreEqType], 0.625f), 2.5f);
    EXPECT_FLOAT_EQ (ParameterSpec::denormalise (reverbParameterSpecs[reverbPostEqFrequency], 1.0f), 20000.0f);
    // A gain position of 0.5 maps to 0 dB, and a rate position of 0 maps to 0.05, the bottom of
    // that range.
    EXPECT_FLOAT_EQ (ParameterSpec::denormalise (reverbParameterSpecs[reverbPreEqGain], 0.5f), 0.0f);
    EXPECT_FLOAT_EQ (ParameterSpec::denormalise (reverbParameterSpecs[reverbModRate], 0.0f), 0.05f);
    // The damping default is checked after conversion from its stored form.
    EXPECT_FLOAT_EQ (ParameterSpec::storedToFloat (reverbParameterSpecs[reverbDamping],
                                                   reverbParameterSpecs[reverbDamping].defaultValue), 13825.726f);
    // Value names are indexed from the row's minimum, so these look up type 3 and bypass value 1.
    EXPECT_STREQ (reverbParameterSpecs[reverbPreEqType].valueNames[3], "HIGH SHELF");
    EXPECT_STREQ (reverbParameterSpecs[reverbBypass].valueNames[1], "On");
}

} // namespace
} // namespace quelm
