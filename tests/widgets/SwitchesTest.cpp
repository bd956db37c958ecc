/*
 * Drives the two image switches with synthesized mouse events and a RecordingCallback. It checks
 * the values they report, the gesture notifications around each edit, and the image painted at
 * their centre. VTMultiSwitch turns a click's x into one of its positions, and a value into a
 * position index and an image. VTSwitchImage toggles between 0 and 1 and shows its state through
 * alpha. Each test image gives a distinct centre colour (red, green and blue for positions 0 to 2;
 * white for on and blue for off), so one centre pixel tells which image is shown.
 */
#include "WidgetTestSupport.h"

#include "widgets/VTMultiSwitch.h"
#include "widgets/VTSwitchImage.h"

#include <limits>

namespace quelm::test
{
namespace
{

// A click that changes the value reports one value change between a begin and an end of gesture.
const Sequence oneShot { "beginGesture", "valueChanged", "endGesture" };

// Paints the component alone at scale 1 and reads the pixel at its middle.
juce::Colour centreColour (juce::Component& c)
{
    return render (c).getPixelAt (c.getWidth() / 2, c.getHeight() / 2);
}

//==============================================================================
class MultiSwitchTest : public ::testing::Test
{
protected:
    void makeSwitch (int positions, int width, juce::StringArray names = { "wtest_pos0", "wtest_pos1", "wtest_pos2" })
    {
        // Keeps only the first positions names; with three positions nothing is removed.
        names.removeRange (positions, names.size());
        multi.setup (&callback, 3, positions, names);
        multi.setSize (width, 20);
    }

    RecordingCallback callback;
    VTMultiSwitch multi;
};

// With two positions every click toggles, whatever its x. Position p reports p / 2, so a stored 1
// shows the second image and clicks then give 0, 0.5 and 0 again.
TEST_F (MultiSwitchTest, TwoPositionsToggleBetweenZeroAndHalf)
{
    makeSwitch (2, 123);
    multi.setValue (1.0f);   // drive, as the editor sets it
    EXPECT_EQ (centreColour (multi), juce::Colour (0xFF00FF00));

    struct Step { float x; float expected; juce::uint32 shown; };
    const Step steps[] = { { 5.0f, 0.0f, 0xFFFF0000 }, { 120.0f, 0.5f, 0xFF00FF00 }, { 60.0f, 0.0f, 0xFFFF0000 } };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.x);
        callback.clear();
        Mouse::click (multi, s.x, 10.0f);
        EXPECT_EQ (multi.getValue(), s.expected);
        EXPECT_EQ (callback.sequence(), oneShot);
        EXPECT_EQ (callback.values(), std::vector<float> { s.expected });
        EXPECT_EQ (centreColour (multi), juce::Colour (s.shown));
    }
}

// Three positions over 90 pixels are 30 pixels each and report p / 3; for example, x 45 is
// position 1, value 1/3. A click on the current position, on the right edge or above the switch
// sends nothing.
TEST_F (MultiSwitchTest, ThreePositionsSelectThePositionUnderThePointer)
{
    struct Case { float start; float x; float y; bool reported; float expected; };
    const Case cases[] = {
        { 0.0f, 45.0f, 10.0f, true, 1.0f / 3.0f },
        { 0.0f, 10.0f, 10.0f, false, 0.0f },       // already there: nothing
        { 0.0f, 89.0f, 10.0f, true, 2.0f / 3.0f },
        { 0.0f, 90.0f, 10.0f, false, 0.0f },       // right edge is outside
        { 0.0f, 45.0f, -1.0f, false, 0.0f },       // above
        { 1.0f, 10.0f, 10.0f, true, 0.0f },        // value 1 shows the last position
        { 7.0f, 89.0f, 10.0f, false, 0.0f },       // out of range reads as the last position
        { -3.0f, 10.0f, 10.0f, false, 0.0f },      // and below 0 as the first
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "x " << c.x << ", y " << c.y);
        makeSwitch (3, 90);
        multi.setValue (c.start);
        callback.clear();

        Mouse::press (multi, c.x, c.y);
        // The release carries the press point as its down position, as a real click would.
        Mouse::release (multi, c.x, c.y, { c.x, c.y });

        EXPECT_EQ (callback.sequence(), c.reported ? oneShot : Sequence {});
        // When nothing is reported, the stored value stays as it was set, even when it is out of
        // range.
        EXPECT_FLOAT_EQ (multi.getValue(), c.reported ? c.expected : c.start);
    }
}

