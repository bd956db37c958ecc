// The factory presets through the VST3 deliverable: a host state made of each preset
// and its selection fields restores to exactly the values of the preset table.

#include "tools/host/PluginHosting.h"

#include "PresetTable.h"

#include "engine/processor/FactoryPresetTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

using quelm::presets::PresetRow;

const std::vector<PresetRow>& presetRows()
{
    static const std::vector<PresetRow> rows = quelm::presets::readPresetTable (QUELM_FACTORY_PRESET_TABLE);
    return rows;
}

/** The 200-byte host state of a chosen preset: its 188 bytes, then category, index and
    the modified flag (clear). */
juce::MemoryBlock hostStateOf (const PresetRow& row)
{
    const auto bytes = quelm::presets::presetBytes (row);
    juce::MemoryBlock state (bytes.data(), bytes.size());
    for (int word : { row.category, row.position, 0 })
    {
        const std::uint8_t b[4] = { (std::uint8_t) word, (std::uint8_t) (word >> 8), (std::uint8_t) (word >> 16),
                                    (std::uint8_t) (word >> 24) };
        state.append (b, 4);
    }
    return state;
}

class PresetsThroughVst3 : public testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite()
    {
        juceInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        juce::String error;
        loaded = quelm::host::loadPlugin (juce::File (QUELM_TEST_VST3_BUNDLE), 48000.0, 256, error);
        loadError = error.toStdString();
    }

    static void TearDownTestSuite()
    {
        loaded.instance.reset();
        juceInitialiser.reset();
    }

    /** The processor's own 40 parameters, without the wrapper's bypass. */
    static juce::Array<juce::AudioProcessorParameter*> processorParameters()
    {
        juce::Array<juce::AudioProcessorParameter*> result;
        for (auto* p : loaded.instance->getParameters())
            if (p != loaded.instance->getBypassParameter())
                result.add (p);
        return result;
    }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInitialiser;
    static inline quelm::host::LoadedPlugin loaded;
    static inline std::string loadError;
};

TEST_P (PresetsThroughVst3, EveryPresetRestoresToExactlyTheTableValues)
{
    ASSERT_NE (loaded.instance, nullptr) << loadError;
    const auto parameters = processorParameters();
    ASSERT_EQ (parameters.size(), quelm::presets::presetHostValues);

    for (const auto& row : presetRows())
    {
        if (row.category != GetParam())
            continue;
        SCOPED_TRACE (row.resource);

        const auto state = hostStateOf (row);
        ASSERT_EQ (state.getSize(), 200u);
        quelm::host::writeProcessorState (*loaded.instance, state);

        for (int i = 0; i < quelm::presets::presetHostValues; ++i)
            EXPECT_EQ (parameters[i]->getValue(), row.hostValues[i]) << "parameter " << i;

        // Models, pedal types and the preset selection come back as well.
        EXPECT_EQ (quelm::host::readProcessorState (*loaded.instance), state);
    }
}

INSTANTIATE_TEST_SUITE_P (Categories, PresetsThroughVst3, testing::Range (0, quelm::numPresetCategories),
                          [] (const testing::TestParamInfo<int>& info)
                          {
                              std::string name = quelm::presetCategoryNames[info.param];
                              name.erase (std::remove (name.begin(), name.end(), ' '), name.end());
                              return name;
                          });

} // namespace
