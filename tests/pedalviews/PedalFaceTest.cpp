// What some faces draw besides their controls: the gate lights and the
// tremolo and vibrato wave plots.
#include "PedalViewTestSupport.h"

#include "editor/layout/PedalFaceLayout.h"
#include "editor/pedals/DynamicsDriveViews.h"
#include "editor/pedals/TimeModulationViews.h"
#include "pedals/dynamics/GateMultibandPedal.h"
#include "pedals/dynamics/GatePedal.h"
#include "pedals/modulation/TremoloPedal.h"
#include "pedals/modulation/VibratoPedal.h"
#include "tests/widgets/RepaintRecorder.h"
#include "widgets/EComponent.h"

using namespace quelm;
using namespace quelm::test;

namespace
{
// Adds two helpers to BoardViewFixture: a typed lookup of a slot's pedal view and a one-pixel read
// from a freshly rendered component.
class PedalFace : public BoardViewFixture
{
protected:
    template <typename View>
    View& viewOf (int slot)
    {
        // Casts the slot's pedal view to the expected view class, and records a test failure when
        // the slot holds some other view.
        auto* v = dynamic_cast<View*> (view.getPedalView (slot));
        EXPECT_NE (v, nullptr);
        return *v;
    }

    // Renders the whole component again on each call and truncates the float point to whole
    // pixels.
    juce::Colour pixelAt (juce::Component& c, float x, float y) { return render (c).getPixelAt ((int) x, (int) y); }
};
}

TEST (GateLights, ColourRunsFromGreenWhenOpenToRedWhenClosed)
{
    // These three values fix a linear blend. Red rises and green falls across 0 to 209, so 0.5
    // gives 104 for both (209 × 0.5 = 104.5 lands on 104). Blue stays at 56 and alpha at 204.
    EXPECT_EQ (GateLightsView::lightColour (0.0f), juce::Colour ((juce::uint8) 0, 209, 56, (juce::uint8) 204));
    EXPECT_EQ (GateLightsView::lightColour (0.5f), juce::Colour ((juce::uint8) 104, 104, 56, (juce::uint8) 204));
    EXPECT_EQ (GateLightsView::lightColour (1.0f), juce::Colour ((juce::uint8) 209, 0, 56, (juce::uint8) 204));
}

TEST_F (PedalFace, GateLightShowsWhatTheGateAppliedAndNothingWhenBypassed)
{
    setUpSlots ({ 13, 14 });
    live.host[0] = 1.0f;   // threshold 0 dB: the quiet test tone is gated
    // Host indices 6 to 9 are slot 1's first four parameters (slot × 6 + k). They are raised to
    // the top like slot 0's.
    for (int band = 0; band < 4; ++band)
        live.host[(size_t) (6 + band)] = 1.0f;
    attach();
    // Gives the gates 40 × 256 = 10240 frames of the tone before the view reads their gains.
    for (int i = 0; i < 40; ++i)
        live.processBlock();

    view.refreshFromBoard();
    auto& gate = viewOf<PVGate> (0);
    const Float4 applied = static_cast<PDLGate*> (live.board.getSelectedPedal (0))->getLastGain();
    // The single light shows the mean of lanes 0 and 1, the two channels LiveBoard fills with x
    // and -x.
    const float closure = (applied.getLane0() + applied.getLane1()) * 0.5f;
    EXPECT_GT (closure, 0.5f);
    EXPECT_FLOAT_EQ (gate.getLightLevel (0), closure);

    const auto centre = layout::gateLight;
    // The colour is sampled 3 px inside the light's origin. The comparison uses near() because the
    // rendered pixel is premultiplied.
    EXPECT_TRUE (near (pixelAt (gate, centre.x + 3.0f, centre.y + 3.0f), GateLightsView::lightColour (closure)));

    auto& multi = viewOf<PVMBGate> (1);
    alignas (16) float bands[4];
    // _mm_store_ps needs the 16-byte alignment of bands to unpack the four per-band lanes.
    _mm_store_ps (bands, static_cast<PDLMBGate*> (live.board.getSelectedPedal (1))->getMeanLastGain().v);
    for (int band = 0; band < 4; ++band)
    {
        EXPECT_FLOAT_EQ (multi.getLightLevel (band), bands[band]) << band;
        const auto light = layout::multiGateLights[band];
        EXPECT_TRUE (near (pixelAt (multi, light.x + 1.5f, light.y + 1.5f), GateLightsView::lightColour (bands[band]))) << band;
    }

    // Host value 24 is the one that bypasses slot 0, as the slot-header bypass test also shows.
    // After a refresh the gate face draws nothing.
    live.host[24] = 1.0f;
    view.refreshFromBoard();
    EXPECT_FALSE (anythingDrawn (render (gate)));
}