// Values out of range read as their nearest end and NaN reads as the first position, so the toggle
// gives 0.5 from -1 and from NaN, and 0 from 3.
TEST_F (MultiSwitchTest, TwoPositionsToggleFromValuesOutsideTheRange)
{
    struct Case { float start; float expected; };
    const Case cases[] = { { -1.0f, 0.5f }, { 3.0f, 0.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.5f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        makeSwitch (2, 123);
        multi.setValue (c.start);
        Mouse::click (multi, 5.0f, 10.0f);
        EXPECT_EQ (multi.getValue(), c.expected);
    }
}

// With no callback, a click leaves the value at 0.
TEST_F (MultiSwitchTest, UnboundSwitchIgnoresClicks)
{
    VTMultiSwitch unbound;
    unbound.setup (nullptr, 0, 2, { "wtest_pos0", "wtest_pos1" });
    unbound.setSize (40, 20);
    Mouse::click (unbound, 5, 5);
    EXPECT_EQ (unbound.getValue(), 0.0f);
}

// The position is clamped both to the positions and to the images present; with no images the
// centre stays transparent.
TEST_F (MultiSwitchTest, PositionStaysInsideItsImages)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case { int positions; int images; float value; int position; juce::uint32 shown; };
    const Case cases[] = {
        { 3, 3, -0.5f, 0, 0xFFFF0000 },
        { 3, 3, 7.0f, 2, 0xFF0000FF },
        { 3, 3, nan, 0, 0xFFFF0000 },
        { 3, 2, 0.9f, 1, 0xFF00FF00 },      // an image missing: the last one there is
        { 3, 0, 0.5f, 0, 0x00000000 },      // no images: nothing drawn
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.positions << " positions, " << c.images << " images, value " << c.value);
        juce::StringArray names { "wtest_pos0", "wtest_pos1", "wtest_pos2" };
        names.removeRange (c.images, names.size());

        VTMultiSwitch s;
        // Binds to parameter 0; the shown colour is read at the centre of this 30 x 10 switch.
        s.setup (&callback, 0, c.positions, names);
        s.setSize (30, 10);
        s.setValue (c.value);

        EXPECT_EQ (s.getPosition(), c.position);
        EXPECT_EQ (centreColour (s), juce::Colour (c.shown));
    }
}

// At either density the image covers the whole 90 x 20 switch, which is 180 x 40 device pixels at
// scale 2.
TEST_F (MultiSwitchTest, StretchesTheImageOverTheWholeSwitch)
{
    for (const auto scale : { 1.0, 2.0 })
    {
        const ScopedDisplayScale density (scale);
        makeSwitch (3, 90);
        multi.setValue (0.5f);
        EXPECT_EQ (coveredBounds (render (multi, (float) scale)), (juce::Rectangle<int> (0, 0, 90, 20).toFloat() * (float) scale).toNearestInt());
    }
}

//==============================================================================
class SwitchImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        toggle.setCallback (&callback);
        toggle.setParameterIndex (2);
        toggle.setImages (loadScaledImage ("wtest_on"), loadScaledImage ("wtest_off"));
        toggle.setSize (20, 20);
    }

    RecordingCallback callback;
    VTSwitchImage toggle;
};

// A value of 0.2 counts as off and is shown at alpha 0.3. A press shows alpha 0.5 until the
// release, which toggles the value and leaves alpha 1 when on and 0.3 when off.
TEST_F (SwitchImageTest, ClicksToggleAndShowTheStateInAlpha)
{
    toggle.setValue (0.2f);
    EXPECT_NEAR (toggle.getAlpha(), 0.3f, 1.0f / 255.0f);

    struct Step { float expected; float alpha; juce::uint32 shown; };
    const Step steps[] = { { 1.0f, 1.0f, 0xFFFFFFFF }, { 0.0f, 0.3f, 0xFF0000FF } };

    for (const auto& s : steps)
    {
        callback.clear();
        Mouse::press (toggle, 5, 5);
        EXPECT_NEAR (toggle.getAlpha(), 0.5f, 1.0f / 255.0f);
        Mouse::release (toggle, 5, 5, { 5, 5 });

        EXPECT_EQ (toggle.getValue(), s.expected);
        EXPECT_NEAR (toggle.getAlpha(), s.alpha, 0.003f);
        EXPECT_EQ (callback.sequence(), oneShot);
        EXPECT_EQ (centreColour (toggle), juce::Colour (s.shown));
    }
}

// The release lands 20 pixels right of a 20-pixel-wide switch, so the gesture ends with no value
// change, the value stays 0 and alpha reads 1.
TEST_F (SwitchImageTest, ReleaseOutsideClosesTheGestureWithoutChange)
{
    toggle.setValue (0.0f);
    Mouse::press (toggle, 5, 5);
    Mouse::release (toggle, 25, 5, { 5, 5 });

    EXPECT_EQ (toggle.getValue(), 0.0f);
    EXPECT_EQ (toggle.getAlpha(), 1.0f);
    EXPECT_EQ (callback.sequence(), (Sequence { "beginGesture", "endGesture" }));
}

// A disabled parent disables the switch: alpha stays 1, the click changes nothing, and only the
// hover notification reaches the callback.
TEST_F (SwitchImageTest, DisabledSwitchIsOpaqueAndIgnoresClicks)
{
    juce::Component parent;
    parent.addAndMakeVisible (toggle);
    parent.setEnabled (false);

    toggle.setValue (0.0f);
    EXPECT_EQ (toggle.getAlpha(), 1.0f);
    Mouse::click (toggle, 5, 5);
    Mouse::enter (toggle);
    EXPECT_EQ (toggle.getValue(), 0.0f);
    EXPECT_EQ (callback.sequence(), Sequence { "mouseEntered" });
}

// With neither a callback nor a parameter index, the switch still toggles from 0 to 1, and
// entering and leaving it report nowhere.
TEST_F (SwitchImageTest, UnboundSwitchStillToggles)
{
    VTSwitchImage unbound;
    unbound.setSize (20, 20);
    Mouse::enter (unbound);
    Mouse::click (unbound, 5, 5);
    Mouse::exit (unbound);
    EXPECT_EQ (unbound.getValue(), 1.0f);
}

} // namespace
} // namespace quelm::test
