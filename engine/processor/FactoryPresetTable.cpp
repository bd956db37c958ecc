/*
 * Holds the factory presets as ten categories of parallel string arrays: a display-name list and a
 * resource base-name list per category, paired by position. presetDisplayNames and
 * presetResourceNames point each category index at its two arrays, and presetCounts gives each
 * category's length. A caller checks isValidFactoryPreset (category, index) against presetCounts,
 * then reads both tables at [category][index], appending presetResourceSuffix to the base name.
 * The static_asserts at the end stop the build when an array's length drifts from its count, or
 * when the counts stop summing to numFactoryPresets.
 */
#include "FactoryPresetTable.h"

namespace quelm
{

namespace
{
    // Resource names mostly follow the display names; where they do not, the
    // pairing by position is what counts.

    const char* const guitarCleanNames[] = {
        "American 1", "American 2", "American 3", "American Compressed", "British 1", "British 2",
        "British 3", "British Compressed", "British Crunch 1", "British Crunch 2", "Tube Crunch",
        "Vintage 1", "Vintage 2", "Vintage 3", "Vintage Crunch 1", "Vintage Crunch 2",
    };
    // Entry i is the resource loaded for guitarCleanNames[i]. Only the lengths are checked, so
    // moving an entry in one list without its partner silently changes which resource a display
    // name loads.
    const char* const guitarCleanResources[] = {
        "GC_American_3", "GC_American_2", "GC_American_1", "GC_American_Compressed", "GC_British_1", "GC_British_2",
        "GC_British_3", "GC_British_Compressed", "GC_British_Crunch_1", "GC_British_Crunch_2", "GC_Tube_Crunch",
        "GC_Vintage_1", "GC_Vintage_2", "GC_Vintage_3", "GC_Vintage_Crunch_1", "GC_Vintage_Crunch_2",
    };

    // Both guitar overdrive lists hold 13 entries, and they must keep the same order.
    const char* const guitarOverdriveNames[] = {
        "American 1", "American 2", "American 3", "American 4", "American Compressed", "British 1",
        "British 2", "British 3", "British 4", "Vintage 1", "Vintage 2", "Vintage 3", "Vintage Tube",
    };
    const char* const guitarOverdriveResources[] = {
        "GO_American_2", "GO_American_1", "GO_American_3", "GO_American_4", "GO_American_Compressed", "GO_British_1",
        "GO_British_2", "GO_British_3", "GO_British_4", "GO_Vintage_1", "GO_Vintage_2", "GO_Vintage_3", "GO_Vintage_Tube",
    };

    // Ten distorted guitar presets; the resource list below mirrors this list entry for entry.
    const char* const guitarDistortedNames[] = {
        "80ies Heavy", "American Extreme", "American Metal", "Dirty British", "Distorted Death", "Djenty",
        "Extreme Mid Heavy", "Extreme Scooped", "Old British", "Scooped",
    };
    const char* const guitarDistortedResources[] = {
        "GD_80ies_Heavy", "GD_American_Extreme", "GD_American_Metal", "GD_Dirty_British", "GD_Distorted_Death", "GD_Djenty",
        "GD_Extreme_Mid_Heavy", "GD_Extreme_Scooped", "GD_Old_British", "GD_Scooped",
    };

    // Thirteen guitar FX presets. Display names are shown as written here, so a spelling change
    // alters what users see but not the resource loaded.
    const char* const guitarFxNames[] = {
        "Ambient Pick", "American Blues", "Bonemachine", "Bright Slick", "Bright Strat", "Bright Strat Dry",
        "Country Twang", "Enourmous Pads", "Indie Lofi", "Indie Wet", "Modern Crunch", "Surfers Surface",
        "Tremolondous",
    };
    const char* const guitarFxResources[] = {
        "GF_Ambient_Pick", "GF_American_Blues", "GF_Bonemachine", "GF_Bright_Slick", "GF_Bright_Strat", "GF_Bright_Strat_Dry",
        "GF_Country_Twang", "GF_Enourmous_Pads", "GF_Indie_Lofi", "GF_Indie_Wet", "GF_Modern_Crunch", "GF_Surfers_Surface",
        "GF_Tremolondous",
    };

