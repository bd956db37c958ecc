#include "PedalTestSupport.h"

#include "pedals/dynamics/CompressorPedal.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quelm;
using namespace quelm::test;

namespace
{
float amplitudeForDb (double db) { return (float) std::pow (10.0, db / 20.0); }

/** 10:1 above the 2 dB knee; on the knee the quadratic joins both lines. */
double expectedChangeDb (double level, double threshold)
{
    if (level >= threshold + 1.0)
        return -0.9 * (level - threshold);
    if (level < threshold - 1.0)
        return 0.0;
    const double into = level - threshold + 1.0;
    return -0.9 * into * into / 4.0;
}

struct Compressor
{
    explicit Compressor (float sustain, float output = 0.5f, float type = 0.0f)
    {
        prepareAsSelected (pedal);
        pedal.setParameter (0, sustain);
        pedal.setParameter (1, output);
        pedal.setParameter (2, type);
        pedal.snapSmoothing();
    }

    /** Output gain in dB per frame of lane 0 for a Nyquist tone: the 80 Hz sidechain
        high-pass passes it unchanged, so the detector sees a constant level. */
    std::vector<double> gainDbTrace (const Frames& input)
    {
        Frames frames = input;
        processInBlocks (pedal, frames, 256);
        std::vector<double> trace;
        for (std::size_t i = 0; i < frames.size(); ++i)
            trace.push_back (toDb (std::fabs (frames[i].getLane0() / input[i].getLane0())));
        return trace;
    }

    PDLCompressor pedal;
};
}

TEST (CompressorPedal, StaticCurveWithKneeAndMakeUp)
{
    for (float sustain : { 0.0f, 0.5f, 1.0f })
    {
        const double threshold = -48.0 * sustain;
        const double makeUp = 21.6 * sustain;

        for (double offset : { -6.0, -1.0, -0.5, 0.0, 0.5, 1.0, 3.0, 10.0 })
        {
            const double level = threshold + offset;
            Compressor c (sustain);
            const auto trace = c.gainDbTrace (nyquistFrames (48000, amplitudeForDb (level)));

            const double expected = makeUp + expectedChangeDb (toDb (amplitudeForDb (level)), threshold);
            EXPECT_NEAR (trace.back(), expected, 0.01) << "Sustain " << sustain << ", " << offset << " dB from the threshold";
        }
    }
}

TEST (CompressorPedal, OutputIsLinearAroundUnity)
{
    for (float output : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        Compressor c (0.0f, output);
        Frames frames = nyquistFrames (1000, 0.1f);
        processInBlocks (c.pedal, frames, 256);
        EXPECT_FLOAT_EQ (frames.back().getLane1(), -0.1f * 2.0f * output) << output;
    }
}

TEST (CompressorPedal, TypeChoosesAttackAndRelease)
{
    struct Case { float type; double attack, release; };
    const Case cases[] = { { 0.0f, 0.001, 0.05 }, { 0.49f, 0.001, 0.05 }, { 0.5f, 0.02, 0.2 }, { 1.0f, 0.02, 0.2 } };

    const float sustain = 0.5f;             // threshold -24 dB, make-up 10.8 dB
    const double loud = -24.0 + 11.0;       // reduction 9.9 dB once settled
    const double settled = 9.9;

    for (const auto& c : cases)
    {
        Compressor comp (sustain, 0.5f, c.type);
        const int attackFrames = (int) (6 * c.attack * testRate);
        const int releaseFrames = (int) (6 * c.release * testRate);

        // A quiet lead-in below the threshold outlasts the detector's settling after a reset.
        const int leadFrames = (int) (0.02 * testRate);
        Frames input = nyquistFrames (leadFrames + attackFrames + releaseFrames, amplitudeForDb (loud));
        for (int i = 0; i < (int) input.size(); ++i)
            if (i < leadFrames || i >= leadFrames + attackFrames)
                input[(std::size_t) i] = Float4::multiplyByScalar (input[(std::size_t) i], amplitudeForDb (-20.0));
        const auto trace = comp.gainDbTrace (input);

        // The detector smooths the squared reduction: one time constant brings it to
        // sqrt (1 - 1/e) of the way in, and back to sqrt (1/e) of it on the way out.
        const double makeUp = 10.8;
        std::size_t attackAt = (std::size_t) leadFrames, releaseAt = (std::size_t) (leadFrames + attackFrames);
        while (makeUp - trace[attackAt] < settled * std::sqrt (1.0 - std::exp (-1.0)))
            ++attackAt;
        while (makeUp - trace[releaseAt] > settled * std::sqrt (std::exp (-1.0)))
            ++releaseAt;

        EXPECT_NEAR ((double) (attackAt - (std::size_t) leadFrames) / testRate, c.attack, 0.03 * c.attack) << "Type " << c.type;
        EXPECT_NEAR ((double) (releaseAt - (std::size_t) (leadFrames + attackFrames)) / testRate, c.release, 0.03 * c.release)
            << "Type " << c.type;
    }
}

