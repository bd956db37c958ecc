/*
 * Checks VTButton and VTList by sending synthetic mouse events and rendering the components to
 * images. A ClickCounter or ListDelegate stands in for the owner and records every click or
 * selection it is told of. ListTest gives every list test the same parent, the delegate and a
 * twelve-item list whose current item is 5, with its bar placed in the parent. A list first shows
 * only its bar; opening it adds a background plate to the parent and puts the list on that plate,
 * at the bounds the delegate returns.
 */
#include "WidgetTestSupport.h"

#include "widgets/VTList.h"

namespace quelm::test
{
namespace
{

// Keeps every button reported as clicked, in order, so a test can count them.
struct ClickCounter : VTButton::Delegate
{
    void buttonClicked (VTButton* b) override { clicked.push_back (b); }
    std::vector<VTButton*> clicked;
};

// Each case presses the button at its centre (7, 19) and releases it at the listed point.
// Releasing always clears the pressed state, but it counts as a click only on an enabled button
// and within 0 to width and 0 to height, edges included.
TEST (VTButton, ReleaseOnTheButtonEdgesIncludedCountsAsAClick)
{
    struct Case { float x, y; bool enabled; bool counts; };
    const Case cases[] = {
        { 7, 19, true, true },
        { 14, 38, true, true },     // right and bottom edges
        { 0, 0, true, true },
        { 15, 10, true, false },
        { 7, -1, true, false },
        { 7, 19, false, false },    // its own enabled flag off
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.x << ", " << c.y);
        ClickCounter counter;
        VTButton button;
        // At 14 by 38, (14, 38) is the bottom-right corner, which still counts, while x 15 is one
        // pixel past the edge.
        button.setSize (14, 38);
        button.setDelegate (&counter);
        button.setButtonEnabled (c.enabled);

        Mouse::press (button, 7, 19);
        EXPECT_TRUE (button.isPressed());
        Mouse::release (button, c.x, c.y, { 7, 19 });

        EXPECT_FALSE (button.isPressed());
        EXPECT_EQ (counter.clicked.size(), c.counts ? 1u : 0u);
    }
}

// Opacity is 1 at rest, 0.6 while pressed and 0.3 when disabled. Disabled wins, because the button
// is still pressed when it is turned off.
TEST (VTButton, OpacityShowsPressedAndDisabled)
{
    VTButton button;
    button.setSize (28, 43);
    button.setImage (loadScaledImage ("btn_modelpicker_prev"));
    EXPECT_EQ (button.getDrawOpacity(), 1.0f);

    Mouse::press (button, 3, 3);
    EXPECT_EQ (button.getDrawOpacity(), 0.6f);

    button.setButtonEnabled (false);
    EXPECT_EQ (button.getDrawOpacity(), 0.3f);

    // At 0.3 opacity no pixel can reach an alpha above 200, since 255 * 0.3 is about 77, so the
    // bounds come out empty.
    const auto alpha = [&] { return boundsWhere (render (button), [] (juce::Colour c) { return c.getAlpha() > 200; }); };
    EXPECT_TRUE (alpha().isEmpty());   // dimmed to 0.3
    button.setButtonEnabled (true);
    // Re-enabled and released, the button draws at full opacity again.
    Mouse::release (button, 3, 3, { 3, 3 });
    EXPECT_FALSE (alpha().isEmpty());
}

//==============================================================================
const char* const names[] = { "Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten", "Eleven" };

// Records each selection as a (list id, index) pair and returns popupBounds for every list id.
struct ListDelegate : VTList::Delegate
{
    void itemSelected (int listId, int index) override { selected.emplace_back (listId, index); }
    juce::Rectangle<float> getPopupBounds (int) override { return popupBounds; }

    std::vector<std::pair<int, int>> selected;
    juce::Rectangle<float> popupBounds { 465.0f, 12.0f, 164.0f, 276.0f };
};

class ListTest : public ::testing::Test
{
protected:
    // List id 2 with twelve names and item 5 current. The bar is 199 by 38 at (260, 76) inside the
    // 1112 by 364 parent.
    void SetUp() override
    {
        parent.setSize (1112, 364);
        list.setContent (&parent, 2, &delegate, names, 12, 5);
        parent.addAndMakeVisible (list.getBar());
        list.getBar().setBounds (260, 76, 199, 38);
    }

    // Clicks the middle of the bar. The same call closes an open list.
    void open() { Mouse::click (list.getBar(), 100, 19); }

