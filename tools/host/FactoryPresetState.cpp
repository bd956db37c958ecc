/*
 * Finds a factory preset by category and display name in the preset tables and builds the full
 * processor state a host would restore. The preset's embedded resource is copied first, then its
 * category index, its preset index and 0 follow as 32-bit integers through StateWriter. Any lookup
 * failure returns an empty state with a message.
 */
#include "tools/host/FactoryPresetState.h"

#include "embedded/ResourceLookup.h"
#include "engine/processor/FactoryPresetTable.h"
#include "engine/processor/StateStream.h"

namespace quelm::host
{

FactoryPresetState makeFactoryPresetState (const juce::String& category, const juce::String& name)
{
    for (int c = 0; c < numPresetCategories; ++c)
    {
        // Only the first category with this name is searched; a preset missing from it gives the
        // name error at once.
        if (category != presetCategoryNames[c])
            continue;

        for (int i = 0; i < presetCounts[c]; ++i)
        {
            if (name != presetDisplayNames[c][i])
                continue;

            const auto resourceName = juce::String (presetResourceNames[c][i]) + presetResourceSuffix;
            const auto resource = findResource (resourceName.toRawUTF8());

            // The resource must be exactly StateLayout::presetSize bytes, or the indices appended
            // after it would land at the wrong offset.
            if (resource.data == nullptr || resource.size != (std::size_t) StateLayout::presetSize)
                return { {}, "the preset resource " + resourceName + " is missing or has the wrong size" };

            FactoryPresetState result;
            StateWriter<juce::MemoryBlock> out (result.state);
            out.writeBytes (resource.data, resource.size);
            // E.g. the second preset of the first category appends 0, 1 and 0.
            out.writeInt32 (c);
            out.writeInt32 (i);
            out.writeInt32 (0);
            return result;
        }

        return { {}, "no preset \"" + name + "\" in category \"" + category + "\"" };
    }

    return { {}, "no preset category \"" + category + "\"" };
}

juce::StringArray listFactoryPresets()
{
    juce::StringArray all;
    for (int c = 0; c < numPresetCategories; ++c)
        for (int i = 0; i < presetCounts[c]; ++i)
            all.add (juce::String (presetCategoryNames[c]) + "/" + presetDisplayNames[c][i]);
    return all;
}

} // namespace quelm::host
