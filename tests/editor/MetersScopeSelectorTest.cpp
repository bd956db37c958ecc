// The meters, the stereo scope, the room-size selector and the value pop-up's texts.

#include "EditorTestSupport.h"

#include "editor/layout/EditorLayout.h"
#include "editor/main/RoomSizeSelector.h"
#include "engine/processor/MainParameterText.h"
#include "editor/meters/Meters.h"
#include "editor/meters/StereoScope.h"
#include "engine/processor/ScopeRing.h"
#include "tests/widgets/RepaintRecorder.h"

namespace quelm::test
{
namespace
{

struct LitCase
{
    float levelDb;
    int lit;
};

// The cases sit just on either side of the two named thresholds and at both extremes: -100 dB
// lights nothing, and 6 dB lights all 20 LEDs of the arc.
TEST (Meters, LightsTheLedsBelowTheLevel)
{
    Meters meter;
    meter.setArc (20, 6.0f, true);

    // LED 0 needs more than -99.9 dB; LED 18 (1.63 dB) more than 0.63 dB.
    for (const auto& c : { LitCase { -100.0f, 0 }, LitCase { -99.8f, 1 }, LitCase { -68.0f, 2 },
                           LitCase { 0.0f, 18 }, LitCase { 0.62f, 18 }, LitCase { 0.64f, 19 }, LitCase { 6.0f, 20 } })
        EXPECT_EQ (meter.litLedsFor (c.levelDb), c.lit) << c.levelDb << " dB";
}

// A new peak is shown at once. With silent input, the shown level then falls by one dB on each
// showPeak call.
TEST (Meters, PeakJumpsUpAndFallsOneDbPerTick)
{
    Meters meter;
    meter.setArc (20, 4.0f, false);
    meter.showPeak (0.0f, 1.0f);
    EXPECT_EQ (meter.getLevelDb(), 0.0f);

    // Ninety-nine silent ticks bring 0 dB down to -99 dB. That is still above LED 0's -99.9 dB
    // threshold, so one LED stays lit.
    for (int tick = 1; tick < 100; ++tick)
        meter.showPeak (Meters::silentDb, 1.0f);
    EXPECT_EQ (meter.litLedsFor (meter.getLevelDb()), 1);

    // The hundredth tick reaches -100 dB, which is below the threshold, so nothing is lit.
    meter.showPeak (Meters::silentDb, 1.0f);
    EXPECT_EQ (meter.litLedsFor (meter.getLevelDb()), 0);

    // -10 dB is louder than the decayed -100 dB, so it replaces the level at once instead of
    // waiting for a decay.
    meter.showPeak (-10.0f, 1.0f);
    EXPECT_EQ (meter.getLevelDb(), -10.0f);
}

// The test runs once for each side of the arc. Each level change must repaint only the LEDs that
// switch, and only inside that side's half of the 80 × 80 component.
TEST (Meters, RepaintsOnlyTheLedsThatGoOnOrOff)
{
    for (const bool left : { true, false })
    {
        Meters meter;
        meter.setBounds (0, 0, 80, 80);
        meter.setArc (20, 4.0f, left);
        auto& recorder = RepaintRecorder::attachTo (meter);
        // The left arc is expected in x 0 to 40 and the right arc in x 40 to 80.
        const juce::Rectangle<int> half (left ? 0 : 40, 0, 40, 80);

        // Maps repaint areas back to LED indices. An LED counts as repainted when its 4-pixel
        // square, rounded out to whole pixels, lies wholly inside the areas. The lambda also fails
        // the test if anything outside this side's half was dirtied.
        auto ledsIn = [&] (const juce::RectangleList<int>& areas)
        {
            std::vector<int> leds;
            for (int i = 0; i < 20; ++i)
            {
                const auto p = layout::meterLedPosition (i, 20, 4.0f, left, 80.0f, 80.0f);
                if (areas.containsRectangle (juce::Rectangle<float> (p.x, p.y, 4.0f, 4.0f).getSmallestIntegerContainer()))
                    leds.push_back (i);
            }
            EXPECT_TRUE (half.contains (areas.getBounds()));
            return leds;
        };

        meter.setLevelDb (-60.0f);   // LEDs 0-1 on
        EXPECT_EQ (ledsIn (recorder.take()), (std::vector<int> { 0, 1 }));
        meter.setLevelDb (-47.0f);   // 2-3 on
        EXPECT_EQ (ledsIn (recorder.take()), (std::vector<int> { 2, 3 }));
        // -47.5 dB still lights the same four LEDs as -47 dB, so nothing may be repainted.
        meter.setLevelDb (-47.5f);   // no change
        EXPECT_TRUE (recorder.take().isEmpty());
        // Going to silence turns off all four lit LEDs. Their repaint must fit in a 40 × 40 box,
        // not the whole component.
        meter.setLevelDb (Meters::silentDb);
        const auto areas = recorder.take();
        EXPECT_EQ (ledsIn (areas), (std::vector<int> { 0, 1, 2, 3 }));
        EXPECT_LE (areas.getBounds().getWidth() * areas.getBounds().getHeight(), 40 * 40);
    }
}

// The scope is 144 × 41 pixels, so its centre point is (72, 20.5).
class StereoScopeTest : public testing::Test
{
protected:
    void SetUp() override { scope.setBounds (0, 0, 144, 41); }

