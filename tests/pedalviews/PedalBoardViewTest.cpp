// The board view against a board that an audio thread plays from host values:
// type changes, bypass, knob edits, the value pop-up and drag-to-reorder.
#include "PedalViewTestSupport.h"

#include "editor/pedals/BasicPedalViews.h"
#include "editor/pedals/DynamicsDriveViews.h"
#include "pedals/dynamics/CompressorPedal.h"
#include "widgets/EComponent.h"

using namespace quelm;
using namespace quelm::test;

namespace
{
using Notes = std::vector<BoardNote>;

// A host gesture on one parameter index: begin, one value, end.
Notes asGesture (int i, float v) { return { { "begin", i }, { "value", i, v }, { "end", i } }; }

// Concatenation, so that expected sequences can be written as sums of gestures.
Notes operator+ (Notes a, const Notes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Host parameters are laid out with slot s's knob k at s × 6 + k and slot s's bypass at 24 + s.
class BoardView : public BoardViewFixture
{
protected:
    /** Opens the slot's type list with a click on its header and clicks a row. */
    void chooseType (int slot, int type)
    {
        // A click at (100, 20) on the header opens the type list. Its veil must be parented to the
        // editor before a row is clicked.
        auto& header = *view.getSlotView (slot);
        Mouse::click (header, 100.0f, 20.0f);
        ASSERT_EQ (header.getMouseArea().getParentComponent(), &editor);
        Mouse::click (*header.getPedalsList().getRow (type), 20.0f, 5.0f);
    }

    /** Slots 0-2: delay, compressor, distortion, each with its own values; slot 1 bypassed. */
    void setUpThreePedals()
    {
        // Types 1, 9, 11 and 13 fill slots 0 to 3. Slot 0 gets knobs 0.1 to 0.6, slot 1 gets 0.5,
        // 0.6 and 0.7, and slot 2 gets 0.05, 0.25 and 0.45. host[25] bypasses slot 1.
        setUpSlots ({ 1, 9, 11, 13 });
        for (int k = 0; k < 6; ++k)
            live.host[(size_t) k] = 0.1f + 0.1f * (float) k;
        for (int k = 0; k < 3; ++k)
        {
            live.host[(size_t) (6 + k)] = 0.5f + 0.1f * (float) k;
            live.host[(size_t) (12 + k)] = 0.05f + 0.2f * (float) k;
        }
        live.host[25] = 1.0f;
        attach();
    }

    // Six knob values, then the bypass, seven entries in the same order as boardValues.
    std::vector<float> hostValues (int slot) const
    {
        std::vector<float> v;
        for (int k = 0; k <= 6; ++k)
            v.push_back (live.host[(size_t) (k < 6 ? slot * 6 + k : 24 + slot)].load());
        return v;
    }

    /** What the board plays in the slot: its knob values and its bypass. */
    std::vector<float> boardValues (int slot) const
    {
        std::vector<float> v;
        for (int k = 0; k < 6; ++k)
            v.push_back (live.board.getParameter (slot * 6 + k));
        v.push_back (live.board.getSelectedPedal (slot)->isBypassed() ? 1.0f : 0.0f);
        return v;
    }
};
}

// Every knob starts at 0.9 and the slot is bypassed. Choosing the compressor must send each of the
// six knobs and the bypass as a separate begin, value, end gesture, setting the pedal's defaults
// and clearing the bypass.
TEST_F (BoardView, TypeChangeResetsEveryKnobAndTheBypassEachAsItsOwnGesture)
{
    setUpSlots ({ 1, 0, 0, 0 });
    for (int k = 0; k < 6; ++k)
        live.host[(size_t) k] = 0.9f;
    live.host[24] = 1.0f;
    attach();
    live.start();

    chooseType (0, 9);   // compressor: Sustain 0, Output 0.5, Type 0, then three unused knobs

    const Notes expected = asGesture (0, 0.0f) + asGesture (1, 0.5f) + asGesture (2, 0.0f) + asGesture (3, 0.0f)
                         + asGesture (4, 0.0f) + asGesture (5, 0.0f) + asGesture (24, 0.0f);
    EXPECT_EQ (delegate.hostCalls(), expected);
    EXPECT_FALSE (view.getSlotView (0)->isTypeListOpen());
    EXPECT_EQ (view.getSlotView (0)->getType(), 9);
    EXPECT_NE (dynamic_cast<PVCompressor*> (view.getPedalView (0)), nullptr);
    EXPECT_FALSE (view.getSlotView (0)->getBypassSwitch().isBypassed());

    live.waitForBlocks (2);
    EXPECT_EQ (live.board.getSelectedType (0), 9);
    EXPECT_EQ (boardValues (0), (std::vector<float> { 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
    live.stop();
    EXPECT_FALSE (live.nonFinite);
}

// Reselecting the slot's own type sends no notes, keeps the same view object and leaves the host
// value 0.7 playing.
TEST_F (BoardView, ChoosingTheTypeASlotHasDoesNothing)
{
    setUpSlots ({ 1, 0, 0, 0 });
    live.host[0] = 0.7f;
    attach();
    live.start();
    auto* before = view.getPedalView (0);

    chooseType (0, 1);

    EXPECT_TRUE (delegate.notes.empty());
    EXPECT_FALSE (view.getSlotView (0)->isTypeListOpen());
    EXPECT_EQ (view.getPedalView (0), before);
    live.waitForBlocks (1);
    EXPECT_FLOAT_EQ (live.board.getParameter (0), 0.7f);
}

// An empty slot shows PVBypass. A press-drag-release opens the type list instead of moving it, so
// it stays at slot 2's x of 2 × 151.
TEST_F (BoardView, EmptySlotOpensTheTypeListAndCannotBeDragged)
{
    attach();
    auto& empty = *view.getPedalView (2);
    ASSERT_NE (dynamic_cast<PVBypass*> (&empty), nullptr);
    EXPECT_EQ (empty.getValueText (0), "NYI");

    Mouse::press (empty, 50.0f, 150.0f);
    Mouse::drag (empty, { 50.0f, 150.0f }, { 250.0f, 150.0f });
    Mouse::release (empty, 250.0f, 150.0f, { 50.0f, 150.0f });

    EXPECT_TRUE (view.getSlotView (2)->isTypeListOpen());
    EXPECT_EQ (view.getSlotView (2)->getParentComponent(), &view);
    EXPECT_EQ (empty.getX(), 2 * 151);

    // A click on the veil closes the list without a choice.
    Mouse::click (view.getSlotView (2)->getMouseArea(), 5.0f, 5.0f);
    EXPECT_FALSE (view.getSlotView (2)->isTypeListOpen());
    EXPECT_TRUE (delegate.hostCalls().empty());
}

// Slot 1's bypass is host index 24 + 1 = 25. After refresh the view dims to alpha 0.5.
TEST_F (BoardView, BypassClickIsOneGestureAndReachesThePedalThroughTheHost)
{
    setUpSlots ({ 0, 11, 0, 0 });
    attach();
    live.start();

    auto& bypass = view.getSlotView (1)->getBypassSwitch();
    Mouse::click (bypass, 10.0f, 10.0f);

    EXPECT_EQ (delegate.hostCalls(), asGesture (25, 1.0f));
    live.waitForBlocks (1);
    EXPECT_TRUE (live.board.getSelectedPedal (1)->isBypassed());

    view.refreshFromBoard();
    EXPECT_TRUE (view.getPedalView (1)->hasBypassedLook());
    EXPECT_NEAR (view.getPedalView (1)->getAlpha(), 0.5f, 0.01f);

    // Released outside the switch: nothing.
    delegate.notes.clear();
    Mouse::press (bypass, 10.0f, 10.0f);
    Mouse::release (bypass, 60.0f, 10.0f, { 10.0f, 10.0f });
    EXPECT_TRUE (delegate.notes.empty());
    EXPECT_TRUE (bypass.isBypassed());
}

// Dragging 10 px up moves the knob by 10/60 of 0.45 from 0.05, giving v = 0.125. Note the order:
// the text update precedes the value, the pop-up shows after it and hides after end.
TEST_F (BoardView, KnobDragIsAHostGestureWithThePopUpAndReachesThePedal)
{
    setUpSlots ({ 0, 1, 0, 0 });
    attach();
    view.refreshFromBoard();
    live.start();

    auto& knob = *view.getPedalView (1)->getKnob (0);   // delay Time, 50 x 50
    Mouse::press (knob, 25.0f, 25.0f);
    Mouse::drag (knob, { 25.0f, 25.0f }, { 25.0f, 15.0f });
    Mouse::release (knob, 25.0f, 15.0f, { 25.0f, 25.0f });

    const float v = 0.05f + 10.0f * 0.45f / 60.0f;
    const Notes expected = { { "begin", 6 }, { "updateValueText", 6 }, { "value", 6, v }, { "showValue", 6, v },
                             { "end", 6 }, { "hideValue" } };
    EXPECT_EQ (delegate.notes, expected);
    EXPECT_EQ (view.getValueText (6), "115 ms");

    live.waitForBlocks (1);
    EXPECT_FLOAT_EQ (live.board.getParameter (6), v);
}

// The wheel on knob 5 of slot 1 sends a bare value and then a text update for index 6 + 5 = 11.
TEST_F (BoardView, WheelOnAPedalKnobUpdatesThePopUpTextWithoutShowingIt)
{
    setUpSlots ({ 0, 1, 0, 0 });
    attach();
    view.refreshFromBoard();

    // A wheel edit has no begin or end, so nothing would hide a pop-up it showed.
    auto& knob = *view.getPedalView (1)->getKnob (5);   // delay Mix
    Mouse::wheel (knob, 1.0f);

    ASSERT_EQ (delegate.notes.size(), 2u);
    EXPECT_EQ (delegate.notes[0].what, "value");
    EXPECT_EQ (delegate.notes[1], (BoardNote { "updateValueText", 11 }));
}

// Board at (497, 14), slot pitch 151. For slot 1's delay Time knob the pop-up sits at x = 48 + 25
// − 18 + 151 + 497 = 703 and y = 112 − 10 + 14 = 116, centred on the knob, lifted 10 px.
TEST_F (BoardView, ValuePopUpStandsAboveTheKnobOrAtTheView)
{
    setUpSlots ({ 9, 1, 12, 0 });
    attach();

    // Delay Time (48, 112, 50, 50) in slot 1 of a board at (497, 14).
    EXPECT_EQ (view.getValuePopupPosition (6), juce::Point<float> (48 + 25 - 18 + 151 + 497, 112 - 10 + 14));
    // The compressor's Type switch has no knob: the pop-up sits at the view.
    EXPECT_EQ (view.getValuePopupPosition (2), juce::Point<float> (497, 14));
    // The super distortion's Type switch (28, 50, 88, 36) has one.
    EXPECT_EQ (view.getValuePopupPosition (16), juce::Point<float> (28 + 44 - 18 + 302 + 497, 50 - 10 + 14));
}

// Refresh reads host values into knobs, bypass and alpha. A type set on the board directly shows
// only after rebuildPedalViews.
TEST_F (BoardView, RefreshFollowsHostValuesTypesAndBypass)
{
    setUpSlots ({ 7, 0, 0, 0 });
    attach();
    live.host[0] = 0.8f;
    live.host[24] = 1.0f;

    view.refreshFromBoard();
    EXPECT_FLOAT_EQ (view.getPedalView (0)->getKnob (0)->getValue(), 0.8f);
    EXPECT_TRUE (view.getSlotView (0)->getBypassSwitch().isBypassed());
    EXPECT_NEAR (view.getPedalView (0)->getAlpha(), 0.5f, 0.01f);

    // A restore switched the board behind the view's back: the rebuild follows it.
    live.board.setPedalType (3, 13);
    view.rebuildPedalViews();
    EXPECT_NE (dynamic_cast<PVGate*> (view.getPedalView (3)), nullptr);
    EXPECT_EQ (view.getSlotView (3)->getType(), 13);
    EXPECT_TRUE (view.getSlotView (3)->getBypassSwitch().isVisible());
}

//==============================================================================
struct DropCase
{
    // dx is the horizontal drag of slot 0's pedal; types are the slot types expected after the
    // drop.
    float dx;
    std::vector<int> types;
};

class DragToReorder : public BoardView, public testing::WithParamInterface<DropCase>
{
};

TEST_P (DragToReorder, DropMovesThePedalAndItsValues)
{
    setUpThreePedals();
    live.start();

    std::vector<std::vector<float>> before;
    for (int s = 0; s < 4; ++s)
        before.push_back (hostValues (s));

    // The knob values and bypass must travel with the pedal. source finds each new slot's type
    // among the old types to look up what it held before.
    dragPedal (0, GetParam().dx);

    EXPECT_EQ (types(), GetParam().types);
    EXPECT_FALSE (view.getInjectIndicator().isVisible());

    if (GetParam().types == std::vector<int> { 1, 9, 11, 13 })
    {
        EXPECT_TRUE (delegate.hostCalls().empty());
    }

    // Each slot now holds, in the host and in the board, what its new pedal had.
    const std::vector<int> oldTypes = { 1, 9, 11, 13 };
    live.waitForBlocks (2);
    for (int s = 0; s < 4; ++s)
    {
        const int source = (int) (std::find (oldTypes.begin(), oldTypes.end(), GetParam().types[(size_t) s]) - oldTypes.begin());
        EXPECT_EQ (hostValues (s), before[(size_t) source]) << "slot " << s;
        EXPECT_EQ (boardValues (s), before[(size_t) source]) << "slot " << s;
        EXPECT_EQ (view.getPedalView (s)->getBounds(), juce::Rectangle<int> (s * 151, 0, 146, 266));
        EXPECT_EQ (view.getSlotView (s)->getParentComponent(), &view);
        EXPECT_EQ (view.getSlotView (s)->getType(), GetParam().types[(size_t) s]);
    }
    // Slot 1's compressor was the bypassed one, so whichever slot now holds type 9 must show
    // bypass on.
    EXPECT_TRUE (view.getSlotView (std::find (GetParam().types.begin(), GetParam().types.end(), 9) - GetParam().types.begin())
                     ->getBypassSwitch().isBypassed());

    live.stop();
    EXPECT_FALSE (live.nonFinite);
}

// dx 300 lands between slots 2 and 3 and 200 between 1 and 2. 140 falls short of slot 1's drop
// point. 0 and 600 leave the order unchanged and send nothing to the host.
INSTANTIATE_TEST_SUITE_P (PedalBoardView, DragToReorder,
                          testing::Values (DropCase { 300.0f, { 9, 11, 1, 13 } },
                                           DropCase { 200.0f, { 9, 1, 11, 13 } },
                                           DropCase { 140.0f, { 1, 9, 11, 13 } },
                                           DropCase { 0.0f, { 1, 9, 11, 13 } },       // a press without movement
                                           DropCase { 600.0f, { 1, 9, 11, 13 } }));   // beyond the last slot

// A move from slot 0 to slot 1 swaps the two slots. The knob values are sent as plain values, with
// the compressor's three unused knobs at 0, and each bypass as its own gesture.
TEST_F (BoardView, MoveSendsValuesWithoutGesturesAndBypassAsOne)
{
    setUpThreePedals();
    dragPedal (0, 200.0f);

    // Slot 1's compressor goes to 0, the delay to 1: knobs plain, bypass bracketed.
    const Notes expected = Notes { { "value", 0, 0.5f }, { "value", 1, 0.6f }, { "value", 2, 0.7f }, { "value", 3, 0.0f },
                                   { "value", 4, 0.0f }, { "value", 5, 0.0f } }
                         + asGesture (24, 1.0f)
                         + Notes { { "value", 6, 0.1f }, { "value", 7, 0.2f }, { "value", 8, 0.3f }, { "value", 9, 0.4f },
                                   { "value", 10, 0.5f }, { "value", 11, 0.6f } }
                         + asGesture (25, 0.0f);
    const auto calls = delegate.hostCalls();
    ASSERT_EQ (calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ (calls[i].what, expected[i].what) << i;
        EXPECT_EQ (calls[i].index, expected[i].index) << i;
        EXPECT_FLOAT_EQ (calls[i].value, expected[i].value) << i;
    }
}

// Dragging by 300 targets slot 2. The indicator's left edge is 497 + 302 + 148.5 − 1 = 946.5,
// truncated to 946, and 2 px wide. The header moves to the editor while dragged.
TEST_F (BoardView, IndicatorStandsInTheGapWhileDragging)
{
    setUpThreePedals();
    beginDrag (0);

    dragTo (300.0f);
    EXPECT_EQ (view.getDropTarget(), 2);
    EXPECT_TRUE (view.getInjectIndicator().isVisible());
    EXPECT_EQ (view.getInjectIndicator().getBounds(), juce::Rectangle<int> ((int) (497 + 302 + 148.5 - 1), 14, 2, 267));
    EXPECT_EQ (view.getSlotView (0)->getParentComponent(), &editor);
    EXPECT_EQ (view.getPedalView (0)->getX(), 300);

    dragTo (0.0f);   // back onto its own slot
    EXPECT_EQ (view.getDropTarget(), 0);
    EXPECT_FALSE (view.getInjectIndicator().isVisible());

    endDrag();
    EXPECT_EQ (types(), (std::vector<int> { 1, 9, 11, 13 }));
    EXPECT_TRUE (delegate.hostCalls().empty());
}

TEST_F (BoardView, DraggingLeftDropsBeforeTheSlotUnderTheHeader)
{
    setUpThreePedals();
    // A left drag drops before the slot the header is over: −150 puts it 1 px past slot 1's left
    // edge, −80 puts it 71 px past slot 0's.
    dragPedal (2, -150.0f);   // header 1 px right of slot 1's left edge
    EXPECT_EQ (types(), (std::vector<int> { 1, 11, 9, 13 }));

    dragPedal (1, -80.0f);    // header 71 px right of slot 0's left edge
    EXPECT_EQ (types(), (std::vector<int> { 11, 1, 9, 13 }));
}

// After one block and the move, the compressor's fade countdown reads 2048 minus one block, and
// its gain is below 1, so the move restarted the fade.
TEST_F (BoardView, MovedCompressorRestartsItsFade)
{
    setUpSlots ({ 9, 1, 0, 0 });
    attach();
    live.processBlock();

    dragPedal (0, 200.0f);
    ASSERT_EQ (types(), (std::vector<int> { 1, 9, 0, 0 }));

    live.processBlock();
    const auto& compressor = static_cast<PDLCompressor&> (*live.board.getSelectedPedal (1));
    EXPECT_EQ (compressor.fadeSmoother.countdown, 2048 - LiveBoard::blockSize);
    EXPECT_LT (compressor.fadeSmoother.current, 1.0f);
}
