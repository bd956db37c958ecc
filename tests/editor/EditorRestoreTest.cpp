// A state restored while the editor is open: shown at once when the restore runs on
// the message thread, at the next tick when the host restores from a thread of its own.

#include "EditorTestSupport.h"

#include "editor/layout/EditorLayout.h"

#include <thread>

namespace quelm::test
{
namespace
{

/** A saved state unlike the initial preset in every control the editor shows. */
juce::MemoryBlock otherState()
{
    AmpSimAudioProcessor source;
    for (int row = 0; row < layout::mainKnobCount; ++row)
        source.getHostParameter (layout::mainKnobs[row].parameter)->setValueNotifyingHost (0.9f - 0.05f * (float) row);
    source.getHostParameter (layout::roomSizeParameter)->setValueNotifyingHost (0.9f);
    source.setAmpModel (7);
    source.setCabinet (4);
    source.setAmbienceCharacter (3);
    const std::uint8_t types[PedalBoard::stateSize] = { 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 13, 0, 0, 0 };
    source.pedalBoard.setState (types, sizeof types);
    source.setPresetSelection ({ 2, 3, true });

    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

void expectShowsOtherState (AmpSimAudioProcessorEditor& e)
{
    for (int row = 0; row < layout::mainKnobCount; ++row)
        EXPECT_FLOAT_EQ (e.getKnob (row).getValue(), 0.9f - 0.05f * (float) row) << "knob row " << row;
    EXPECT_EQ (e.getRoomSizeSelector().getCurrentOption(), 2);
    EXPECT_EQ (e.getAmpList().getBar().getText(), juce::String ("British Guitar A 2"));
    EXPECT_EQ (e.getCleanDriveSwitch().getPosition(), 1);
    EXPECT_EQ (e.getCabinetList().getBar().getText(), juce::String ("Wide Normal"));
    EXPECT_EQ (e.getAmbienceList().getBar().getText(), juce::String ("Cold"));
    EXPECT_EQ (e.getPresetBrowser().getCurrentCategory(), 2);
    EXPECT_EQ (e.getPresetBrowser().getCurrentPreset(), 3);
    EXPECT_EQ (e.getPresetBrowser().getPresetBar().getText(), juce::String ("* Dirty British"));

    // Slots 1 and 3 hold a tremolo and a gate.
    const int expectedTypes[] = { 0, 7, 0, 13 };
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (e.getPedalBoardView().getSlotView (slot)->getType(), expectedTypes[slot]) << "slot " << slot;
}

TEST_F (EditorTest, RestoreOnTheMessageThreadShowsAtOnce)
{
    auto& e = openEditor();
    const auto state = otherState();

    processor->setStateInformation (state.getData(), (int) state.getSize());

    expectShowsOtherState (e);
}

TEST_F (EditorTest, RestoreFromAnotherThreadWaitsForTheNextTick)
{
    auto& e = openEditor();
    const auto state = otherState();
    const float gainBefore = e.getKnob (0).getValue();
    const juce::String ampBefore = e.getAmpList().getBar().getText();

    std::thread hostThread ([&] { processor->setStateInformation (state.getData(), (int) state.getSize()); });
    hostThread.join();

    // Nothing of the editor was touched from the host's thread.
    EXPECT_EQ (e.getKnob (0).getValue(), gainBefore);
    EXPECT_EQ (e.getAmpList().getBar().getText(), ampBefore);
    EXPECT_EQ (e.getPresetBrowser().getCurrentCategory(), 0);

    e.timerCallback();
    expectShowsOtherState (e);
}

TEST_F (EditorTest, RestoreBeforeTheEditorOpensIsShownByTheEditor)
{
    const auto state = otherState();
    std::thread hostThread ([&] { processor->setStateInformation (state.getData(), (int) state.getSize()); });
    hostThread.join();

    expectShowsOtherState (openEditor());
}

} // namespace
} // namespace quelm::test
