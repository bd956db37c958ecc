/*
 * Tests the drive pedals and the exponential soft clipper they use. The clipper is checked
 * directly for its shape. The booster is checked for small-signal gain against boost, bass and
 * treble, and for its level at full scale. The distortion is checked for its tone mapping, its
 * added gain and harmonics, its smoothing, and its static transfer curve. Signals are processed in
 * blocks, and settling is skipped by measuring only the later half of each run.
 */
#include "PedalTestSupport.h"

#include "pedals/drive/BoosterPedal.h"
#include "pedals/drive/DistortionPedal.h"
#include "pedals/drive/ExpSoftClip.h"

#include <gtest/gtest.h>

using namespace quelm;
using namespace quelm::test;

TEST (ExpSoftClip, BoundedOddAndSteepAtZero)
{
    // Drive values g from 0 to 1 are each checked for zero at zero, slope g + 1 at the origin, a
    // bound of 1, oddness and monotonicity.
    for (float g : { 0.0f, 0.15f, 0.5f, 1.0f })
    {
        EXPECT_EQ (expSoftClip (Float4 (0.0f), g).getLane0(), 0.0f);

        const float k = g + 1.0f;
        // 1e-4 lies in the near-linear region, so output over input approximates the slope. For g
        // = 0.5 that is 1.5, within 0.1%.
        EXPECT_NEAR (expSoftClip (Float4 (1.0e-4f), g).getLane0() / 1.0e-4f, k, 1.0e-3f * k);

        float previous = -1.0f;
        for (float x : { -1.0e6f, -50.0f, -3.0f, -0.5f, 0.0f, 0.5f, 3.0f, 50.0f, 1.0e6f })
        {
            // Lanes hold x and −x, so one call checks that the curve is odd.
            const Float4 y = expSoftClip (Float4 (x, -x, x, -x), g);
            EXPECT_LE (std::fabs (y.getLane0()), 1.0f);
            EXPECT_EQ (y.getLane0(), -y.getLane1()) << x;
            // Inputs rise through the list, so outputs must never fall; −1 is the lowest value the
            // bound allows.
            EXPECT_GE (y.getLane0(), previous) << x;
            previous = y.getLane0();
        }
        EXPECT_NEAR (expSoftClip (Float4 (50.0f), g).getLane0(), 1.0f, 1.0e-6f);
        EXPECT_NEAR (expSoftClip (Float4 (-50.0f), g).getLane0(), -1.0f, 1.0e-6f);
    }
}

TEST (BoosterPedal, GainFollowsBoostBassAndTreble)
{
    struct Case { float boost, bass, treble; double frequency; float amplitude; double expectedGain; double tolerance; };
    // A 0.001 amplitude keeps the clipper nearly linear, so the gain is slope × make-up × shelf.
    // For example, boost 1 gives 1.5 × 6 = 9.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 1000.0, 0.001f, 1.0, 0.002 },           // flat shelves, slope 1, make-up 1
        { 1.0f, 0.0f, 0.0f, 1000.0, 0.001f, 1.5 * 6.0, 0.02 },      // clipper slope 1.5, make-up 6
        { 0.0f, 1.0f, 0.0f, 30.0, 0.001f, 6.0, 0.1 },               // low shelf reaches 6 well below 200 Hz
        { 0.0f, 0.0f, 1.0f, 16000.0, 0.001f, 6.0, 0.15 },           // high shelf reaches 6 well above 4 kHz
        { 0.0f, 0.0f, 1.0f, 30.0, 0.001f, 1.0, 0.01 },
    };
    for (const auto& c : cases)
    {
        PDLBooster booster;
        prepareAsSelected (booster);
        booster.setParameter (0, c.boost);
        booster.setParameter (1, c.bass);
        booster.setParameter (2, c.treble);
        booster.snapSmoothing();

        Frames frames = sineFrames (48000, c.frequency, c.amplitude);
        processInBlocks (booster, frames, 512);
        // The second halves of the processed and unprocessed sines are compared, which skips the
        // filters' onset.
        const double gain = rms (frames, 0, 24000, 48000) / rms (sineFrames (48000, c.frequency, c.amplitude), 0, 24000, 48000);
        // The tolerance is relative, a fraction of the expected gain.
        EXPECT_NEAR (gain, c.expectedGain, c.tolerance * c.expectedGain)
            << "boost " << c.boost << " bass " << c.bass << " treble " << c.treble << " at " << c.frequency << " Hz";
    }
}

TEST (BoosterPedal, FullScaleIsSquashedTowardsTheMakeUp)
{
    for (float boost : { 0.0f, 1.0f })
    {
        PDLBooster booster;
        prepareAsSelected (booster);
        booster.setParameter (0, boost);
        booster.snapSmoothing();

        Frames frames = sineFrames (9600, 1000.0, 1.0f);
        processInBlocks (booster, frames, 512);
        // Make-up runs from 1 at boost 0 to 6 at boost 1.
        const double makeUp = 5.0 * boost + 1.0;
        const double k = 0.5 * boost + 1.0;
        // Boost 1 gives k = 1.5 and an expected peak of 6 × (1 − e^−1.5), about 4.66. Boost 0
        // gives 1 − e^−1, about 0.632.
        EXPECT_NEAR (peak (frames, 0, 4800, 9600), makeUp * (1.0 - std::exp (-k)), 0.01 * makeUp);
    }
}

