// The readable factory preset table (factory_presets.txt): one row per preset with
// its category, names, models, knobs and pedals. Shared by the generator that turns
// it into the 188-byte preset resources and by the tools and tests that check them.
#pragma once

#include "engine/processor/MainParameterSpecs.h"
#include "engine/processor/StateStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quelm::presets
{

constexpr int presetHostValues = numHostParameters;
constexpr int presetSlots = 4;
constexpr int presetBytesSize = StateLayout::presetSize;

struct PresetRow
{
    int lineNumber = 0;
    int category = 0;              // index into presetCategoryNames
    int position = 0;              // index within the category
    std::string displayName;
    std::string resource;          // base name; the resource is this + "_amp"
    float hostValues[presetHostValues] {};   // normalised, host parameter order
    int ampIndex = 0, cabinetIndex = 0, ambienceIndex = 0;
    int slotTypes[presetSlots] {};
};

/** Reads and checks every row: names must match the factory preset tables at the
    same position, values must lie in their ranges. Throws std::runtime_error with
    "file:line: message" on the first fault. */
std::vector<PresetRow> readPresetTable (const std::string& path);

/** Checks that the rows are exactly the factory presets, in the tables' order. */
void checkPresetTableComplete (const std::vector<PresetRow>& rows, const std::string& path);

/** "category / name", as the preset tools and tests name a row. */
std::string presetLabel (const PresetRow& row);

/** The row of preset `name` in `category` (as presetCategoryNames spells it), or nullptr. */
const PresetRow* findPresetRow (const std::vector<PresetRow>& rows, const std::string& category, const std::string& name);

/** The 188-byte little-endian preset: 40 floats, the three model indices, four pedal types. */
std::vector<std::uint8_t> presetBytes (const PresetRow& row);

} // namespace quelm::presets