TEST_F (PedalFace, GateLightsRepaintOnlyTheLightsWhoseColourChanged)
{
    setUpSlots ({ 13, 14 });
    attach();
    view.refreshFromBoard();

    // Thresholds at the top close both gates on the quiet tone; the knobs move first.
    live.host[0] = 1.0f;
    for (int band = 0; band < 4; ++band)
        live.host[(size_t) (6 + band)] = 1.0f;
    // The knobs move and the view refreshes before the recorders attach, so knob repaints stay out
    // of the recorded areas.
    view.refreshFromBoard();

    struct Watched
    {
        GateLightsView& gate;
        int lights;
        RepaintRecorder& recorder;
    };
    // Watched keeps references, so the views and recorders must outlive the array; the board view
    // owns both views.
    auto watch = [] (GateLightsView& gate, int lights) { return Watched { gate, lights, RepaintRecorder::attachTo (gate) }; };
    const Watched watched[] = { watch (viewOf<PVGate> (0), 1), watch (viewOf<PVMBGate> (1), 4) };

    // A second refresh with no audio processed must ask for no repaint at all.
    view.refreshFromBoard();
    for (const auto& w : watched)
        EXPECT_TRUE (w.recorder.take().isEmpty()) << "nothing played, nothing changed";

    for (int i = 0; i < 40; ++i)
        live.processBlock();
    view.refreshFromBoard();

    for (const auto& w : watched)
    {
        const auto areas = w.recorder.take();
        juce::RectangleList<int> lights;
        for (int light = 0; light < w.lights; ++light)
        {
            // Every light's area must be in the repaint list.
            EXPECT_TRUE (areas.containsRectangle (w.gate.getLightArea (light))) << w.lights << " lights, light " << light;
            lights.add (w.gate.getLightArea (light));
        }
        // The reverse check: every repainted area must lie inside the lights, so no other part of
        // the face is repainted.
        for (const auto& area : areas)
            EXPECT_TRUE (lights.containsRectangle (area)) << area.toString();
    }
}

TEST_F (PedalFace, ShapePlotFollowsAKnobEditAtOnceAndMatchesThePedal)
{
    // Slot 0 gets type 7 (tremolo view) and slot 1 gets type 6 (vibrato view).
    setUpSlots ({ 7, 6 });
    attach();

    auto& tremolo = viewOf<PVTremolo> (0);
    // Before the first refresh the curve is all zeros. ASSERT stops at the first sample that is
    // not.
    for (float v : tremolo.getLeftCurve())
        ASSERT_EQ (v, 0.0f);

    view.refreshFromBoard();
    const auto atDefaults = tremolo.getLeftCurve();
    EXPECT_NE (atDefaults, PVTremolo::Curve {});

    // Turning Duty shows a new wave before any block or tick.
    auto& duty = *tremolo.getKnob (2);
    // Presses Duty (parameter 2) and drags it 15 px up. The release names the press point as where
    // the drag began.
    Mouse::press (duty, 15.0f, 15.0f);
    Mouse::drag (duty, { 15.0f, 15.0f }, { 15.0f, 0.0f });
    Mouse::release (duty, 15.0f, 0.0f, { 15.0f, 15.0f });
    // No block has run, so the view must compute this curve from its own knob value.
    EXPECT_NE (tremolo.getLeftCurve(), atDefaults);

    // Once the host values reach the pedal, its own picture is the one shown.
    live.processBlock();
    PVTremolo::Curve left {}, right {};
    static_cast<PDLTremolo*> (live.board.getSelectedPedal (0))->computeModulationCurves (left.data(), right.data());
    EXPECT_EQ (tremolo.getLeftCurve(), left);
    EXPECT_EQ (tremolo.getRightCurve(), right);

    auto& vibrato = viewOf<PVVibrato> (1);
    // The view refreshes before the block hands Phase to the pedal. A match afterwards therefore
    // shows that the view's curve, computed from host values, equals the pedal's.
    live.host[9] = 0.25f;   // Phase
    view.refreshFromBoard();
    live.processBlock();
    static_cast<PDLVibrato*> (live.board.getSelectedPedal (1))->computeModulationCurves (left.data(), right.data());
    EXPECT_EQ (vibrato.getLeftCurve(), left);
    EXPECT_EQ (vibrato.getRightCurve(), right);
}

TEST_F (PedalFace, ShapePlotStaysInsideItsWindow)
{
    setUpSlots ({ 7, 6 });
    live.host[0] = live.host[6] = 1.0f;   // full depth and amount
    attach();
    view.refreshFromBoard();

    for (int slot = 0; slot < 2; ++slot)
    {
        // Slot 0 holds type 7 and slot 1 holds type 6, so each is checked against its own face's
        // curve window.
        const auto window = layout::pedalFace (slot == 0 ? 7 : 6).curveWindow;
        const auto drawn = coveredBounds (render (*view.getPedalView (slot)));
        // The window gets a 2 px margin on every side. A window at x 10 with width 100 allows 8 to
        // 112.
        const juce::Rectangle<float> allowed (window.x - 2.0f, window.y - 2.0f, window.w + 4.0f, window.h + 4.0f);
        EXPECT_FALSE (drawn.isEmpty());
        EXPECT_TRUE (allowed.contains (drawn.toFloat())) << drawn.toString();
    }
}
