/*
 * Tests the image knob bound to parameter 7 of a RecordingCallback. Vertical drags and wheel moves
 * change its value within 0 to 1, with alt making each step a tenth, and a double-click restores
 * the callback's default. A drag or double-click reports one valueChanged inside a begin/end
 * gesture bracket, while the wheel reports the valueChanged alone. A disabled knob ignores edits,
 * and an unbound one edits only itself. Paint turns the image with the value.
 */
#include "WidgetTestSupport.h"

#include "widgets/VTImageKnob.h"

#include <cmath>

namespace quelm::test
{
namespace
{

// The notes one edit must produce, in order: the gesture opens, the value changes once, and the
// gesture closes.
const Sequence dragEdit { "beginGesture", "editStarted", "valueChanged", "editEnded", "endGesture" };

class ImageKnobTest : public ::testing::Test
{
protected:
    // Calling setup again on the same knob rebinds it to index 7 of the same callback, so a loop
    // can resize it case by case.
    void makeKnob (int size, const char* image = "wtest_pointer", const char* label = nullptr)
    {
        knob.setup (7, image, &callback, label);
        knob.setSize (size, size);
    }

    /** Press at the middle, one drag step of dy pixels, release there. */
    void dragBy (int dy, int mods = 0)
    {
        // The release reports the press point as its down position, as a real click would.
        const juce::Point<float> from (10.0f, 30.0f), to (10.0f, 30.0f + (float) dy);
        Mouse::press (knob, from.x, from.y, mods);
        Mouse::drag (knob, from, to, mods);
        Mouse::release (knob, to.x, to.y, from, mods);
    }