    juce::Component parent;
    ListDelegate delegate;
    VTList list;
};

TEST_F (ListTest, SetContentShowsTheCurrentItemWithoutReporting)
{
    EXPECT_EQ (list.getBar().getText(), "Five");
    EXPECT_TRUE (delegate.selected.empty());
    EXPECT_FALSE (list.isOpen());
    EXPECT_EQ (list.getBackgroundPlate().getParentComponent(), nullptr);
}

TEST_F (ListTest, BarClickOpensThePlateOnTopAndTheListWhereTheDelegateSays)
{
    juce::Component sibling;
    parent.addAndMakeVisible (sibling);
    delegate.popupBounds = { 10.5f, 11.5f, 100.4f, 276.6f };   // halves to even

    open();

    ASSERT_TRUE (list.isOpen());
    auto& plate = list.getBackgroundPlate();
    EXPECT_EQ (plate.getParentComponent(), &parent);
    // The sibling was added before opening, so finding the plate as the last child shows it is
    // placed above the children already there.
    EXPECT_EQ (parent.getIndexOfChildComponent (&plate), parent.getNumChildComponents() - 1);
    EXPECT_EQ (plate.getBounds(), parent.getLocalBounds());
    EXPECT_EQ (list.getParentComponent(), &plate);
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (10, 12, 100, 277));

    open();   // a second click on the bar closes it again
    EXPECT_FALSE (list.isOpen());
    EXPECT_EQ (plate.getParentComponent(), nullptr);
}

TEST_F (ListTest, RowGeometry)
{
    open();
    ASSERT_EQ (list.getHeight(), 276);   // row height 242 / 12

    // Hit rows are computed from y directly, so row 11, painted from y = 238,
    // is hit from 239 on.

    struct Case { float y; int row; };
    // The cases fit row = (y - 17) / (242 / 12), cut toward zero. For 239, 222 / 20.17 is about
    // 11.01, so row 11. For 16 the result is about -0.05, which cuts to row 0. From 259 on, the
    // row would be 12, which is past the last row, so -1.
    const Case cases[] = { { 16, 0 }, { 17, 0 }, { 37, 0 }, { 38, 1 }, { 238, 10 }, { 239, 11 }, { 258, 11 }, { 259, -1 }, { -5, -1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.y);
        EXPECT_EQ (list.rowAt (c.y), c.row);
    }
}

TEST_F (ListTest, RowClicksChooseOnlyAnotherRowPressedAndReleasedOnIt)
{
    open();
    struct Case { float pressY, releaseY; int reported; };
    // The cases share one list in order. Once the first case chooses row 3, the third case presses
    // the current item and so reports nothing.
    const Case cases[] = {
        { 80, 80, 3 },      // row 3 chosen
        { 80, 100, -1 },    // pressed 3, released over 4
        { 80, 80, -1 },     // the current item again
        { 270, 270, -1 },   // below the rows
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pressY);
        delegate.selected.clear();
        Mouse::press (list, 50, c.pressY);
        Mouse::release (list, 50, c.releaseY, { 50, c.pressY });

        // A release always clears the pressed row, whether or not a selection was made.
        EXPECT_EQ (list.getPressedRow(), -1);

        if (c.reported >= 0)
        {
            ASSERT_EQ (delegate.selected.size(), 1u);
            EXPECT_EQ (delegate.selected[0], std::make_pair (2, c.reported));
            EXPECT_EQ (list.getBar().getText(), names[c.reported]);
        }
        else
        {
            EXPECT_TRUE (delegate.selected.empty());
        }
    }

    EXPECT_TRUE (list.isOpen());   // the owner closes it
}

TEST_F (ListTest, PressHighlightsTheRow)
{
    open();
    Mouse::press (list, 50, 80);
    EXPECT_EQ (list.getPressedRow(), 3);
}