    // Writes the same left/right pair into every ring slot, then pushes the ring to the scope.
    // With every slot equal, all points land in one place.
    void fill (float left, float right)
    {
        for (int k = 0; k < ScopeRing::size; ++k)
            ring.write (k, left, right);
        scope.push (ring, 0.5f);
    }

    StereoScope scope;
    ScopeRing ring;
};

// A 12 ms interval lies between the 3 ms gap and the 16 ms tick spacing. So the second call in
// each tick must not decay again, and after tick n the sample is 0.9 to the power n on both lanes.
TEST (ScopeRingDecay, OnceATickHoweverManyEditorsTick)
{
    // Two editors tick 16 ms apart each, 3 ms after one another: one decay per tick.
    ScopeRing ring;
    ring.write (5, 1.0f, -0.5f);
    const std::uint32_t interval = 12;
    float expected = 1.0f;
    for (std::uint32_t tick = 1; tick <= 4; ++tick)
    {
        ring.decayOncePerTick (0.9f, 1000 + 16 * tick, interval);
        ring.decayOncePerTick (0.9f, 1003 + 16 * tick, interval);
        expected *= 0.9f;
        EXPECT_FLOAT_EQ (ring.read (5).getLane0(), expected) << tick;
        EXPECT_FLOAT_EQ (ring.read (5).getLane1(), -0.5f * expected) << tick;
    }

    // The millisecond counter wraps round: the next tick still decays.
    ring.decayOncePerTick (0.9f, 0xfffffff0u, interval);
    // Going from 0xfffffff0 to 0 is 16 ms modulo 2^32, which is more than the 12 ms interval. So
    // this call decays as well, and the two decays since the loop give a factor of 0.81.
    ring.decayOncePerTick (0.9f, 0x00000000u, interval);
    EXPECT_FLOAT_EQ (ring.read (5).getLane0(), expected * 0.81f);
}

// Before any push the scope holds no points. One push of the ring gives 256 points, and silence
// puts every one of them at the centre.
TEST_F (StereoScopeTest, SilenceSitsAtTheCentre)
{
    EXPECT_EQ (scope.getPointCount(), 0);
    fill (0.0f, 0.0f);
    ASSERT_EQ (scope.getPointCount(), 256);
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ (scope.getPoint (k), juce::Point<float> (72.0f, 20.5f));
}

// Equal channels at 0.25 leave x at 72. They move y down by 41 × 0.5 × 0.5 = 10.25 pixels.
TEST_F (StereoScopeTest, EqualChannelsStayOnTheCentreLine)
{
    fill (0.25f, 0.25f);
    EXPECT_FLOAT_EQ (scope.getPoint (0).x, 72.0f);
    EXPECT_FLOAT_EQ (scope.getPoint (0).y, 20.5f + 41.0f * 0.5f * 0.5f);
}

// The right channel alone moves x by 144 × 0.5 × 0.5 = 36 pixels whatever its sign. Its sign only
// decides whether y goes below or above 20.5.
TEST_F (StereoScopeTest, RightOnlyMovesRightAndWithItsSign)
{
    fill (0.0f, 0.25f);
    EXPECT_FLOAT_EQ (scope.getPoint (0).x, 72.0f + 144.0f * 0.5f * 0.5f);
    EXPECT_GT (scope.getPoint (0).y, 20.5f);

    fill (0.0f, -0.25f);
    EXPECT_FLOAT_EQ (scope.getPoint (0).x, 72.0f + 144.0f * 0.5f * 0.5f);
    EXPECT_LT (scope.getPoint (0).y, 20.5f);
}

// The first push repaints the whole component. After that, a push repaints only the squares around
// the old and new dots, and nothing when no dot moves.
TEST_F (StereoScopeTest, RepaintsWhereTheDotsWereAndAreOnlyWhenTheyMove)
{
    auto& recorder = RepaintRecorder::attachTo (scope);
    fill (0.0f, 0.0f);   // the first push also places the markers
    EXPECT_TRUE (recorder.take().containsRectangle (scope.getLocalBounds()));

    // Gives the 2 × 2 square around a dot, clipped to the component and rounded out to whole
    // pixels.
    auto dotPixels = [this] (juce::Point<float> p)
    {
        return juce::Rectangle<float> (p.x - 1.0f, p.y - 1.0f, 2.0f, 2.0f)
            .getIntersection (scope.getLocalBounds().toFloat())
            .getSmallestIntegerContainer();
    };
    auto coversDots = [&] (const juce::RectangleList<int>& areas)
    {
        for (int k = 0; k < scope.getPointCount(); ++k)
            if (! areas.containsRectangle (dotPixels (scope.getPoint (k))))
                return false;
        return true;
    };

    // A wide spread of dots, then silence: both the old and the new dots are repainted.
    for (int k = 0; k < ScopeRing::size; ++k)
        ring.write (k, 0.8f * std::sin ((float) k), 0.8f * std::cos ((float) k * 1.3f));
    // Sine and cosine at 0.8 peak scatter the dots over much of the scope.
    scope.push (ring, 0.5f);
    auto areas = recorder.take();
    EXPECT_TRUE (coversDots (areas));

    // Keeps the scattered positions, because the next repaint must also cover where these dots
    // were.
    std::vector<juce::Point<float>> before;
    for (int k = 0; k < scope.getPointCount(); ++k)
        before.push_back (scope.getPoint (k));
    fill (0.0f, 0.0f);
    areas = recorder.take();
    EXPECT_TRUE (coversDots (areas));
    for (const auto& p : before)
        EXPECT_TRUE (areas.containsRectangle (dotPixels (p)));
    // Moving every dot back to the centre must not fall back to repainting the whole component.
    EXPECT_FALSE (areas.containsRectangle (scope.getLocalBounds()));

    // Silence again: nothing moved, nothing to repaint.
    fill (0.0f, 0.0f);
    EXPECT_TRUE (recorder.take().isEmpty());
}

// A NaN left sample and an infinite right sample must not throw the dot off the component; it
// lands at the centre.
TEST_F (StereoScopeTest, NonFiniteSamplesSitAtTheCentre)
{
    fill (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    EXPECT_EQ (scope.getPoint (0), juce::Point<float> (72.0f, 20.5f));
}

// Logs the selector's gesture and value calls in the same HostEvent form as the host recorder, so
// whole sequences compare with operator==.
class RecordingCallback : public VTUICallback
{
public:
    void valueChanged (EComponent*, int index, float value) override { events.push_back ({ 'v', index, value }); }
    void beginGesture (EComponent*, int index) override { events.push_back ({ 'b', index, 0.0f }); }
    void endGesture (EComponent*, int index) override { events.push_back ({ 'e', index, 0.0f }); }

    std::vector<HostEvent> events;
};

// A 108 × 115 selector. The events it sends carry index 4, as the expected sequences below show.
class RoomSizeSelectorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        selector.setup (-1, 3, 4, &callback);
        selector.setBounds (0, 0, 108, 115);
    }

