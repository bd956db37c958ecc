/*
 * Exercises the numeric text field. Vertical drags and the wheel change its value in steps, a
 * ctrl-press resets it to the callback's default, and paint shows the callback's text for the
 * field's index. Each fixture test starts at 0.5 with the recorded notes cleared, so only the edit
 * under test appears in the sequence.
 */
#include "WidgetTestSupport.h"

#include "widgets/VTTextParameter.h"

namespace quelm::test
{
namespace
{

class TextParameterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        field.setCallback (&callback);
        field.setParameterIndex (4);
        field.setSize (40, 20);
        field.setValue (0.5f);
        callback.clear();
    }

    RecordingCallback callback;
    VTTextParameter field;
};

TEST_F (TextParameterTest, DragStepsFollowTheHeight)
{
    struct Case { int dy; bool alt; float expected; };
    // Moving 4 pixels up on the 20-pixel-high field adds 0.03, or 0.003 with alt, and moving down
    // subtracts the same. A 200-pixel move clamps at 1.
    const Case cases[] = { { -4, false, 0.53f }, { -4, true, 0.503f }, { 4, false, 0.47f }, { -200, false, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dy);
        field.setValue (0.5f);
        callback.clear();
        const auto mods = c.alt ? Mouse::alt : 0;

        Mouse::press (field, 10, 10, mods);
        // The drag carries the press point as its start, so the change is measured from there.
        Mouse::drag (field, { 10, 10 }, { 10, 10.0f + (float) c.dy }, mods);
        Mouse::release (field, 10, 10.0f + (float) c.dy, { 10, 10 }, mods);

        EXPECT_NEAR (field.getValue(), c.expected, 1e-6f);
        EXPECT_EQ (callback.sequence(), (Sequence { "beginGesture", "valueChanged", "endGesture" }));
        // After the release the field must no longer report a drag in progress.
        EXPECT_FALSE (field.isDragging());
    }
}

// Ctrl on the press sets the default at once, as a complete gesture, so the rest of that click
// sends nothing.
TEST_F (TextParameterTest, CtrlClickRestoresTheDefaultOnPress)
{
    callback.defaultValue = 0.25f;

    Mouse::press (field, 10, 10, Mouse::ctrl);
    EXPECT_EQ (field.getValue(), 0.25f);
    EXPECT_EQ (callback.sequence(), (Sequence { "beginGesture", "valueChanged", "endGesture" }));
    EXPECT_EQ (callback.values(), std::vector<float> { 0.25f });

    // The edit is complete: neither a drag nor the release sends anything.
    callback.clear();
    Mouse::drag (field, { 10, 10 }, { 10, 0 }, Mouse::ctrl);
    Mouse::release (field, 10, 0, { 10, 10 }, Mouse::ctrl);
    EXPECT_EQ (callback.sequence(), Sequence {});
    EXPECT_EQ (field.getValue(), 0.25f);
}

TEST_F (TextParameterTest, WheelSendsOneValueChangeWithoutGesture)
{
    struct Case { float delta; bool alt; float expected; };
    // A wheel delta of 0.25 adds 0.1125, or 0.01125 with alt, which is 0.45 or 0.045 per unit of
    // delta; a delta of -2 clamps at 0. No gesture wraps the change.
    const Case cases[] = { { 0.25f, false, 0.6125f }, { 0.25f, true, 0.51125f }, { -2.0f, false, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.delta);
        field.setValue (0.5f);
        callback.clear();
        Mouse::wheel (field, c.delta, c.alt ? Mouse::alt : 0);
        EXPECT_NEAR (field.getValue(), c.expected, 1e-6f);
        EXPECT_EQ (callback.sequence(), Sequence { "valueChanged" });
    }
}

TEST_F (TextParameterTest, PaintShowsTheOwnersTextInAYellowBox)
{
    const auto image = render (field);
    const auto yellow = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 60 && c.getAlpha() > 200; };

    // The yellow box covers the whole 40 x 20 field, and the last question to the callback asks
    // for the text of parameter 4.
    EXPECT_EQ (boundsWhere (image, yellow), juce::Rectangle<int> (0, 0, 40, 20));
    EXPECT_EQ (callback.notes.back().what, "getValueText");
    EXPECT_EQ (callback.notes.back().index, 4);

    // Text inside the outline.
    EXPECT_FALSE (boundsWhere (image.getClippedImage ({ 2, 2, 36, 16 }), yellow).isEmpty());
}

// With no callback, hovering and a ctrl-press change nothing and the value stays 0.5, yet the box
// is still painted.
TEST_F (TextParameterTest, UnboundFieldPaintsItsBoxAndIgnoresCtrlClick)
{
    VTTextParameter unbound;
    unbound.setSize (40, 20);
    unbound.setValue (0.5f);

    Mouse::enter (unbound);
    Mouse::press (unbound, 10, 10, Mouse::ctrl);
    Mouse::release (unbound, 10, 10, { 10, 10 }, Mouse::ctrl);
    Mouse::exit (unbound);

    EXPECT_EQ (unbound.getValue(), 0.5f);
    EXPECT_TRUE (anythingDrawn (render (unbound)));
}

// Under a disabled parent, presses, drags and the wheel send nothing and leave the value at 0.5.
TEST_F (TextParameterTest, DisabledFieldIgnoresEdits)
{
    juce::Component parent;
    parent.addAndMakeVisible (field);
    parent.setEnabled (false);

    Mouse::press (field, 10, 10, Mouse::ctrl);
    Mouse::press (field, 10, 10);
    Mouse::drag (field, { 10, 10 }, { 10, 0 });
    Mouse::wheel (field, 1.0f);
    EXPECT_EQ (field.getValue(), 0.5f);
    EXPECT_EQ (callback.sequence(), Sequence {});
}

} // namespace
} // namespace quelm::test
