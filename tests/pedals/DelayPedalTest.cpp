/*
 * Tests the delay pedal by driving it with impulses, sines and noise in blocks and reading where
 * the echoes land and how loud they are. Most cases go through EchoOnlyDelay, which sets all six
 * parameters and snaps them. The remaining tests build a PDLDelay directly to check feedback
 * decay, the dry path, the per-block time glide, when the line is allocated, and how it is resized
 * when the sample rate changes.
 */
#include "PedalTestSupport.h"

#include "pedals/delay/DelayPedal.h"

#include <gtest/gtest.h>

using namespace quelm;
using namespace quelm::test;

namespace
{
/** A delay at the test rate playing echoes only, with wide-open filters and no feedback. */
struct EchoOnlyDelay
{
    // Parameters as the tests use them: 0 time, 1 feedback (0 here), 2 high-pass (0), 3 low-pass
    // (1), 4 Haas, 5 mix (1). Snapping makes the values hold from the first frame, so echo
    // positions do not drift during a glide.
    explicit EchoOnlyDelay (float time, float haas = 0.5f)
    {
        prepareAsSelected (delay);
        delay.setParameter (0, time);
        delay.setParameter (1, 0.0f);
        delay.setParameter (2, 0.0f);
        delay.setParameter (3, 1.0f);
        delay.setParameter (4, haas);
        delay.setParameter (5, 1.0f);
        delay.snapSmoothing();
    }

    /** Lets the delay glide to its target (a block longer than the 0.2 s glide), then clears the line. */
    void settle()
    {
        Frames silence (16000);
        // Output of this block is discarded; only the state it leaves behind matters.
        delay.process (silence.data(), 16000);
        delay.reset();
    }

    PDLDelay delay;
};
}

TEST (DelayPedal, EchoTimeFollowsTime)
{
    // Time 0 gives 50 ms and time 1 gives 1000 ms, but the mapping is not linear: 0.5 lands at
    // 248.57 ms, not 525 ms.
    const std::pair<float, double> cases[] = { { 0.0f, 50.0 }, { 0.05f, 90.78 }, { 0.5f, 248.57 }, { 1.0f, 1000.0 } };
    for (const auto& [time, ms] : cases)
    {
        EchoOnlyDelay d (time);
        Frames frames = impulseFrames (60000);
        processInBlocks (d.delay, frames, 512);

        // At 48 kHz, time 0.5 expects the echo at 248.57 × 48, about 11931 frames.
        const double expected = ms * 0.001 * testRate;
        // With no feedback there is a single echo, so the loudest sample in each lane marks it,
        // within 3 frames.
        EXPECT_NEAR ((double) argMaxAbs (frames, 0, 0, frames.size()), expected, 3.0) << "Time " << time;
        EXPECT_NEAR ((double) argMaxAbs (frames, 1, 0, frames.size()), expected, 3.0) << "Time " << time;
    }
}

TEST (DelayPedal, HaasDelaysOneSide)
{
    // At time 0 the base echo is 50 ms; the Haas offset adds at most 25 ms to one side.
    const double base = 0.05 * testRate, extra = 0.025 * testRate;
    struct Case { float haas; double left, right; };
    // Haas 0 delays only the left lane and Haas 1 only the right. 0.5 delays neither, and 0.25
    // adds half the extra to the left.
    const Case cases[] = { { 0.0f, base + extra, base }, { 0.5f, base, base }, { 1.0f, base, base + extra },
                           { 0.25f, base + extra / 2, base } };
    for (const auto& c : cases)
    {
        EchoOnlyDelay d (0.0f, c.haas);
        // Settling first means the impulse meets a finished glide and an empty line.
        d.settle();
        Frames frames = impulseFrames (8000);
        processInBlocks (d.delay, frames, 512);

        EXPECT_NEAR ((double) argMaxAbs (frames, 0, 0, frames.size()), c.left, 3.0) << "Haas " << c.haas;
        EXPECT_NEAR ((double) argMaxAbs (frames, 1, 0, frames.size()), c.right, 3.0) << "Haas " << c.haas;
    }
}

TEST (DelayPedal, FilteredEchoesDecayByTheFeedbackGain)
{
    // Time 0 at 48 kHz is exactly 2400 samples; fed-back echoes come one frame later each.
    for (float feedback : { 1.0f, 0.5f })
    {
        PDLDelay delay;
        prepareAsSelected (delay);
        delay.setParameter (0, 0.0f);
        delay.setParameter (1, feedback);
        delay.setParameter (5, 1.0f);
        delay.snapSmoothing();

        // Six 2401-frame periods hold the first echo at 2400 and the four fed-back echoes after
        // it.
        Frames frames = impulseFrames (6 * 2401);
        processInBlocks (delay, frames, 512);

        double previous = 0.0;
        for (int echo = 0; echo < 5; ++echo)
        {
            // Each window opens 5 frames before the expected echo and lasts one period. For
            // example, echo 2 is searched in frames 7197 to 9598.
            const auto start = (std::size_t) (2400 + echo * 2401 - 5);
            const double p = peak (frames, 0, start, start + 2401);
            if (echo > 0)
            {
                // Successive echo peaks shrink by 0.9 × feedback: 0.9 at feedback 1 and 0.45 at
                // feedback 0.5.
                EXPECT_NEAR (p / previous, 0.9 * feedback, 3.0e-4) << "echo " << echo;
            }
            previous = p;
        }
    }
}

