// The factory presets through the VST3 deliverable: a host state made of each preset
// and its selection fields restores to exactly the values of the preset table.

#include "DeliverableTestSupport.h"
#include "PresetTable.h"

#include "engine/processor/FactoryPresetTable.h"
#include "engine/processor/StateStream.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    quelm::StateWriter<juce::MemoryBlock> out (state);
    for (int word : { row.category, row.position, 0 })
        out.writeInt32 (word);
    return state;
}

class PresetsThroughVst3 : public testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite()
    {
        quelm::test::JuceRuntimeSuite::start();
        juce::String error;
        loaded = quelm::host::loadPlugin (juce::File (QUELM_TEST_VST3_BUNDLE), quelm::test::hostSampleRate,
                                          quelm::test::hostBlockSize, error);
        loadError = error.toStdString();
    }

    static void TearDownTestSuite()
    {
        loaded.instance.reset();
        quelm::test::JuceRuntimeSuite::stop();
    }

    static inline quelm::host::LoadedPlugin loaded;
    static inline std::string loadError;
};

TEST_P (PresetsThroughVst3, EveryPresetRestoresToExactlyTheTableValues)
{
    ASSERT_NE (loaded.instance, nullptr) << loadError;
    const auto parameters = quelm::test::processorParameters (*loaded.instance);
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