    RecordingCallback callback;
    VTImageKnob knob;
};

TEST_F (ImageKnobTest, DragStepsFollowHeightSensitivityAndAlt)
{
    struct Case { int size; int dy; bool alt; float start; float expected; };
    const Case cases[] = {
        { 50, -10, false, 0.5f, 0.575f },     // 10 x 0.45 / 60
        { 50, -10, true, 0.5f, 0.5075f },     // fine: a tenth of it
        { 100, -10, false, 0.5f, 0.545f },    // 10 x 0.45 / 100
        { 50, 10, false, 0.5f, 0.425f },      // moving down lowers
        { 50, -10, false, 0.98f, 1.0f },      // limited at the top
        { 50, 10, false, 0.02f, 0.0f },       // and at the bottom
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.size << " px, dy " << c.dy << (c.alt ? ", alt" : ""));
        makeKnob (c.size);
        knob.setValue (c.start);
        callback.clear();

        dragBy (c.dy, c.alt ? Mouse::alt : 0);

        EXPECT_NEAR (knob.getValue(), c.expected, 1e-6f);
        EXPECT_EQ (callback.sequence(), dragEdit);
        ASSERT_EQ (callback.values().size(), 1u);
        EXPECT_NEAR (callback.values()[0], c.expected, 1e-6f);
        for (const auto& n : callback.notes)
        {
            if (n.sender != nullptr)
            {
                EXPECT_EQ (n.index, 7);
            }
        }
    }
}

TEST_F (ImageKnobTest, ReversingAtTheEndReversesAtOnce)
{
    makeKnob (50);
    knob.setValue (0.98f);
    Mouse::press (knob, 10, 30);
    Mouse::drag (knob, { 10, 30 }, { 10, 20 });
    EXPECT_EQ (knob.getValue(), 1.0f);
    // The second drag is measured from the last position, 20 to 21, one pixel down, and not from
    // the press. So after overshooting the top by 0.055, the value drops 0.45/60 at once instead
    // of first working off the overshoot.
    Mouse::drag (knob, { 10, 30 }, { 10, 21 });
    EXPECT_NEAR (knob.getValue(), 1.0f - 0.45f / 60.0f, 1e-6f);
}

TEST_F (ImageKnobTest, DragStepsFromTheRoundedPressPosition)
{
    // The press at y = 30.5 rounds half to even (30), the drag to 20.4 reads 20.
    makeKnob (50);
    knob.setValue (0.5f);
    knob.mouseDown (Mouse::event (knob, { 10.0f, 30.5f }, { 10.0f, 30.5f }, Mouse::buttonDown()));
    knob.mouseDrag (Mouse::event (knob, { 10.0f, 20.4f }, { 10.0f, 30.5f }, Mouse::buttonDown()));
    EXPECT_NEAR (knob.getValue(), 0.575f, 1e-6f);
}

TEST_F (ImageKnobTest, WheelSendsOneValueChangeWithoutGesture)
{
    struct Case { float delta; bool alt; float expected; };
    // A wheel delta of 0.25 moves the value by 0.05, a fifth of the delta, or 0.005 with alt. A
    // delta of 4.0 would add 0.8 and is clamped to 1.0.
    const Case cases[] = { { 0.25f, false, 0.55f }, { 0.25f, true, 0.505f }, { -0.25f, false, 0.45f }, { 4.0f, false, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.delta);
        makeKnob (50);
        knob.setValue (0.5f);
        callback.clear();

        Mouse::wheel (knob, c.delta, c.alt ? Mouse::alt : 0);

        EXPECT_NEAR (knob.getValue(), c.expected, 1e-6f);
        EXPECT_EQ (callback.sequence(), Sequence { "valueChanged" });
    }
}

TEST_F (ImageKnobTest, DoubleClickRestoresTheDefaultInOneBracket)
{
    makeKnob (50);
    knob.setValue (0.9f);
    callback.defaultValue = 0.5f;

    // Click count 2 marks the event as a double-click. The knob takes 0.5 from the callback's
    // defaultValue.
    knob.mouseDoubleClick (Mouse::event (knob, { 10, 10 }, { 10, 10 }, Mouse::buttonDown(), 2));

    EXPECT_EQ (knob.getValue(), 0.5f);
    EXPECT_EQ (callback.sequence(), dragEdit);
    EXPECT_EQ (callback.values(), std::vector<float> { 0.5f });
}

TEST_F (ImageKnobTest, DisabledKnobIgnoresEditsButReportsHovering)
{
    juce::Component parent;
    makeKnob (50);
    parent.addAndMakeVisible (knob);
    // Disabling the parent disables the knob too, since a component counts as enabled only while
    // its parents are.
    parent.setEnabled (false);
    knob.setValue (0.5f);
    callback.clear();

    dragBy (-10);
    knob.mouseDoubleClick (Mouse::event (knob, { 10, 10 }, { 10, 10 }, Mouse::buttonDown(), 2));
    Mouse::wheel (knob, 1.0f);
    Mouse::enter (knob);
    Mouse::exit (knob);

    EXPECT_EQ (knob.getValue(), 0.5f);
    EXPECT_EQ (callback.sequence(), (Sequence { "mouseEntered", "mouseExited" }));
}

TEST_F (ImageKnobTest, UnboundKnobEditsItselfAndReportsNothing)
{
    VTImageKnob unbound;
    unbound.setSize (50, 50);
    unbound.setValue (0.5f);

    Mouse::enter (unbound);
    Mouse::press (unbound, 10, 30);
    Mouse::drag (unbound, { 10, 30 }, { 10, 20 });
    Mouse::release (unbound, 10, 20);
    Mouse::wheel (unbound, 0.25f);
    unbound.mouseDoubleClick (Mouse::event (unbound, { 10, 10 }, { 10, 10 }, Mouse::buttonDown(), 2));
    Mouse::exit (unbound);
    unbound.syncFromCallback (true);

    // 0.5 plus 0.075 from the 10-pixel drag and 0.05 from the wheel gives 0.625. So the
    // double-click restored nothing and syncFromCallback left the value alone.
    EXPECT_NEAR (unbound.getValue(), 0.625f, 1e-6f);
    EXPECT_FALSE (anythingDrawn (render (unbound)));   // no image yet
}

/** The pointer's direction in degrees clockwise from up, read from the red
    pixels of a rendered knob. */
double pointerAngle (const juce::Image& image, juce::Point<double> centre)
{
    const auto red = centroidWhere (image, [] (juce::Colour c) { return c.getRed() > 128 && c.getGreen() < 64 && c.getAlpha() > 128; });
    EXPECT_TRUE (red.has_value());

    if (! red)
        return 0.0;

    // Taking atan2 of the x offset over the upward y offset gives 0 for straight up and positive
    // angles clockwise, because screen y grows downward.
    return juce::radiansToDegrees (std::atan2 (red->x - centre.x, centre.y - red->y));
}

TEST_F (ImageKnobTest, PaintTurnsThePointerWithTheValue)
{
    struct Case { float value; double degrees; };
    // The expected angles sweep 270 degrees linearly, from -135 at 0 to 135 at 1, so 0.25 lands at
    // -135 + 67.5 = -67.5.
    const Case cases[] = { { 0.0f, -135.0 }, { 0.25f, -67.5 }, { 0.5f, 0.0 }, { 1.0f, 135.0 } };

    for (const auto scale : { 1.0, 2.0 })
    {
        // At display scale 2 the image has twice the pixels, so the centre of the 60-pixel knob
        // moves to (60, 60).
        const ScopedDisplayScale density (scale);
        makeKnob (60);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "scale " << scale << ", value " << c.value);
            knob.setValue (c.value);
            const auto image = render (knob, (float) scale);
            EXPECT_NEAR (pointerAngle (image, { 30.0 * scale, 30.0 * scale }), c.degrees, 3.0);
        }
    }
}

TEST_F (ImageKnobTest, FittedKnobFillsItsWidth)
{
    makeKnob (60, "wtest_block");
    knob.setValue (0.5f);
    EXPECT_EQ (coveredBounds (render (knob)), juce::Rectangle<int> (0, 0, 60, 40));
}

TEST_F (ImageKnobTest, LabelledKnobCentresItsImageAndPrintsTheLabel)
{
    makeKnob (48, "wtest_pointer", "Rate");
    knob.setSize (48, 70);
    knob.setValue (0.5f);
    const auto image = render (knob);

    // The 20-pixel image centred on (23, 35); the pointer is its top.
    const auto red = boundsWhere (image, [] (juce::Colour c) { return c.getRed() > 128 && c.getGreen() < 64 && c.getAlpha() > 128; });
    // In the 48 by 70 knob, the expected centre (23, 35) and the 20-pixel image put its top, where
    // the pointer is, at 35 - 10 = 25.
    EXPECT_EQ (red.getCentreX(), 23);
    EXPECT_EQ (red.getY(), 25);

    const auto white = boundsWhere (image, [] (juce::Colour c) { return c.getBrightness() > 0.5f && c.getSaturation() < 0.2f && c.getAlpha() > 128; });
    EXPECT_FALSE (white.isEmpty());
    // The label sits below the image, in the 15 rows from 55 to the bottom at 70.
    EXPECT_GE (white.getY(), 55);
    EXPECT_LE (white.getBottom(), 70);
}

} // namespace
} // namespace quelm::test
