// The factory presets: ten categories, each listing its presets' display names and,
// at the same positions, the base names of their embedded resources (the resource
// itself is the base name followed by "_amp").
#pragma once

namespace quelm
{

constexpr int numPresetCategories = 10;
constexpr int numFactoryPresets = 122;

extern const char* const presetCategoryNames[numPresetCategories];
extern const int presetCounts[numPresetCategories];

/** Per category, presetCounts[c] texts. Display name and resource pair by position. */
extern const char* const* const presetDisplayNames[numPresetCategories];
extern const char* const* const presetResourceNames[numPresetCategories];

constexpr const char* presetResourceSuffix = "_amp";

inline bool isValidFactoryPreset (int category, int index) noexcept
{
    return category >= 0 && category < numPresetCategories && index >= 0 && index < presetCounts[category];
}

} // namespace quelm
