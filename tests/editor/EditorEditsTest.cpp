// User edits through the mouse reach the host as gestures with the right values;
// pickers and presets reach the processor's loaders.

#include "EditorTestSupport.h"

#include "editor/layout/EditorLayout.h"

#include <functional>

namespace quelm::test
{
namespace
{

// Opens the editor and registers a HostRecorder as a processor listener, so each gesture begin,
// value change and gesture end the host would see is appended to `host.events`.
class EditorEditsTest : public EditorTest
{
protected:
    void SetUp() override
    {
        openEditor();
        // The recorder is registered only after the editor is open, so recording starts with the
        // test's own actions.
        processor->addListener (&host);
    }

    void TearDown() override
    {
        // The recorder must be unregistered before the base teardown destroys the editor and
        // processor, so no callback reaches it afterwards.
        processor->removeListener (&host);
        EditorTest::TearDown();
    }

    /** The centre of row `row` of an open list. */
    static juce::Point<float> rowCentre (VTList& list, int row)
    {
        // Rows split the list height evenly between a margin at the top and bottom. For example,
        // height 100, margin 5 and 9 items give 10 px rows, so row 2's centre is at 5 + 10 × 2.5 =
        // 30.
        const float rowHeight = (float) (list.getHeight() - 2 * VTList::rowMargin) / (float) list.getNumItems();
        return { list.getWidth() * 0.5f, (float) VTList::rowMargin + rowHeight * ((float) row + 0.5f) };
    }