TEST_F (ListTest, ArrowsStepAndStopAtTheEnds)
{
    auto& bar = list.getBar();
    // Laying out the bar places the arrow buttons. The next button ends up at x 185, which is 199
    // - 14.
    bar.resized();

    struct Case { int start; bool previousEnabled; bool nextEnabled; };
    const Case cases[] = { { 0, false, true }, { 5, true, true }, { 11, true, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        list.setCurrentIndex (c.start);
        EXPECT_EQ (bar.getPreviousButton().isButtonEnabled(), c.previousEnabled);
        EXPECT_EQ (bar.getNextButton().isButtonEnabled(), c.nextEnabled);
    }

    list.setCurrentIndex (10);
    delegate.selected.clear();
    Mouse::click (bar.getNextButton(), 7, 19);
    Mouse::click (bar.getNextButton(), 7, 19);   // disabled at the last item
    Mouse::click (bar.getPreviousButton(), 7, 19);

    // The disabled press at the end is dropped, so only 11 and then 10 are reported.
    EXPECT_EQ (delegate.selected, (std::vector<std::pair<int, int>> { { 2, 11 }, { 2, 10 } }));
    EXPECT_EQ (bar.getText(), "Ten");
    EXPECT_EQ (bar.getNextButton().getBounds(), juce::Rectangle<int> (185, 0, 14, 38));
}

// A press on the plate closes the list and keeps item 5 with no report.
TEST_F (ListTest, PlateClickClosesWithoutChange)
{
    open();
    Mouse::press (list.getBackgroundPlate(), 5, 5);
    EXPECT_FALSE (list.isOpen());
    EXPECT_EQ (list.getCurrentIndex(), 5);
    EXPECT_TRUE (delegate.selected.empty());
    list.close();   // closing a closed list does nothing
    EXPECT_FALSE (list.isOpen());
}

// With a popup only 34 pixels high, no row fits, so a click at y 17 hits nothing.
TEST_F (ListTest, ShortListHasNoRows)
{
    delegate.popupBounds = { 0, 0, 100, 34 };
    open();
    Mouse::click (list, 50, 17);
    EXPECT_EQ (list.rowAt (17), -1);
    EXPECT_TRUE (delegate.selected.empty());
}

TEST_F (ListTest, PaintsTheShadowFrameBodyAndHighlight)
{
    open();
    const auto image = render (list);
    // x 5 lies in the shadow margin and x 12 in the opaque body.
    EXPECT_EQ (image.getPixelAt (5, 100).getAlpha(), 96);              // shadow W
    EXPECT_EQ (image.getPixelAt (12, 100), juce::Colour (0xFFF0EBE6)); // body
    // 5 * 20.17 + 17 is about 117.8, which casts to 117. Adding 10 gives 127, inside row 5. Twenty
    // pixels higher lies in row 4, which shows the plain body colour.
    const auto rowFive = (int) (5 * (242.0f / 12.0f) + 17) + 10;
    EXPECT_NE (image.getPixelAt (22, rowFive), juce::Colour (0xFFF0EBE6)); // current row highlighted
    EXPECT_EQ (image.getPixelAt (22, rowFive - 20), juce::Colour (0xFFF0EBE6));
}

TEST_F (ListTest, ShadowFollowsTheListsSizeAndDensity)
{
    open();
    const auto frameOf = [] (const juce::Image& image) { return boundsWhere (image, [] (juce::Colour c) { return c.getAlpha() > 0; }); };

    EXPECT_EQ (frameOf (render (list)), juce::Rectangle<int> (0, 0, 164, 276));

    list.setSize (120, 200);
    EXPECT_EQ (frameOf (render (list)), juce::Rectangle<int> (0, 0, 120, 200));

    const auto twice = render (list, 2.0f);
    EXPECT_EQ (frameOf (twice), juce::Rectangle<int> (0, 0, 240, 400));
    // At scale 2 the image is in device pixels, so x 10 is logical x 5, still in the shadow.
    EXPECT_EQ (twice.getPixelAt (10, 200).getAlpha(), 96);   // the west piece, device pixels
}

// Destroying a list while it is open removes its plate from the parent, which leaves one child
// fewer.
TEST_F (ListTest, DestroyingAnOpenListTakesThePlateAway)
{
    auto extra = std::make_unique<VTList>();
    extra->setContent (&parent, 1, &delegate, names, 12, 0);
    extra->revealToggled();
    auto* plate = &extra->getBackgroundPlate();
    EXPECT_EQ (plate->getParentComponent(), &parent);

    const auto before = parent.getNumChildComponents();
    extra.reset();
    EXPECT_EQ (parent.getNumChildComponents(), before - 1);
}

// A list with no items shows empty text and disabled arrows. Opening it, clicking it and stepping
// through it report nothing, and it still draws.
TEST (VTListWithoutItems, OpensEmptyAndReportsNothing)
{
    juce::Component parent;
    parent.setSize (300, 300);
    ListDelegate delegate;
    delegate.popupBounds = { 0, 0, 100, 100 };
    VTList list;
    list.setContent (&parent, 0, &delegate, nullptr, 0, 0);

    EXPECT_EQ (list.getBar().getText(), "");
    EXPECT_FALSE (list.getBar().getPreviousButton().isButtonEnabled());
    EXPECT_FALSE (list.getBar().getNextButton().isButtonEnabled());

    list.revealToggled();
    EXPECT_TRUE (list.isOpen());
    Mouse::click (list, 50, 50);
    list.nextItem();
    list.previousItem();
    EXPECT_TRUE (delegate.selected.empty());
    EXPECT_TRUE (anythingDrawn (render (list)));
}

} // namespace
} // namespace quelm::test
