// The factory preset library: every row of the readable table is embedded as its
// 188-byte resource, restores to exactly the table's values, and fits its category
// and name.

#include "PresetRules.h"
#include "PresetTable.h"

#include "embedded/ResourceLookup.h"
#include "engine/processor/AmpSimAudioProcessor.h"
#include "engine/processor/FactoryPresetTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quelm::presets
{
namespace
{

// The table is read once, on first call, into a function-local static, and every test below shares
// those same rows; C++ makes that first initialisation thread-safe.
const std::vector<PresetRow>& tableRows()
{
    static const std::vector<PresetRow> rows = readPresetTable (QUELM_FACTORY_PRESET_TABLE);
    return rows;
}

TEST (FactoryPresetLibrary, TableListsEveryFactoryPresetInBrowserOrder)
{
    // The row count must equal numFactoryPresets. Each row's display and resource names must match
    // the processor's own tables at that row's category and position, so table order and browser
    // order cannot drift apart.
    ASSERT_EQ (tableRows().size(), (size_t) numFactoryPresets);
    EXPECT_NO_THROW (checkPresetTableComplete (tableRows(), QUELM_FACTORY_PRESET_TABLE));

    for (const auto& row : tableRows())
    {
        EXPECT_EQ (row.displayName, presetDisplayNames[row.category][row.position]);
        EXPECT_EQ (row.resource, presetResourceNames[row.category][row.position]);
    }
}

TEST (FactoryPresetLibrary, InitialPresetHoldsItsFixedValues)
{
    const PresetRow& initial = tableRows().front();
    ASSERT_EQ (initial.resource, "GC_American_3");

    // Values are rounded to thousandths before the comparison. For example, 0.4936 becomes
    // round(493.6) / 1000 = 0.494, the same double as the literal 0.494, so only the first three
    // decimals must agree. Parameters 12 and up must be exactly zero.
    const double main[12] = { 0.494, 0.566, 0, 0.154, 0.333, 0.424, 0.412, 0.548, 0.388, 1, 0.496, 0 };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (std::round (initial.hostValues[i] * 1000.0) / 1000.0, main[i]) << "parameter " << i;
    for (int i = 12; i < presetHostValues; ++i)
        EXPECT_EQ (initial.hostValues[i], 0.0f) << "parameter " << i;

    EXPECT_EQ (initial.ampIndex, 2);
    EXPECT_EQ (initial.cabinetIndex, 6);
    EXPECT_EQ (initial.ambienceIndex, 2);
    for (int type : initial.slotTypes)
        EXPECT_EQ (type, 0);
}

TEST (FactoryPresetLibrary, EveryResourceIsTheTableRowAs188Bytes)
{
    for (const auto& row : tableRows())
    {
        // A resource's name is the row's resource name followed by presetResourceSuffix.
        const std::string name = row.resource + presetResourceSuffix;
        const ResourceData resource = findResource (name.c_str());
        // ASSERT ends the whole test at the first missing or wrongly sized resource, so memcmp
        // never reads past a short resource.
        ASSERT_NE (resource.data, nullptr) << name;
        ASSERT_EQ (resource.size, (size_t) presetBytesSize) << name;

        const auto expected = presetBytes (row);
        EXPECT_EQ (std::memcmp (resource.data, expected.data(), expected.size()), 0) << name;
    }
}

// Restoring one category after another on the same processor, as a user browsing the
// presets does: every value must come back exactly as the table gives it.
class CategoryRestore : public testing::TestWithParam<int>
{
};

TEST_P (CategoryRestore, EveryPresetRestoresToExactlyTheTableValues)
{
    // Each category runs as its own test instance with a fresh processor. Within it, the rows of
    // that category load one after another on that same processor, and rows of other categories
    // are skipped.
    AmpSimAudioProcessor processor;
    const int category = GetParam();

    for (const auto& row : tableRows())
    {
        if (row.category != category)
            continue;
        SCOPED_TRACE (presetLabel (row));

        // Another preset first, so nothing can pass by staying as it was.
        processor.markPresetModified();
        // The preset is marked modified just before loading, so the check on the selection's
        // modified flag further down shows that loading clears the flag.
        ASSERT_TRUE (processor.loadFactoryPreset (category, row.position));

        for (int i = 0; i < presetHostValues; ++i)
        {
            // Both the processor's host value and the parameter object's own value must equal the
            // table's float exactly, with no tolerance.
            EXPECT_EQ (processor.getHostValue (i), row.hostValues[i]) << "host parameter " << i;
            EXPECT_EQ (processor.getHostParameter (i)->get(), row.hostValues[i]) << "host parameter " << i;
        }

        EXPECT_EQ (processor.getAmpModel(), row.ampIndex);
        EXPECT_EQ (processor.getCabinet(), row.cabinetIndex);
        EXPECT_EQ (processor.getAmbienceCharacter(), row.ambienceIndex);
        EXPECT_EQ (processor.getPresetSelection().category, category);
        EXPECT_EQ (processor.getPresetSelection().index, row.position);
        EXPECT_FALSE (processor.getPresetSelection().modified);

        for (int slot = 0; slot < presetSlots; ++slot)
        {
            EXPECT_EQ (processor.pedalBoard.getSelectedType (slot), row.slotTypes[slot]) << "slot " << slot;

            // The pedals themselves carry the table's knobs and bypass flags.
            for (int k = 0; k < PedalBoard::knobsPerSlot; ++k)
                EXPECT_EQ (processor.pedalBoard.getParameter (slot * PedalBoard::knobsPerSlot + k),
                           row.hostValues[firstBoardParameter + slot * PedalBoard::knobsPerSlot + k])
                    << "slot " << slot << " knob " << k;
            // Pedal board parameter 24 + slot is compared with that slot's bypass value in the
            // table.
            EXPECT_EQ (processor.pedalBoard.getParameter (24 + slot), row.hostValues[firstBypassParameter + slot]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Categories, CategoryRestore, testing::Range (0, numPresetCategories),
                          [] (const testing::TestParamInfo<int>& info)
                          {
                              // Test names are the category names with their spaces removed, for
                              // example "Guitar Clean" becomes "GuitarClean", because a
                              // parameterised test name may not contain spaces.
                              std::string name = presetCategoryNames[info.param];
                              name.erase (std::remove (name.begin(), name.end(), ' '), name.end());
                              return name;
                          });

TEST (FactoryPresetLibrary, EveryPresetFitsItsCategoryAndName)
{
    for (const auto& row : tableRows())
    {
        // Each problem the rules report becomes a separate failure, so one run lists every misfit
        // in the library instead of stopping at the first.
        for (const auto& problem : categoryFitProblems (row))
            ADD_FAILURE() << presetLabel (row) << ": " << problem;

        // Effect presets are chosen by what their names promise.
        const bool effects = row.category == 3 || row.category == 6 || row.category == 9;
        // Rows in categories 3, 6 and 9 must also match a name rule for their category.
        if (effects)
        {
            EXPECT_TRUE (hasNameRule (row.category, row.displayName)) << presetLabel (row) << " has no rule";
        }
    }
}

// The fit rules themselves: each change below turns a fitting preset into a misfit.
struct Misfit
{
    const char* category;
    const char* preset;
    const char* change;
    void (*apply) (PresetRow&);
};

// This is a linear search by category name and display name. The exception it throws on no match
// makes gtest fail the calling test rather than return a wrong row.
const PresetRow& findRow (const std::string& category, const std::string& name)
{
    for (const auto& row : tableRows())
        if (presetCategoryNames[row.category] == category && row.displayName == name)
            return row;
    throw std::runtime_error ("no preset " + category + " / " + name);
}

// Returns the first slot holding a pedal of the given type. It throws when there is none, so a
// misfit that names a pedal the preset lacks fails loudly.
int slotWithType (const PresetRow& row, int type)
{
    for (int slot = 0; slot < presetSlots; ++slot)
        if (row.slotTypes[slot] == type)
            return slot;
    throw std::runtime_error (row.resource + " has no pedal of type " + std::to_string (type));
}

TEST (FactoryPresetRules, CatchPresetsThatDoNotFit)
{
    // Each entry starts from a preset that fits and changes exactly one thing. A knob is addressed
    // as firstBoardParameter + 6 × slot + knob, so the Space change sets the first knob of the
    // type-1 pedal and the Pads change sets the third knob of the type-5 pedal.
    const Misfit misfits[] = {
        { "Guitar Clean", "American 2", "drive model", [] (PresetRow& r) { r.ampIndex |= 1; } },
        { "Guitar Clean", "British 1", "booster pedal", [] (PresetRow& r) { r.slotTypes[3] = 10; } },
        { "Keys Clean", "Plain Tube", "distortion+ pedal", [] (PresetRow& r) { r.slotTypes[0] = 12; } },
        { "Guitar Overdrive", "British 1", "clean model", [] (PresetRow& r) { r.ampIndex &= ~1; } },
        { "Guitar Distorted", "Scooped", "bass amplifier", [] (PresetRow& r) { r.ampIndex = 19; } },
        { "Guitar Clean", "Vintage 1", "bass cabinet", [] (PresetRow& r) { r.cabinetIndex = 8; } },
        { "Bass Clean", "British 1", "guitar amplifier", [] (PresetRow& r) { r.ampIndex = 4; } },
        { "Bass Overdrive", "Vintage 1", "small cabinet", [] (PresetRow& r) { r.cabinetIndex = 0; } },
        { "Guitar Distorted", "Djenty", "no gate",
          [] (PresetRow& r) { r.slotTypes[slotWithType (r, 13)] = 0; } },
        { "Guitar FX", "Tremolondous", "tremolo bypassed",
          [] (PresetRow& r) { r.hostValues[firstBypassParameter + slotWithType (r, 7)] = 1.0f; } },
        { "Keys FX", "Chorust", "no chorus", [] (PresetRow& r) { r.slotTypes[slotWithType (r, 2)] = 0; } },
        { "Keys FX", "Space", "short delay",
          [] (PresetRow& r) { r.hostValues[firstBoardParameter + 6 * slotWithType (r, 1)] = 0.1f; } },
        { "Guitar FX", "Enourmous Pads", "small reverb",
          [] (PresetRow& r) { r.hostValues[firstBoardParameter + 6 * slotWithType (r, 5) + 2] = 0.3f; } },
    };

    for (const auto& misfit : misfits)
    {
        // The row is copied, so a change made here never reaches the shared table that other tests
        // read.
        PresetRow row = findRow (misfit.category, misfit.preset);
        // The unchanged row must fit first, so any problem found after the change is caused by
        // that change alone.
        ASSERT_TRUE (categoryFitProblems (row).empty()) << misfit.preset;
        misfit.apply (row);
        EXPECT_FALSE (categoryFitProblems (row).empty()) << misfit.category << " / " << misfit.preset << " with "
                                                         << misfit.change;
    }
}

} // namespace
} // namespace quelm::presets