    HostRecorder host;
};

TEST_F (EditorEditsTest, KnobDragIsOneGestureAndMarksThePreset)
{
    auto& knob = editor->getKnob (0);   // Amp Gain, 100 px high
    const float before = hostValue (0);

    Mouse::drag (knob, { 50.0f, 50.0f }, { 50.0f, 40.0f });

    // A 10 px upward drag on a 100 px knob raises the normalised value by 10 × 0.45 / 100 = 0.045
    // from where it started, and the change sits inside one begin/end pair for parameter 0.
    const std::vector<HostEvent> expected { { 'b', 0, 0.0f }, { 'v', 0, before + 10.0f * 0.45f / 100.0f }, { 'e', 0, 0.0f } };
    EXPECT_EQ (host.events, expected);
    EXPECT_TRUE (processor->getPresetSelection().modified);
    // The leading "* " is how the bar marks a modified preset.
    EXPECT_EQ (editor->getPresetBrowser().getPresetBar().getText(), juce::String ("* American 1"));
}

TEST_F (EditorEditsTest, KnobPressShowsItsValueAboveIt)
{
    auto& knob = editor->getKnob (1);   // Amp Output at (143, 48, 70, 70)
    // The host value and the knob are both set to full scale, so the popup text comes from a known
    // value.
    setHostValue (1, 1.0f);
    editor->getKnob (1).setValue (1.0f);

    Mouse::press (knob, { 35.0f, 35.0f });

    // The knob spans x 143 to 213, centred at 178; the 44 px popup from 156 is centred on it (156
    // + 22 = 178) and ends at y 46, just above the knob's top at 48.
    EXPECT_EQ (editor->getValuePopup().getBounds(), juce::Rectangle<int> (156, 28, 44, 18));
    EXPECT_EQ (editor->getValuePopup().getText(), juce::String ("6.02 dB"));
    EXPECT_TRUE (editor->getValuePopup().isShown());

    Mouse::release (knob, { 35.0f, 35.0f }, { 35.0f, 35.0f });
    EXPECT_FALSE (editor->getValuePopup().isShown());
}

TEST_F (EditorEditsTest, RoomSizeChoiceIsOneGesture)
{
    auto& selector = editor->getRoomSizeSelector();
    setHostValue (layout::roomSizeParameter, 0.0f);
    // The selector is synced to option 0 and the events from that setup are cleared, so only the
    // click's events are compared.
    selector.syncFromCallback (false);
    host.events.clear();

    const auto medium = selector.getOptionBounds (1).getCentre();
    Mouse::click (selector, medium);

    // Picking option 1 writes the normalised value 1/3 as a single gesture.
    const std::vector<HostEvent> expected { { 'b', 4, 0.0f }, { 'v', 4, 1.0f / 3.0f }, { 'e', 4, 0.0f } };
    EXPECT_EQ (host.events, expected);
    EXPECT_TRUE (processor->getPresetSelection().modified);
}

TEST_F (EditorEditsTest, RoomSizeSelectorShowsTheRoomThatPlays)
{
    processor->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    // Automation between the selector's own choices, on both sides of each split.
    for (float value : { 0.0f, 0.28f, 0.29f, 0.3f, 1.0f / 3.0f, 0.57f, 0.58f, 0.6f, 2.0f / 3.0f, 1.0f })
    {
        setHostValue (layout::roomSizeParameter, value);
        buffer.clear();
        // A processed block is needed for `ambience.roomSize` to take up the new parameter value;
        // the tick then updates the selector. The values on either side of each split check that
        // the selector and the processor agree on the boundary.
        processor->processBlock (buffer, midi);
        editor->timerCallback();

        EXPECT_EQ (editor->getRoomSizeSelector().getCurrentOption(), processor->ambience.roomSize.load()) << value;
    }
}

TEST_F (EditorEditsTest, PickerChoiceLoadsTheCabinetAndMarksThePreset)
{
    auto& list = editor->getCabinetList();
    list.revealToggled();
    // The assert stops the test if the list is not open, because the click would otherwise land on
    // something else.
    ASSERT_TRUE (list.isOpen());

    Mouse::click (list, rowCentre (list, 2));

    EXPECT_EQ (processor->getCabinet(), 2);
    EXPECT_FALSE (list.isOpen());
    EXPECT_TRUE (processor->getPresetSelection().modified);
    EXPECT_TRUE (host.events.empty());   // a model choice is no host parameter
}

TEST_F (EditorEditsTest, AmplifierChoiceKeepsCleanOrDrive)
{
    // The switch is set to drive before the pick. Row 9 with drive gives model 19, consistent with
    // models pairing up as 2 × row plus the switch position.
    editor->getCleanDriveSwitch().setValue (1.0f, false);
    auto& list = editor->getAmpList();
    list.revealToggled();

    Mouse::click (list, rowCentre (list, 9));

    EXPECT_EQ (processor->getAmpModel(), 19);
}

TEST_F (EditorEditsTest, CleanDriveSwitchReloadsTheModelWithoutMarkingThePreset)
{
    ASSERT_EQ (processor->getAmpModel(), 2);

    // Each click toggles between the clean and drive models of the same amplifier (2 and 3). It
    // marks no preset and produces no host events.
    Mouse::clickCentre (editor->getCleanDriveSwitch());
    EXPECT_EQ (processor->getAmpModel(), 3);

    Mouse::clickCentre (editor->getCleanDriveSwitch());
    EXPECT_EQ (processor->getAmpModel(), 2);

    EXPECT_FALSE (processor->getPresetSelection().modified);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (EditorEditsTest, PresetStepRestoresTheNextPresetAndShowsIt)
{
    // Modifying the preset first proves that stepping to the next preset clears the mark.
    Mouse::drag (editor->getKnob (0), { 50.0f, 50.0f }, { 50.0f, 40.0f });
    ASSERT_TRUE (processor->getPresetSelection().modified);
    host.events.clear();

    Mouse::clickCentre (editor->getPresetBrowser().getPresetBar().getNextButton());

    EXPECT_EQ (processor->getPresetSelection().category, 0);
    EXPECT_EQ (processor->getPresetSelection().index, 1);
    EXPECT_FALSE (processor->getPresetSelection().modified);
    EXPECT_EQ (editor->getPresetBrowser().getPresetBar().getText(), juce::String ("American 2"));

    // A preset sets every host value, without gestures.
    EXPECT_FALSE (host.events.empty());
    // A preset load sends only value changes, with no begin or end events around them.
    for (const auto& event : host.events)
        EXPECT_EQ (event.kind, 'v');

    // The knobs show the preset at once, without waiting for a tick.
    for (int row = 0; row < layout::mainKnobCount; ++row)
        EXPECT_FLOAT_EQ (editor->getKnob (row).getValue(), hostValue (layout::mainKnobs[row].parameter));
}

TEST_F (EditorEditsTest, PedalTypeChoiceResetsTheSlotAsGestures)
{
    auto& header = *editor->getPedalBoardView().getSlotView (1);
    Mouse::clickCentre (header);
    ASSERT_TRUE (header.isTypeListOpen());

    // Row 1 of the type list is the type the next assertion checks for: type 1, the delay.
    auto& delayRow = *header.getPedalsList().getRow (1);
    Mouse::clickCentre (delayRow);

    EXPECT_FALSE (header.isTypeListOpen());
    EXPECT_EQ (processor->pedalBoard.getSelectedType (1), 1);
    EXPECT_TRUE (processor->getPresetSelection().modified);

    // Slot 1's six knobs take the delay's defaults (0 beyond its knobs), then its bypass goes off.
    auto* delay = processor->pedalBoard.getPedal (1, 1);
    std::vector<HostEvent> expected;
    // Slot 1's knobs are host parameters 18 to 23. Each knob gets its own begin/value/end triple
    // in knob order, and knobs beyond the delay's parameter count are set to 0. The bypass change
    // at parameter 37 comes last.
    for (int k = 0; k < 6; ++k)
    {
        const float value = k < delay->getNumParameters() ? delay->getDefaultParameter (k) : 0.0f;
        expected.insert (expected.end(), { { 'b', 18 + k, 0.0f }, { 'v', 18 + k, value }, { 'e', 18 + k, 0.0f } });
    }
    expected.insert (expected.end(), { { 'b', 37, 0.0f }, { 'v', 37, 0.0f }, { 'e', 37, 0.0f } });
    EXPECT_EQ (host.events, expected);
}

struct StateChange
{
    const char* label;
    std::function<void (AmpSimAudioProcessorEditor&)> make;
};

TEST_F (EditorEditsTest, EveryChangeOutsideTheHostParametersTellsTheHostOnce)
{
    // The list is opened before the click, because `rowCentre` only means something for an open
    // list.
    const auto chooseRow = [] (VTList& list, int row)
    {
        list.revealToggled();
        Mouse::click (list, rowCentre (list, row));
    };

    const StateChange changes[] = {
        { "amplifier from the list", [&] (auto& e) { chooseRow (e.getAmpList(), 4); } },
        { "amplifier by the next arrow", [] (auto& e) { e.getAmpList().nextItem(); } },
        { "amplifier by the previous arrow", [] (auto& e) { e.getAmpList().previousItem(); } },
        { "clean/drive", [] (auto& e) { Mouse::clickCentre (e.getCleanDriveSwitch()); } },
        { "cabinet from the list", [&] (auto& e) { chooseRow (e.getCabinetList(), 3); } },
        { "cabinet by the arrow", [] (auto& e) { e.getCabinetList().nextItem(); } },
        { "ambience character", [&] (auto& e) { chooseRow (e.getAmbienceList(), 1); } },
        { "preset", [] (auto& e) { Mouse::clickCentre (e.getPresetBrowser().getPresetBar().getNextButton()); } },
        { "pedal type", [] (auto& e) { e.getPedalBoardView().slotTypeChosen (0, 9); } },
        { "pedal move", [] (auto& e) { e.getPedalBoardView().movePedal (0, 2); } },
    };

    for (const auto& change : changes)
    {
        // The counter is reset before each change, so each change must produce exactly one state
        // notice: not none, and not repeated.
        host.stateNotices = 0;
        change.make (*editor);
        EXPECT_EQ (host.stateNotices, 1) << change.label;
    }

    // A host parameter reaches the host as itself.
    host.stateNotices = 0;
    // A knob drag goes through a host parameter, so it must not also send a state notice.
    Mouse::drag (editor->getKnob (0), { 50.0f, 50.0f }, { 50.0f, 40.0f });
    EXPECT_EQ (host.stateNotices, 0);
}

TEST_F (EditorEditsTest, RestoresTheHostAsksForAreNotReportedBack)
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    // The state is saved while model 2 is active, then the model is changed. Restoring must bring
    // back model 2 without notifying the host.
    editor->getAmpList().nextItem();
    host.stateNotices = 0;

    processor->setStateInformation (state.getData(), (int) state.getSize());
    editor->timerCallback();

    EXPECT_EQ (host.stateNotices, 0);
    EXPECT_EQ (processor->getAmpModel(), 2);
}

TEST_F (EditorEditsTest, HostShowsThePopUpTextOfEveryKnob)
{
    const auto hostText = [this] (int index)
    {
        // The parameter is cast to the base class to ask for the host's own text for its current
        // value.
        auto& parameter = static_cast<juce::AudioProcessorParameter&> (*processor->getHostParameter (index));
        return parameter.getText (parameter.getValue(), 0);
    };

    for (int row = 0; row < layout::mainKnobCount; ++row)
    {
        auto& knob = editor->getKnob (row);
        Mouse::press (knob, { 5.0f, 5.0f });
        EXPECT_EQ (editor->getValuePopup().getText(), hostText (layout::mainKnobs[row].parameter)) << "knob " << row;
        // Releasing hides the popup, so each knob's press shows fresh text.
        Mouse::release (knob, { 5.0f, 5.0f }, { 5.0f, 5.0f });
    }

    auto& board = editor->getPedalBoardView();
    for (int type = 1; type < numPedalTypes; ++type)
    {
        board.slotTypeChosen (2, type);
        const int knobs = processor->pedalBoard.getPedal (2, type)->getNumParameters();
        for (int k = 0; k < knobs; ++k)
        {
            // Slot 2's knobs follow two full slots of board parameters. The values 0.05 + 0.13k
            // stay below 1 for every knob index up to 7.
            const int i = 2 * PedalBoard::knobsPerSlot + k;
            setHostValue (firstBoardParameter + i, 0.05f + 0.13f * (float) k);
            EXPECT_EQ (board.getValueText (i), hostText (firstBoardParameter + i)) << "pedal type " << type << ", knob " << k;
        }
    }
}

TEST_F (EditorEditsTest, HostAutomationMovesAKnobAtTheNextTickWithoutMarkingThePreset)
{
    setHostValue (2, 0.75f);
    // Host parameter 2 drives knob 9. Before any tick, the knob has not followed the automation.
    EXPECT_NE (editor->getKnob (9).getValue(), 0.75f);

    editor->timerCallback();

    EXPECT_FLOAT_EQ (editor->getKnob (9).getValue(), 0.75f);
    EXPECT_FALSE (processor->getPresetSelection().modified);
}

} // namespace
} // namespace quelm::test