    // The centre of an option's hit rectangle, used to press and release squarely inside one
    // option.
    juce::Point<float> centreOf (int option) const { return selector.getOptionBounds (option).getCentre(); }

    RecordingCallback callback;
    RoomSizeSelector selector;
};

TEST_F (RoomSizeSelectorTest, OptionsFollowTheValue)
{
    // The processor's split at 2/7 and 4/7; the selector's own choices 0, 1/3 and 2/3
    // land in the middle of theirs, and values outside 0..1 read as the nearer end.
    const std::pair<float, int> cases[] = { { 0.0f, 0 }, { 0.28f, 0 }, { 0.29f, 1 }, { 1.0f / 3.0f, 1 }, { 0.57f, 1 },
                                            { 0.58f, 2 }, { 2.0f / 3.0f, 2 }, { 1.0f, 2 }, { -0.5f, 0 }, { 1.5f, 2 } };
    for (auto [value, option] : cases)
        EXPECT_EQ (RoomSizeSelector::optionForValue (value), option) << value;

    EXPECT_EQ (selector.getOptionBounds (0), juce::Rectangle<float> (36.0f, 0.0f, 72.0f, 86.0f));
    EXPECT_EQ (selector.getOptionBounds (2), juce::Rectangle<float> (0.0f, 70.0f, 36.0f, 45.0f));
}

// Press and release on option 2 must give begin, the value 2/3 and end, in that order. The pressed
// option must then reset to -1.
TEST_F (RoomSizeSelectorTest, ReleaseOverThePressedOptionChoosesIt)
{
    Mouse::press (selector, centreOf (2));
    EXPECT_EQ (selector.getPressedOption(), 2);
    Mouse::release (selector, centreOf (2), centreOf (2));

    const std::vector<HostEvent> expected { { 'b', 4, 0.0f }, { 'v', 4, 2.0f / 3.0f }, { 'e', 4, 0.0f } };
    EXPECT_EQ (callback.events, expected);
    EXPECT_EQ (selector.getCurrentOption(), 2);
    EXPECT_EQ (selector.getPressedOption(), -1);
}

TEST_F (RoomSizeSelectorTest, OtherReleasesChooseNothing)
{
    // Released over another option, over the current one, and outside every option.
    Mouse::press (selector, centreOf (1));
    Mouse::release (selector, centreOf (2), centreOf (1));
    Mouse::click (selector, centreOf (0));
    // The point (2, 2) lies in no option; optionAt reports -1 there in the next test.
    Mouse::click (selector, { 2.0f, 2.0f });

    EXPECT_TRUE (callback.events.empty());
    // Still the starting option: none of the three releases chose anything.
    EXPECT_EQ (selector.getCurrentOption(), 0);
}

// Where option rectangles overlap, optionAt must report the smaller option. A point outside every
// option gives -1.
TEST_F (RoomSizeSelectorTest, SmallerOptionsWinWhereTheyOverlap)
{
    EXPECT_EQ (selector.optionAt ({ 40.0f, 40.0f }), 1);   // inside both medium and large
    EXPECT_EQ (selector.optionAt ({ 100.0f, 10.0f }), 0);
    EXPECT_EQ (selector.optionAt ({ 2.0f, 2.0f }), -1);
}

struct TextCase
{
    int index;
    float value;
    const char* text;
};

// The listed texts match a gain of (2v)³ for index 0 and 2v for index 1. For example, 0.75 gives
// 1.5³ = 3.375, which is 10.57 dB, and 1.0 gives 8 and 2, which are 18.06 and 6.02 dB. A value of
// 0 reads -inf.
TEST (ValuePopupText, LevelsInDecibelsAndTheRestThroughTheirRows)
{
    for (const auto& c : { TextCase { 0, 0.25f, "-18.06 dB" }, TextCase { 0, 0.5f, "0.00 dB" },
                           TextCase { 0, 0.75f, "10.57 dB" }, TextCase { 0, 1.0f, "18.06 dB" },
                           TextCase { 0, 0.0f, "-inf dB" }, TextCase { 1, 0.25f, "-6.02 dB" },
                           TextCase { 1, 0.5f, "0.00 dB" }, TextCase { 1, 1.0f, "6.02 dB" },
                           TextCase { 1, 0.0f, "-inf dB" } })
        EXPECT_EQ (mainParameterValueText (c.index, c.value), juce::String (c.text)) << c.index << " at " << c.value;

    // Index 12 gets an empty text, while index 5 gets some text.
    EXPECT_FALSE (mainParameterValueText (5, 0.75f).isEmpty());
    EXPECT_TRUE (mainParameterValueText (12, 0.5f).isEmpty());
}

} // namespace
} // namespace quelm::test
