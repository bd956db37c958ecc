// A state restored while the editor is open: shown at the next tick (a host's state call
// never waits for an editor to be rebuilt), by every editor open on the processor, also
// when it lands inside the editor's own; a preset the player picks shows at once.

#include "EditorTestSupport.h"

#include "editor/layout/EditorLayout.h"
#include "engine/processor/FactoryPresetTable.h"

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

TEST_F (EditorTest, RestoreOnTheMessageThreadShowsAtTheNextTick)
{
    auto& e = openEditor();
    const auto state = otherState();
    const juce::String ampBefore = e.getAmpList().getBar().getText();

    processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (e.getAmpList().getBar().getText(), ampBefore);

    e.timerCallback();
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

TEST_F (EditorTest, EveryOpenEditorShowsARestore)
{
    // The framework's wrappers open one editor, but direct callers may open more.
    auto& first = openEditor();
    AmpSimAudioProcessorEditor second (*processor);
    const auto state = otherState();

    std::thread hostThread ([&] { processor->setStateInformation (state.getData(), (int) state.getSize()); });
    hostThread.join();

    // One editor's tick leaves the other's refresh to its own tick.
    first.timerCallback();
    second.timerCallback();
    expectShowsOtherState (first);
    expectShowsOtherState (second);

    // A restore on the message thread reaches both at their ticks too.
    processor->loadFactoryPreset (0, 0);
    for (auto* e : { &first, &second })
    {
        e->timerCallback();
        EXPECT_EQ (e->getPresetBrowser().getCurrentCategory(), 0);
    }
    processor->setStateInformation (state.getData(), (int) state.getSize());
    first.timerCallback();
    second.timerCallback();
    expectShowsOtherState (first);
    expectShowsOtherState (second);
}

/** A host restore that lands in the middle of another restore: at the first host value
    that restore sets. (On the message thread: the framework holds its listener locks
    here, so a restore from another thread could not get in until this returns.) */
class RestoreInsideARestore : public juce::AudioProcessorListener
{
public:
    RestoreInsideARestore (AmpSimAudioProcessor& p, const juce::MemoryBlock& s) : processor (p), state (s) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        if (landed)
            return;

        landed = true;
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    bool landed = false;

private:
    AmpSimAudioProcessor& processor;
    const juce::MemoryBlock& state;
};

TEST_F (EditorTest, HostRestoreLandingInsideAPresetClickLeavesTheBrowserShowingWhatTheProcessorHolds)
{
    auto& e = openEditor();
    auto& browser = e.getPresetBrowser();
    const auto state = otherState();   // preset 3 of category 2, modified

    // Browse category 5 and click its second preset: the click's own restore meets the
    // host's, whose preset category differs from the browsed one, so the refresh rebuilds
    // the preset rows, the clicked one among them, inside that row's click.
    e.showBrowser();
    Mouse::clickCentre (*browser.getCategoryList().getRow (5));
    ASSERT_EQ (browser.getBrowsedCategory(), 5);
    const juce::Component::SafePointer<VTPresetListButton> clicked (browser.getPresetList().getRow (1));

    RestoreInsideARestore host (*processor, state);
    processor->addListener (&host);
    Mouse::clickCentre (*clicked);
    processor->removeListener (&host);

    ASSERT_TRUE (host.landed);
    EXPECT_EQ (clicked.getComponent(), nullptr);
    e.timerCallback();

    const auto selection = processor->getPresetSelection();
    EXPECT_EQ (browser.getCurrentCategory(), selection.category);
    EXPECT_EQ (browser.getCurrentPreset(), selection.index);
    EXPECT_EQ (browser.getPresetBar().getText(),
               (selection.modified ? "* " : "") + juce::String (presetDisplayNames[selection.category][selection.index]));
    EXPECT_EQ (browser.getParentComponent(), nullptr);
}

TEST_F (EditorTest, RestoreInTheMiddleOfAPedalKnobEditEndsItsGesture)
{
    auto& e = openEditor();
    const auto state = otherState();   // a tremolo in slot 1
    processor->setStateInformation (state.getData(), (int) state.getSize());
    e.timerCallback();
    HostRecorder host;
    processor->addListener (&host);

    auto* knob = e.getPedalBoardView().getPedalView (1)->getKnob (0);
    ASSERT_NE (knob, nullptr);
    const juce::Component::SafePointer<juce::Component> held (knob);
    const auto centre = knob->getLocalBounds().toFloat().getCentre();
    Mouse::press (*knob, centre);
    knob->mouseDrag (Mouse::at (*knob, centre.translated (0.0f, -10.0f), centre, true));
    ASSERT_TRUE (e.getValuePopup().isShown());

    // The restore rebuilds the pedal views at the next tick: the held knob goes before its release.
    processor->setStateInformation (state.getData(), (int) state.getSize());
    e.timerCallback();
    processor->removeListener (&host);

    EXPECT_EQ (held.getComponent(), nullptr);
    const int index = firstBoardParameter + PedalBoardView::knobsPerSlot;
    int begun = 0, ended = 0;
    for (const auto& event : host.events)
    {
        begun += event.kind == 'b' && event.index == index;
        ended += event.kind == 'e' && event.index == index;
    }
    EXPECT_EQ (begun, 1);
    EXPECT_EQ (ended, 1);
    EXPECT_FALSE (e.getValuePopup().isShown());
}

} // namespace
} // namespace quelm::test
