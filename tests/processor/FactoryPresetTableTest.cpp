// The factory preset tables and the embedded preset resources.

#include "embedded/ResourceLookup.h"
#include "engine/processor/FactoryPresetTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quelm
{
namespace
{

const char* const prefixes[numPresetCategories] = { "GC_", "GO_", "GD_", "GF_", "KC_", "KO_", "KF_", "BC_", "BO_", "BF_" };

/** The display name's words joined by '_' after the category prefix. */
std::string followingName (int category, const std::string& display)
{
    std::string name = prefixes[category];
    // Each space becomes '_' and every other character is kept. For example, category 3 with
    // "Enourmous Pads" gives "GF_Enourmous_Pads".
    for (char ch : display)
        name += ch == ' ' ? '_' : ch;
    return name;
}

TEST (FactoryPresetTable, HasTenCategoriesOf122Presets)
{
    const char* const names[] = { "Guitar Clean", "Guitar Overdrive", "Guitar Distorted", "Guitar FX", "Keys Clean",
                                  "Keys Overdrive", "Keys FX", "Bass Clean", "Bass Overdrive", "Bass FX" };
    const int counts[] = { 16, 13, 10, 13, 10, 12, 16, 13, 12, 7 };

    int total = 0;
    for (int c = 0; c < numPresetCategories; ++c)
    {
        EXPECT_STREQ (presetCategoryNames[c], names[c]);
        EXPECT_EQ (presetCounts[c], counts[c]);
        total += presetCounts[c];
    }
    EXPECT_EQ (total, numFactoryPresets);

    EXPECT_STREQ (presetDisplayNames[0][0], "American 1");
    EXPECT_STREQ (presetDisplayNames[2][0], "80ies Heavy");
    EXPECT_STREQ (presetDisplayNames[3][7], "Enourmous Pads");
    EXPECT_STREQ (presetDisplayNames[4][9], "Vintage LoFi");
    EXPECT_STREQ (presetDisplayNames[9][6], "Sustained 70s");
}

TEST (FactoryPresetTable, ResourceNamesFollowTheDisplayNamesButForTheTellingPairs)
{
    struct Pair
    {
        int category, index;
        const char* resource;
    };
    // These are the presets whose resource name does not follow their display name, keyed by
    // category and index within the category.
    const Pair telling[] = {
        { 0, 0, "GC_American_3" }, { 0, 2, "GC_American_1" }, { 1, 0, "GO_American_2" }, { 1, 1, "GO_American_1" },
        { 4, 7, "KC_Tube_1" }, { 5, 6, "KO_Lofi_1" }, { 6, 10, "KF_Overdrive_Bright_Delayed" },
        { 8, 3, "BO_Badbass" }, { 9, 2, "BF_Tovikrasken" },
    };

    std::set<std::string> seen;
    for (int c = 0; c < numPresetCategories; ++c)
    {
        for (int i = 0; i < presetCounts[c]; ++i)
        {
            const std::string resource = presetResourceNames[c][i];
            // insert reports false for a name already in the set, so a resource shared by two
            // presets fails here.
            EXPECT_TRUE (seen.insert (resource).second) << resource << " appears twice";

            const char* expected = nullptr;
            // If no pair matches, expected stays null and the name built from the display name is
            // wanted instead.
            for (const auto& p : telling)
                if (p.category == c && p.index == i)
                    expected = p.resource;

            const std::string wanted = expected != nullptr ? expected : followingName (c, presetDisplayNames[c][i]);
            EXPECT_EQ (resource, wanted);
        }
    }
}

TEST (FactoryPresetTable, EveryEmbeddedPresetIsA188BytePrefix)
{
    // At least one preset must really be embedded, so the loop below cannot pass with every lookup
    // missing.
    EXPECT_NE (findResource ("GC_American_3_amp").data, nullptr);

    for (int c = 0; c < numPresetCategories; ++c)
    {
        for (int i = 0; i < presetCounts[c]; ++i)
        {
            const std::string name = std::string (presetResourceNames[c][i]) + presetResourceSuffix;
            const ResourceData preset = findResource (name.c_str());
            // A preset with no embedded resource passes. One that is present must be exactly 188
            // bytes.
            EXPECT_TRUE (preset.data == nullptr || preset.size == 188u) << name;
        }
    }

    // Category 9 holds 7 presets, so index 6 is its last and 7 is one past. Category 10 and a
    // negative index are both out of range.
    EXPECT_TRUE (isValidFactoryPreset (9, 6));
    EXPECT_FALSE (isValidFactoryPreset (9, 7));
    EXPECT_FALSE (isValidFactoryPreset (10, 0));
    EXPECT_FALSE (isValidFactoryPreset (0, -1));
}

} // namespace
} // namespace quelm
