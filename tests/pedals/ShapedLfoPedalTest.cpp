// Tremolo and vibrato: the wave pictures follow Duty, Phase and Depth, the tremolo's
// gain dips by Depth, and the LFO runs at 0.5 to 10 Hz.
#include "EffectPedalTestSupport.h"

#include "pedals/modulation/TremoloPedal.h"
#include "pedals/modulation/VibratoPedal.h"

#include <gtest/gtest.h>
#include <memory>

using namespace quelm;
using namespace quelm::test;

namespace
{
constexpr int points = 256;
// "Frequency" for a 1 Hz LFO: the 256 points of the picture are then exactly one cycle.
constexpr float oneHertz = 0.5f / 9.5f;

// The left and right pictures that computeModulationCurves fills, one value per point.
struct Curves
{
    float left[points], right[points];
};

// Only init and knobs 0 to 3 (depth, rate, duty, phase) are set. No sample rate or reset is needed
// to draw the pictures.
template <typename P>
Curves curvesOf (float depth, float duty, float phase)
{
    P pedal;
    pedal.init();
    pedal.setParameter (0, depth);
    pedal.setParameter (1, oneHertz);
    pedal.setParameter (2, duty);
    pedal.setParameter (3, phase);
    Curves c;
    pedal.computeModulationCurves (c.left, c.right);
    return c;
}

// std::max_element and std::min_element return the first extreme, so a flat curve gives index 0.
int indexOfMax (const float* v) { return (int) (std::max_element (v, v + points) - v); }
int indexOfMin (const float* v) { return (int) (std::min_element (v, v + points) - v); }

// exponent is the power A that the test expects the pedal to apply to the cycle position at this
// duty.
struct DutyCase
{
    bool tremolo;
    float duty;
    double exponent;
};

void PrintTo (const DutyCase& c, std::ostream* os)
{
    *os << (c.tremolo ? "tremolo" : "vibrato") << " duty " << c.duty;
}

class CurveDuty : public ::testing::TestWithParam<DutyCase> {};

TEST_P (CurveDuty, PeakAndTroughSitWhereTheExponentPutsThem)
{
    const auto& c = GetParam();
    const auto curves = c.tremolo ? curvesOf<PDLTremolo> (1.0f, c.duty, 0.0f) : curvesOf<PDLVibrato> (1.0f, c.duty, 0.0f);

    // sin (2π p^A) peaks at p^A = 1/4 and dips at 3/4; point i is at p = (i + 1) / 256.
    const double peakAt = points * std::pow (0.25, 1.0 / c.exponent) - 1.0;
    const double troughAt = points * std::pow (0.75, 1.0 / c.exponent) - 1.0;
    // Example: tremolo at duty 1 has A = 2, so the peak is at 256 × sqrt(0.25) − 1 = 127 and the
    // trough at 256 × sqrt(0.75) − 1 ≈ 220.7, each allowed 1.5 points either way. At depth 1 the
    // extremes are ±0.5.
    EXPECT_NEAR (indexOfMax (curves.left), peakAt, 1.5);
    EXPECT_NEAR (indexOfMin (curves.left), troughAt, 1.5);
    EXPECT_NEAR (*std::max_element (curves.left, curves.left + points), 0.5f, 2e-3f);
    EXPECT_NEAR (*std::min_element (curves.left, curves.left + points), -0.5f, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P (TremoloAndVibrato, CurveDuty,
                          ::testing::Values (DutyCase { true, 0.0f, 0.3 }, DutyCase { true, 0.5f, 1.15 },
                                             DutyCase { true, 1.0f, 2.0 }, DutyCase { false, 0.0f, 0.5 },
                                             DutyCase { false, 0.5f, 1.25 }, DutyCase { false, 1.0f, 2.0 }));

TEST (ShapedLfoCurves, PhaseShiftsTheRightCurveByWholeCycles)
{
    // Duty giving the exponent 1: the picture is a plain sine.
    const float plainDuty = 0.7f / 1.7f;

    // Phase 1.0 shifts by lround(256) % 256 = 0, the same as phase 0. Phase 0.25 shifts by 64
    // points, so right[i] equals left[i + 64].
    for (float phase : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (phase);
        const auto c = curvesOf<PDLTremolo> (1.0f, plainDuty, phase);
        const int shift = (int) std::lround (phase * points) % points;
        for (int i = 0; i < points; ++i)
            ASSERT_NEAR (c.right[i], c.left[(i + shift) % points], 2e-3f) << "point " << i;
    }
}

TEST (ShapedLfoCurves, DepthScalesBothCurves)
{
    // At duty 0.5 and phase 0.3, each of the four curves must peak at half the depth, so depth 0
    // gives a flat zero curve.
    for (float depth : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (depth);
        const auto t = curvesOf<PDLTremolo> (depth, 0.5f, 0.3f);
        const auto v = curvesOf<PDLVibrato> (depth, 0.5f, 0.3f);
        for (const float* curve : { t.left, t.right, v.left, v.right })
            EXPECT_NEAR (*std::max_element (curve, curve + points), 0.5f * depth, 2e-3f);
    }
}

// At 10 Hz, 22050 frames at 44100 Hz are half a second, or five full cycles. The gain on a
// constant 1 input reaches both its floor, 1 − depth, and its ceiling, 1, in lanes 0 and 1. Lanes
// 2 and 3 stay silent. Both phase settings are tried, so the right lane's offset does not change
// the range.
TEST (TremoloPedal, GainDipsByDepth)
{
    for (float depth : { 0.0f, 0.5f, 1.0f })
        for (float phase : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (::testing::Message() << "depth " << depth << " phase " << phase);
            PDLTremolo tremolo;
            tremolo.init();
            tremolo.setParameter (0, depth);
            tremolo.setParameter (1, 1.0f);   // 10 Hz
            tremolo.setParameter (3, phase);
            tremolo.setSampleRate (44100.0f);
            tremolo.reset();
            tremolo.snapSmoothing();

            Frames frames ((size_t) 22050, Float4 (1.0f, 1.0f, 0.0f, 0.0f));
            processInBlocks (tremolo, frames, 512);

            for (int lane = 0; lane < 2; ++lane)
            {
                float lo = 2.0f, hi = -2.0f;
                for (const auto& x : frames)
                {
                    lo = std::min (lo, x.lane (lane));
                    hi = std::max (hi, x.lane (lane));
                }
                EXPECT_NEAR (lo, 1.0f - depth, 1e-3f);
                EXPECT_NEAR (hi, 1.0f, 1e-3f);
            }
            EXPECT_EQ (frames.back().lane (2), 0.0f);
            EXPECT_EQ (frames.back().lane (3), 0.0f);
        }
}

// The pedal is run one frame at a time, and each drop of lane 0's phase below the previous frame's
// value counts one completed cycle.
template <typename P>
int lfoCyclesIn (float frequency, float sampleRate, int numFrames)
{
    P pedal;
    pedal.init();
    pedal.setParameter (1, frequency);
    pedal.setSampleRate (sampleRate);
    pedal.reset();
    pedal.snapSmoothing();

    int wraps = 0;
    float previous = 0.0f;
    Float4 frame;
    for (int i = 0; i < numFrames; ++i)
    {
        pedal.process (&frame, 1);
        const float p = pedal.lfoPhase.lane (0);
        wraps += p < previous ? 1 : 0;
        previous = p;
    }
    return wraps;
}

TEST (ShapedLfoPedals, FrequencySpansHalfToTenHertz)
{
    // The knob maps linearly onto 0.5 + 9.5 × knob Hz, so 0.4 gives 4.3 Hz. Over 4 s that is
    // floor(17.2) = 17 wraps, give or take one for where the phase starts.
    const struct { float frequency; double hz; } cases[] = { { 0.0f, 0.5 }, { 0.4f, 4.3 }, { 1.0f, 10.0 } };
    constexpr float rate = 8000.0f;
    constexpr int seconds = 4;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        const int expected = (int) std::floor (c.hz * seconds);
        EXPECT_NEAR (lfoCyclesIn<PDLTremolo> (c.frequency, rate, (int) rate * seconds), expected, 1);
        EXPECT_NEAR (lfoCyclesIn<PDLVibrato> (c.frequency, rate, (int) rate * seconds), expected, 1);
    }
}
}