    // Each keys list is paired with the resource list that follows it; the position, not the
    // spelling, decides the match.
    const char* const keysCleanNames[] = {
        "American 1", "American 2", "American 3", "British 1", "British 2", "British 3", "British 4",
        "Plain Tube", "Vintage Pro", "Vintage LoFi",
    };
    const char* const keysCleanResources[] = {
        "KC_American_1", "KC_American_2", "KC_American_3", "KC_British_1", "KC_British_2", "KC_British_3", "KC_British_4",
        "KC_Tube_1", "KC_Vintage_Pro", "KC_Vintage_LoFi",
    };

    const char* const keysOverdriveNames[] = {
        "American 1", "American 2", "British 1", "British 2", "British 3", "British 4", "Garage 1",
        "Garage 2", "Vintage 1", "Vintage 2", "Vintage 3", "Vintage 4",
    };
    const char* const keysOverdriveResources[] = {
        "KO_American_1", "KO_American_2", "KO_British_1", "KO_British_2", "KO_British_3", "KO_British_4", "KO_Lofi_1",
        "KO_Garage_2", "KO_Vintage_1", "KO_Vintage_2", "KO_Vintage_3", "KO_Vintage_4",
    };

    // Sixteen keys FX presets, the same count as Guitar Clean.
    const char* const keysFxNames[] = {
        "Bright Reflections", "Broken Chain", "Chorust", "Clean Reverb", "Dirty Wobbler", "Distorted Reverb",
        "Freak Piano", "Gospel Spin", "Icy Caves", "Organ", "Overdriven Echoes", "Slick 80s", "Soul 60s",
        "Space", "Sweet And Salt", "Wet And Broken",
    };
    const char* const keysFxResources[] = {
        "KF_Bright_Reflections", "KF_Broken_Chain", "KF_Chorust", "KF_Clean_Reverb", "KF_Dirty_Wobbler", "KF_Distorted_Reverb",
        "KF_Freak_Piano", "KF_Gospel_Spin", "KF_Icy_Caves", "KF_Organ", "KF_Overdrive_Bright_Delayed", "KF_Slick_80s", "KF_Soul_60s",
        "KF_Space", "KF_Sweet_And_Salt", "KF_Wet_And_Broken",
    };

    const char* const bassCleanNames[] = {
        "American 1", "American 2", "American 3", "American 4", "American Low Boost", "British 1",
        "British 2", "Jazz Box Plain", "Modern Pop", "Neo Soul", "Tube Amp", "Vintage 1", "Vintage 2",
    };
    const char* const bassCleanResources[] = {
        "BC_American_1", "BC_American_2", "BC_American_3", "BC_American_4", "BC_American_Low_Boost", "BC_British_1",
        "BC_British_2", "BC_Jazz_Box_Plain", "BC_Modern_Pop", "BC_Neo_Soul", "BC_Tube_Amp", "BC_Vintage_1", "BC_Vintage_2",
    };

    const char* const bassOverdriveNames[] = {
        "American 1", "American 2", "American 3", "Badobasso", "British 1", "British 2", "British 3",
        "Distorted", "Heavy Lows", "Vintage 1", "Vintage 2", "Vintage 3",
    };
    const char* const bassOverdriveResources[] = {
        "BO_American_1", "BO_American_2", "BO_American_3", "BO_Badbass", "BO_British_1", "BO_British_2", "BO_British_3",
        "BO_Distorted", "BO_Heavy_Lows", "BO_Vintage_1", "BO_Vintage_2", "BO_Vintage_3",
    };