TEST (DistortionPedal, ToneFrequencyRange)
{
    EXPECT_EQ (PDLDistortion::toneFrequency (0.0f), 1000.0f);
    EXPECT_EQ (PDLDistortion::toneFrequency (1.0f), 8000.0f);
    // The three points fit 1000 + 7000 × tone²: 0.5 → 1000 + 1750 = 2750 Hz.
    EXPECT_EQ (PDLDistortion::toneFrequency (0.5f), 2750.0f);
}

namespace
{
// Parameter 2 is fixed at 1. Of 24000 frames only the last 12000 are returned, so the onset is
// left out.
Frames distorted (float drive, float tone, double frequency, float amplitude)
{
    PDLDistortion distortion;
    prepareAsSelected (distortion);
    distortion.setParameter (0, drive);
    distortion.setParameter (1, tone);
    distortion.setParameter (2, 1.0f);
    distortion.snapSmoothing();

    Frames frames = sineFrames (24000, frequency, amplitude);
    processInBlocks (distortion, frames, 512);
    return Frames (frames.begin() + 12000, frames.end());
}

/** Share of the power that the fundamental does not explain: the harmonics. */
double harmonicShare (const Frames& frames, double frequency)
{
    // ss and sc correlate lane 0 with a sine and a cosine at the fundamental, so the phase of the
    // tone does not matter.
    double ss = 0, sc = 0, total = 0;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const double v = frames[i].getLane0();
        const double w = twoPi * frequency * (double) i / testRate;
        ss += v * std::sin (w);
        sc += v * std::cos (w);
        total += v * v;
    }
    const double n = (double) frames.size();
    // a and b are the fundamental's sine and cosine amplitudes; its power is (a² + b²) / 2.
    const double a = 2.0 * ss / n, b = 2.0 * sc / n;
    // A pure sine at the fundamental gives 0. At 200 Hz, 12000 frames at 48 kHz hold exactly 50
    // cycles, so the projection does not leak.
    return 1.0 - ((a * a + b * b) / 2.0) / (total / n);
}
}

TEST (DistortionPedal, DriveAddsGainAndHarmonics)
{
    const Frames low = distorted (0.0f, 1.0f, 200.0, 0.05f);
    const Frames high = distorted (1.0f, 1.0f, 200.0, 0.05f);

    // Full drive must more than double the RMS, add at least 0.05 to the harmonic share, and keep
    // peaks at or below 1.05.
    EXPECT_GT (rms (high, 0, 0, high.size()), 2.0 * rms (low, 0, 0, low.size()));
    EXPECT_GT (harmonicShare (high, 200.0), harmonicShare (low, 200.0) + 0.05);
    EXPECT_LE (peak (high, 0, 0, high.size()), 1.05);
}

TEST (DistortionPedal, ToneDarkensTheOutput)
{
    // A 4 kHz tone sits above the 1 kHz tone low-passes at Tone 0 and below them at Tone 1.
    const Frames dark = distorted (0.3f, 0.0f, 4000.0, 0.01f);
    const Frames bright = distorted (0.3f, 1.0f, 4000.0, 0.01f);
    // The 0.01 amplitude keeps the tone small, so the difference comes from the tone filter: tone
    // 1 must be ten times louder in RMS than tone 0.
    EXPECT_GT (rms (bright, 0, 0, bright.size()), 10.0 * rms (dark, 0, 0, dark.size()));
}

TEST (DistortionPedal, DriveAndToneGlideOverExactlyOneBlock)
{
    PDLDistortion distortion;
    prepareAsSelected (distortion);
    distortion.setParameter (0, 0.9f);
    // No snap here: the new values are reached only by smoothing.
    distortion.setParameter (1, 0.2f);

    Frames frames (300);
    distortion.process (frames.data(), 300);
    // After a single 300-frame block both smoothers sit on their targets and have stopped ramping.
    EXPECT_NEAR (distortion.driveSmoother.current, 0.9f, 1.0e-5f);
    EXPECT_NEAR (distortion.toneSmoother.current, PDLDistortion::toneFrequency (0.2f), 0.05f);
    EXPECT_FALSE (distortion.driveSmoother.isRamping());
    EXPECT_FALSE (distortion.toneSmoother.isRamping());
}

TEST (DistortionPedal, TransferCurve)
{
    PDLDistortion distortion;
    // Only init is called, so the curve uses the default parameters.
    distortion.init();

    std::vector<float> inputs (256), outputs (256);
    for (int i = 0; i < 256; ++i)
        inputs[(std::size_t) i] = -1.0f + 2.0f * (float) i / 255.0f;
    // Index 128 would be −1 + 256/255, about 0.0039, so it is set to exactly 0 to test the origin.
    inputs[128] = 0.0f;
    distortion.computeTransferCurve (inputs.data(), outputs.data());
    EXPECT_EQ (outputs[128], 0.0f);
    // The most negative input maps exactly to −1, and outputs never fall from there on.
    EXPECT_EQ (outputs[0], -1.0f);
    for (int i = 1; i < 256; ++i)
        EXPECT_GE (outputs[(std::size_t) i], outputs[(std::size_t) i - 1]);

    distortion.setParameter (0, 1.0f);
    distortion.setParameter (2, 1.0f);
    // (1 - e^-1.65) × 4 is about 3.23: clamped to 1.
    std::vector<float> tenth (256, 0.1f), result (256);
    distortion.computeTransferCurve (tenth.data(), result.data());
    EXPECT_EQ (result[0], 1.0f);
}
