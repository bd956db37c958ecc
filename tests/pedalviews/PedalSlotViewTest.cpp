// The slot header: bypass switch, hover mark, the pedal-type list and its rows.
#include "PedalViewTestSupport.h"

using namespace quelm;
using namespace quelm::test;

namespace
{
// Reaches a slot's header through the board view. It samples the pixel at (100, 33), where the
// hover mark is painted.
class SlotHeader : public BoardViewFixture
{
protected:
    PedalSlotView& header (int slot) { return *view.getSlotView (slot); }

    /** The colour the header's own paint leaves where the hover mark goes. */
    juce::Colour markPixel (int slot) { return render (header (slot)).getPixelAt (100, 33); }
};
}

TEST_F (SlotHeader, EmptySlotHasNoSwitchAndNoMarkUntilItGetsAPedal)
{
    attach();
    auto& empty = header (0);
    EXPECT_FALSE (empty.getBypassSwitch().isVisible());
    EXPECT_FALSE (empty.getBypassSwitch().isEnabled());

    Mouse::enter (empty);
    // Hovering an empty slot leaves the mark's pixel fully transparent.
    EXPECT_EQ (markPixel (0).getAlpha(), 0);

    // A click at (100, 20) opens the type list. Clicking row 10 puts type 10 into the empty slot.
    Mouse::click (empty, 100.0f, 20.0f);
    Mouse::click (*empty.getPedalsList().getRow (10), 20.0f, 5.0f);
    EXPECT_TRUE (empty.getBypassSwitch().isVisible());
    EXPECT_TRUE (empty.getBypassSwitch().isEnabled());

    Mouse::enter (empty);
    // Type 10 gets the same non-green mark as type 8 in the next test.
    EXPECT_TRUE (near (markPixel (0), juce::Colour (0xE6FAFA19)));
}

TEST_F (SlotHeader, HoverMarkIsGreenForReverbVibratoAndGate)
{
    setUpSlots ({ 5, 6, 13, 8 });
    attach();

    // One colour per slot, for types 5, 6, 13 and 8 in that order. Only type 8 gets the
    // yellow-looking value.
    const juce::uint32 expected[] = { 0xE6197F19, 0xE6197F19, 0xE6197F19, 0xE6FAFA19 };
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ (markPixel (s).getAlpha(), 0) << s;   // not hovered
        Mouse::enter (header (s));
        EXPECT_EQ (header (s).getMarkColour(), juce::Colour (expected[s])) << s;
        EXPECT_TRUE (near (markPixel (s), juce::Colour (expected[s]))) << s;
        // Row 30 stays clear while row 33 carries the mark, so the mark does not reach up that
        // far.
        EXPECT_EQ (render (header (s)).getPixelAt (100, 30).getAlpha(), 0) << s;   // only the 50 x 2 mark
        Mouse::exit (header (s));
        EXPECT_EQ (markPixel (s).getAlpha(), 0) << s;
    }
}

TEST_F (SlotHeader, TypeListOpensUnderTheHeaderWithTheCurrentTypeMarked)
{
    setUpSlots ({ 0, 0, 4, 0 });
    attach();

    auto& h = header (2);
    Mouse::click (h, 100.0f, 20.0f);
    ASSERT_TRUE (h.isTypeListOpen());
    // The mouse area sits at the editor's origin, 1112 × 364.
    EXPECT_EQ (h.getMouseArea().getBounds(), juce::Rectangle<int> (0, 0, 1112, 364));
    EXPECT_EQ (h.getPedalsList().getBounds(), juce::Rectangle<int> (497 + 302, -1, 146, 300));
    // It is the editor's last child, which JUCE paints above the others and offers the mouse
    // first.
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), &h.getMouseArea());

    for (int t = 0; t < 15; ++t)
    {
        const auto* row = h.getPedalsList().getRow (t);
        EXPECT_EQ (row->selected, t == 4) << t;
        // Rows are 18 px tall from y 15, so row t starts at 15 + 18t. Row 14 spans 267 to 285,
        // inside the 300 px list.
        EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (10, 15 + 18 * t, 126, 18)) << t;
    }
    EXPECT_EQ (h.getPedalsList().getRow (7)->text, "Treemolo");
    EXPECT_EQ (h.getPedalsList().getRow (14)->text, "Multiband Gate");
}

TEST_F (SlotHeader, RowReleasedOutsideCancelsThePressAndKeepsTheListOpen)
{
    setUpSlots ({ 2 });
    attach();
    auto& h = header (0);
    Mouse::click (h, 100.0f, 20.0f);

    // Row 8 is pressed, then released at y 40, below its 18 px height.
    auto& row = *h.getPedalsList().getRow (8);
    Mouse::press (row, 20.0f, 5.0f);
    // While pressed, the row paints something.
    EXPECT_TRUE (anythingDrawn (render (row)));
    Mouse::release (row, 20.0f, 40.0f, { 20.0f, 5.0f });

    // The release outside cancels the press. Nothing is chosen, no call reaches the delegate, and
    // type 2 stays marked.
    EXPECT_FALSE (row.selected);
    EXPECT_TRUE (h.isTypeListOpen());
    EXPECT_TRUE (delegate.notes.empty());
    EXPECT_TRUE (h.getPedalsList().getRow (2)->selected);
}

TEST_F (SlotHeader, BypassSwitchDrawsItsStateOnlyWhenEnabled)
{
    setUpSlots ({ 11 });
    // The bypass value is set before attach, so the switch starts out bypassed.
    live.host[24] = 1.0f;
    attach();

    auto& bypass = header (0).getBypassSwitch();
    EXPECT_EQ (bypass.getBounds(), juce::Rectangle<int> (2, 2, 38, 38));
    EXPECT_TRUE (bypass.isBypassed());
    EXPECT_FALSE (bypass.refreshFlag);

    // A slot choosing a new type clears the switch without a click.
    Mouse::click (header (0), 100.0f, 20.0f);
    Mouse::click (*header (0).getPedalsList().getRow (3), 20.0f, 5.0f);
    EXPECT_FALSE (bypass.isBypassed());
}
