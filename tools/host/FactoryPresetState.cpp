#include "tools/host/FactoryPresetState.h"

#include "engine/processor/FactoryPresetTable.h"
#include "resources/ResourceLookup.h"

namespace quelm::host
{

namespace
{
    constexpr std::size_t presetSize = 188;

    void appendInt32 (juce::MemoryBlock& block, int value)
    {
        const auto le = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (value));
        block.append (&le, sizeof le);
    }
}

FactoryPresetState makeFactoryPresetState (const juce::String& category, const juce::String& name)
{
    for (int c = 0; c < numPresetCategories; ++c)
    {
        if (category != presetCategoryNames[c])
            continue;

        for (int i = 0; i < presetCounts[c]; ++i)
        {
            if (name != presetDisplayNames[c][i])
                continue;

            const auto resourceName = juce::String (presetResourceNames[c][i]) + presetResourceSuffix;
            const auto resource = findResource (resourceName.toRawUTF8());

            if (resource.data == nullptr || resource.size != presetSize)
                return { {}, "the preset resource " + resourceName + " is missing or has the wrong size" };

            FactoryPresetState result;
            result.state.append (resource.data, resource.size);
            appendInt32 (result.state, c);
            appendInt32 (result.state, i);
            appendInt32 (result.state, 0);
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