TEST (DelayPedal, FiltersShapeOnlyTheEchoes)
{
    struct Case { float hp, lp; double frequency; bool passes; };
    const Case cases[] = { { 0.0f, 1.0f, 3000.0, true }, { 0.0f, 0.0f, 3000.0, false },
                           { 0.0f, 1.0f, 100.0, true }, { 1.0f, 1.0f, 100.0, false } };
    for (const auto& c : cases)
    {
        EchoOnlyDelay d (0.0f);
        d.delay.setParameter (2, c.hp);
        d.delay.setParameter (3, c.lp);
        d.delay.snapSmoothing();

        Frames frames = sineFrames (24000, c.frequency, 0.5f);
        processInBlocks (d.delay, frames, 512);
        // The first 12000 frames are skipped so the echo has started. The RMS is divided by the
        // input sine's RMS, 0.5 / √2, to give a gain.
        const double gain = rms (frames, 0, 12000, 24000) / (0.5 / std::sqrt (2.0));
        // A gain above 0.5 counts as the tone passing. A 3 kHz tone must be cut by the closed
        // low-pass, and a 100 Hz tone by the fully open high-pass.
        EXPECT_EQ (gain > 0.5, c.passes) << "HP " << c.hp << " LP " << c.lp << " at " << c.frequency << " Hz: " << gain;
    }
}

TEST (DelayPedal, MixZeroIsTheDryInput)
{
    PDLDelay delay;
    prepareAsSelected (delay);
    // Full feedback is set as well, so any echo leaking into the mix-0 output would break bit
    // identity.
    delay.setParameter (5, 0.0f);
    delay.setParameter (1, 1.0f);
    delay.snapSmoothing();

    Frames frames = noiseFrames (10000), dry = frames;
    processInBlocks (delay, frames, 512);
    EXPECT_TRUE (bitIdentical (frames, dry));
}

TEST (DelayPedal, TimeGlidesAFractionPerBlock)
{
    PDLDelay delay;
    prepareAsSelected (delay, 44100.0f);
    delay.setParameter (0, 0.0f);
    delay.snapSmoothing();
    delay.setParameter (0, 1.0f);

    // 44100 / 20 is time 0 (50 ms), 2205 frames; the target is 1 s, 44100 frames.
    const float from = 44100.0f / 20.0f, to = 44100.0f;
    Frames frames (512);
    delay.process (frames.data(), 512);
    // Each block closes 512 / 8820 of the remaining gap; 8820 frames is 0.2 s here. The first
    // block moves from 2205 to about 2205 + 41895 × 0.058, roughly 4637 frames.
    EXPECT_NEAR (delay.delayRamp.current.getLane0(), from + (to - from) * 512.0f / 8820.0f, 0.1f);

    delay.process (frames.data(), 512);
    const float afterOne = from + (to - from) * 512.0f / 8820.0f;
    // The second block starts from about 4637 and closes the same fraction of the remaining 39463,
    // reaching about 6928.
    EXPECT_NEAR (delay.delayRamp.current.getLane0(), afterOne + (to - afterOne) * 512.0f / 8820.0f, 0.1f);
}

TEST (DelayPedal, LineIsMadeWhenChosenAndScalesWithTheRate)
{
    // A pedal the board only keeps ready holds no line: init, rate and snap make none.
    PDLDelay delay;
    delay.init();
    delay.setSampleRate (48000.0f);
    delay.snapSmoothing();
    // No ring exists until reset, even after init, a sample rate and a snap.
    EXPECT_EQ (delay.line.ring, nullptr);

    // Chosen (reset): room for the longest delay, 1.025 s, and a few frames.
    delay.reset();
    ASSERT_NE (delay.line.ring, nullptr);
    // 1.025 s × 48000 is 49200 frames, and the line holds 4 more.
    EXPECT_EQ (delay.line.size, 49204);

    delay.setSampleRate (96000.0f);
    // Changing the rate resizes an existing line: 1.025 × 96000 + 4 = 98404.
    EXPECT_EQ (delay.line.size, 98404);
    delay.setParameter (0, 1.0f);
    delay.snapSmoothing();
    // Time 1 means one second, so the target is as many frames as the rate.
    EXPECT_EQ (delay.delayRamp.target.getLane0(), 96000.0f);
}

TEST (DelayPedal, ALowerRateKeepsTheRunningGlideInsideTheShorterLine)
{
    PDLDelay delay;
    prepareAsSelected (delay, 96000.0f);
    delay.setParameter (0, 1.0f);
    delay.snapSmoothing();

    // No snap after the rate change: the next block must read inside the new line.
    delay.setSampleRate (8000.0f);
    // The deepest readable position is one frame short of the line size.
    const float longest = (float) (delay.line.size - 1);
    for (int lane = 0; lane < 2; ++lane)
    {
        // Both the running value and the target must already be clamped by setSampleRate itself,
        // because no snap follows.
        EXPECT_LE (delay.delayRamp.current.lane (lane), longest);
        EXPECT_LE (delay.delayRamp.target.lane (lane), longest);
    }

    Frames frames (512, Float4 (0.5f, 0.5f, 0.0f, 0.0f));
    // A full block after the shrink must produce finite output in both lanes.
    delay.process (frames.data(), (int) frames.size());
    for (const auto& f : frames)
        ASSERT_TRUE (std::isfinite (f.getLane0()) && std::isfinite (f.getLane1()));
}