TEST (CompressorPedal, AfterAResetStartsAtTheReductionOfWhatItHears)
{
    // A compressor that comes in while the instrument sounds (a preset change) clamps it at
    // once instead of letting it through at full make-up gain until the attack has run.
    const double settled = 10.8 - 9.9;   // Sustain 0.5 on a level 11 dB over the threshold
    for (float type : { 0.0f, 1.0f })
    {
        Compressor comp (0.5f, 0.5f, type);
        comp.pedal.reset();
        const auto trace = comp.gainDbTrace (nyquistFrames ((int) (0.2 * testRate), amplitudeForDb (-24.0 + 11.0)));

        for (std::size_t i = 1; i < trace.size(); ++i)
            ASSERT_LE (trace[i], settled + 0.1) << "type " << type << ", frame " << i;
        EXPECT_NEAR (trace.back(), settled, 0.1) << "type " << type;
    }
}

TEST (CompressorPedal, AHigherSustainClampsAtOnce)
{
    // Sustain turned up while the instrument sounds (a preset change that keeps the pedal):
    // the make-up gain rises with the lower threshold at once, and so must the reduction,
    // else the sound comes out louder than before or after until the attack has caught up.
    const double level = -10.0;
    const double before = 0.2 * 21.6 + expectedChangeDb (level, -48.0 * 0.2);
    const double after = 0.8 * 21.6 + expectedChangeDb (level, -48.0 * 0.8);
    for (float type : { 0.0f, 1.0f })
    {
        Compressor comp (0.2f, 0.5f, type);
        const Frames tone = nyquistFrames ((int) (0.5 * testRate), amplitudeForDb (level));
        EXPECT_NEAR (comp.gainDbTrace (tone).back(), before, 0.05) << "type " << type;

        comp.pedal.setParameter (0, 0.8f);
        const auto trace = comp.gainDbTrace (tone);
        EXPECT_LE (*std::max_element (trace.begin(), trace.end()), before + 0.05) << "type " << type;
        EXPECT_NEAR (trace.back(), after, 0.05) << "type " << type;
    }
}

TEST (CompressorPedal, RestartFadeCrossfadesFromDryOver2048Samples)
{
    Compressor c (0.0f, 1.0f);   // processed = twice the input below the threshold
    c.pedal.restartFade();

    Frames frames = nyquistFrames (3000, 0.25f);
    processInBlocks (c.pedal, frames, 512);

    auto gainAt = [&] (std::size_t i) { return frames[i].getLane0() / (i % 2 != 0 ? -0.25f : 0.25f); };
    EXPECT_FLOAT_EQ (gainAt (0), 1.0f + 1.0f / 2048.0f);
    EXPECT_FLOAT_EQ (gainAt (1023), 1.0f + 1024.0f / 2048.0f);
    EXPECT_FLOAT_EQ (gainAt (2047), 2.0f);
    EXPECT_FLOAT_EQ (gainAt (2999), 2.0f);
}

TEST (CompressorPedal, SilentLaneTendsToTheMakeUpGain)
{
    CompressorEngine engine;
    engine.setRatio (Float4 (10.0f));
    engine.setKnee (Float4 (2.0f));
    engine.threshold = Float4 (-48.0f);
    engine.makeupGain = Float4 (21.6f);
    engine.envelope = Float4 (25.0f);

    for (int i = 0; i < 48000; ++i)
        engine.computeGain (Float4());
    EXPECT_NEAR (engine.computeGain (Float4()).getLane2(), std::pow (10.0, 21.6 / 20.0), 1.0e-3);
}

TEST (CompressorPedal, ALookAheadLongerThanTheRingIsCutToIt)
{
    // The pedal's engine has a one-frame ring: whatever look-ahead time it is given, the
    // frame comes out undelayed (and no read leaves the ring).
    CompressorEngine engine (1);
    EXPECT_EQ (engine.ringSize, 1);
    engine.setSampleRate (Float4 (48000.0f));   // with the constructor's 10 ms look-ahead
    EXPECT_EQ (engine.lookAheadFrames.getLane0(), 0.0f);

    for (int i = 0; i < 4; ++i)
    {
        Float4 frame ((float) i + 1.0f, -1.0f, 0.0f, 0.0f);
        const Float4 gain = engine.tick (frame, Float4());
        EXPECT_EQ (frame.getLane0(), gain.getLane0() * ((float) i + 1.0f)) << i;
    }

    // A general engine keeps the look-ahead it is asked for.
    CompressorEngine wide;
    EXPECT_EQ (wide.ringSize, CompressorEngine::defaultRingSize);
    wide.setSampleRate (Float4 (48000.0f));
    EXPECT_EQ (wide.lookAheadFrames.getLane0(), 480.0f);
}