    // The smallest category, with 7 entries, so index 6 is its last valid index.
    const char* const bassFxNames[] = {
        "Fretless Fiesta", "Humid Fretless", "The Tovikrask 1", "The Tovikrask 2", "Mullret", "Something Broke",
        "Sustained 70s",
    };
    const char* const bassFxResources[] = {
        "BF_Fretless_Fiesta", "BF_Humid_Fretless", "BF_Tovikrasken", "BF_The_Tovikrask_2", "BF_Mullret", "BF_Something_Broke",
        "BF_Sustained_70s",
    };

    // Deduces n from the array's type, so it accepts only true arrays and not the decayed pointers
    // stored in presetDisplayNames. It is constexpr, so static_assert can use it: countOf
    // (bassFxNames) gives 7.
    template <typename T, int n>
    constexpr int countOf (T (&)[n]) { return n; }
}

// The order here fixes the category indices for presetCounts, presetDisplayNames and
// presetResourceNames, so all four tables must be reordered together.
const char* const presetCategoryNames[numPresetCategories] = {
    "Guitar Clean", "Guitar Overdrive", "Guitar Distorted", "Guitar FX", "Keys Clean",
    "Keys Overdrive", "Keys FX", "Bass Clean", "Bass Overdrive", "Bass FX",
};

// Written as literals, not taken from countOf. The static_asserts below repeat the same literals,
// so a count changed here must also be changed in its assert.
const int presetCounts[numPresetCategories] = { 16, 13, 10, 13, 10, 12, 16, 13, 12, 7 };

// The arrays decay to pointers here and lose their lengths, so presetCounts[c] is the only bound
// on presetDisplayNames[c][i].
const char* const* const presetDisplayNames[numPresetCategories] = {
    guitarCleanNames, guitarOverdriveNames, guitarDistortedNames, guitarFxNames, keysCleanNames,
    keysOverdriveNames, keysFxNames, bassCleanNames, bassOverdriveNames, bassFxNames,
};

// Uses the same category order as presetDisplayNames. For example, presetResourceNames[9][6] is
// "BF_Sustained_70s", which is loaded as "BF_Sustained_70s_amp".
const char* const* const presetResourceNames[numPresetCategories] = {
    guitarCleanResources, guitarOverdriveResources, guitarDistortedResources, guitarFxResources, keysCleanResources,
    keysOverdriveResources, keysFxResources, bassCleanResources, bassOverdriveResources, bassFxResources,
};

// Every category's two lists must have exactly presetCounts[c] entries.
static_assert (countOf (guitarCleanNames) == 16 && countOf (guitarCleanResources) == 16, "Guitar Clean");
// Each assert checks both lists of one category against the same figure, so a list that gains or
// loses an entry fails the build.
static_assert (countOf (guitarOverdriveNames) == 13 && countOf (guitarOverdriveResources) == 13, "Guitar Overdrive");
static_assert (countOf (guitarDistortedNames) == 10 && countOf (guitarDistortedResources) == 10, "Guitar Distorted");
static_assert (countOf (guitarFxNames) == 13 && countOf (guitarFxResources) == 13, "Guitar FX");
static_assert (countOf (keysCleanNames) == 10 && countOf (keysCleanResources) == 10, "Keys Clean");
static_assert (countOf (keysOverdriveNames) == 12 && countOf (keysOverdriveResources) == 12, "Keys Overdrive");
// Keys FX, category 6, has 16 entries in each list.
static_assert (countOf (keysFxNames) == 16 && countOf (keysFxResources) == 16, "Keys FX");
static_assert (countOf (bassCleanNames) == 13 && countOf (bassCleanResources) == 13, "Bass Clean");
static_assert (countOf (bassOverdriveNames) == 12 && countOf (bassOverdriveResources) == 12, "Bass Overdrive");
static_assert (countOf (bassFxNames) == 7 && countOf (bassFxResources) == 7, "Bass FX");
// The sum is 16+13+10+13+10+12+16+13+12+7 = 122, which keeps numFactoryPresets in step with the
// per-category figures.
static_assert (16 + 13 + 10 + 13 + 10 + 12 + 16 + 13 + 12 + 7 == numFactoryPresets, "122 presets");

} // namespace quelm
