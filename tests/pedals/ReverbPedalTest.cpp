/*
 * Tests the reverb pedal, whose framework juce::Reverb is made only once the pedal is chosen and
 * reset, by comparing its parameters and output with what the framework reverb itself produces.
 * The Reverb helper prepares a pedal, sets its four knobs and pushes the stored parameters
 * straight into the framework reverb, so a test does not have to wait for a block to start.
 * impulseResponse then runs an impulse through it in 512-frame blocks. The tests cover the
 * knob-to-parameter mapping, the dry and wet extremes, how size and damping shape the tail
 * (measured with rms and brightness), width symmetry, reset, long calls split into pieces, and a
 * late-made reverb matching one built at once.
 */
#include "PedalTestSupport.h"

#include "pedals/reverb/ReverbPedal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace quelm;
using namespace quelm::test;

namespace
{
/** A reverb at the test rate with its four knobs set and applied. */
struct Reverb
{
    // Knob order is width, damping, size, mix. The setParameters call hands over now what the
    // pedal would otherwise hand over only when the next block starts, so the first processed
    // frame already uses these knobs.
    Reverb (float width, float damping, float size, float mix)
    {
        prepareAsSelected (pedal);
        pedal.setParameter (0, width);
        pedal.setParameter (1, damping);
        pedal.setParameter (2, size);
        pedal.setParameter (3, mix);
        pedal.reverb->setParameters (pedal.reverbParameters);
        pedal.reverb->setSampleRate (testRate);   // settles the framework's gain ramps
    }

    // The impulse sits in frame 0 with the given left and right levels, and the result is the
    // pedal's whole stereo output, dry part included as the mix allows.
    Frames impulseResponse (int n, float left = 1.0f, float right = 0.0f)
    {
        Frames frames = impulseFrames (n, left, right);
        processInBlocks (pedal, frames, 512);
        return frames;
    }

    // Tests reach into the pedal's reverb pointer and parameter structs directly, so the pedal is
    // a public member.
    PDLReverb pedal;
};

/** Power of the first difference relative to the signal's power: high for bright signals. */
double brightness (const Frames& frames, std::size_t from, std::size_t to)
{
    // The score is the sum of squared sample-to-sample steps over the sum of squares in lane 0. A
    // smooth tail scores near 0. A signal alternating +1, -1 scores 4, since each step is 2 and 2
    // squared is 4, against a power of 1. The window must hold some signal, or total stays 0.
    double diff = 0.0, total = 0.0;
    for (std::size_t i = from + 1; i < to; ++i)
    {
        const double v = frames[i].getLane0(), d = v - frames[i - 1].getLane0();
        diff += d * d;
        total += v * v;
    }
    return diff / total;
}
}

// Each knob lands on its framework field unscaled, and dryLevel is 1 minus mix (0.4 gives 0.6).
// Freeze stays off.
TEST (ReverbPedal, KnobsMapOntoTheReverbParameters)
{
    PDLReverb pedal;
    prepareAsSelected (pedal);
    pedal.setParameter (0, 0.1f);
    pedal.setParameter (1, 0.2f);
    pedal.setParameter (2, 0.3f);
    pedal.setParameter (3, 0.4f);

    // Stored now, handed to the reverb when the next block starts.
    EXPECT_EQ (pedal.reverb->getParameters().width, 0.7f);
    // A 16-frame silent block is enough to make the pedal hand over the stored parameters.
    Frames frames (16);
    pedal.process (frames.data(), 16);

    const auto& p = pedal.reverb->getParameters();
    EXPECT_EQ (p.width, 0.1f);
    EXPECT_EQ (p.damping, 0.2f);
    EXPECT_EQ (p.roomSize, 0.3f);
    EXPECT_EQ (p.wetLevel, 0.4f);
    EXPECT_EQ (p.dryLevel, 0.6f);
    EXPECT_EQ (p.freezeMode, 0.0f);
    EXPECT_EQ (pedal.getParameter (3), 0.4f);
}

TEST (ReverbPedal, MixZeroIsDryAndMixOneIsWetOnly)
{
    // Mix 0 must reproduce lanes 0 and 1 to float precision and leave lanes 2 and 3 at exactly
    // zero.
    Reverb dry (0.7f, 0.5f, 0.4f, 0.0f);
    Frames input = noiseFrames (4800);
    Frames frames = input;
    processInBlocks (dry.pedal, frames, 512);
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        ASSERT_FLOAT_EQ (frames[i].getLane0(), input[i].getLane0());
        ASSERT_FLOAT_EQ (frames[i].getLane1(), input[i].getLane1());
        ASSERT_EQ (frames[i].getLane2(), 0.0f);
        ASSERT_EQ (frames[i].getLane3(), 0.0f);
    }

    // Fully wet: nothing comes out before the shortest comb has gone round once.
    Reverb wet (0.7f, 0.5f, 0.4f, 1.0f);
    // Of 24000 frames, the first 1000 must be exactly silent and some later frame must not be.
    const Frames response = wet.impulseResponse (24000);
    EXPECT_EQ (peak (response, 0, 0, 1000), 0.0);
    EXPECT_GT (peak (response, 0, 1000, 24000), 0.0);
}

TEST (ReverbPedal, SizeLengthensTheTail)
{
    // Only the second half of each response, frames 48000 to 96000 of lane 0, is compared, so the
    // early reflections do not count. A size of 0.9 must keep more than ten times the level of
    // 0.1.
    const Frames small = Reverb (1.0f, 0.5f, 0.1f, 1.0f).impulseResponse (96000);
    const Frames large = Reverb (1.0f, 0.5f, 0.9f, 1.0f).impulseResponse (96000);
    EXPECT_GT (rms (large, 0, 48000, 96000), 10.0 * rms (small, 0, 48000, 96000));
}

TEST (ReverbPedal, DampingDarkensTheTail)
{
    // Both runs use size 0.7. Brightness is taken over the last 24000 frames, and full damping
    // must at least halve it.
    const Frames open = Reverb (1.0f, 0.0f, 0.7f, 1.0f).impulseResponse (48000);
    const Frames damped = Reverb (1.0f, 1.0f, 0.7f, 1.0f).impulseResponse (48000);
    EXPECT_GT (brightness (open, 24000, 48000), 2.0 * brightness (damped, 24000, 48000));
}

TEST (ReverbPedal, WidthZeroGivesTheSameTailOnBothSides)
{
    // The impulse is left-only, so lane 0 and lane 1 are exactly equal at width 0 only if the
    // reverb spreads its tail identically to both sides.
    const Frames mono = Reverb (0.0f, 0.5f, 0.5f, 1.0f).impulseResponse (24000);
    const Frames wide = Reverb (1.0f, 0.5f, 0.5f, 1.0f).impulseResponse (24000);

    double monoDifference = 0.0, wideDifference = 0.0;
    for (std::size_t i = 0; i < mono.size(); ++i)
    {
        monoDifference += std::fabs (mono[i].getLane0() - mono[i].getLane1());
        wideDifference += std::fabs (wide[i].getLane0() - wide[i].getLane1());
    }
    EXPECT_EQ (monoDifference, 0.0);
    EXPECT_GT (wideDifference, 0.0);
}

TEST (ReverbPedal, ResetSilencesTheTail)
{
    // Size 0.9 leaves a long tail ringing after 4800 frames. After reset, 9600 frames of silence
    // in must give bit-zero out.
    Reverb reverb (0.7f, 0.5f, 0.9f, 0.5f);
    reverb.impulseResponse (4800);
    reverb.pedal.reset();

    Frames silence (9600);
    processInBlocks (reverb.pedal, silence, 512);
    EXPECT_TRUE (bitIdentical (silence, Frames (9600)));
}

TEST (ReverbPedal, CallsLongerThanItsBuffersAreTakenInPieces)
{
    // Two identical pedals, one fed a single 40000-frame call and one fed 16000, 16000 and 8000.
    // The bit-identical result shows the output does not depend on how the caller cuts the stream.
    Reverb whole (0.7f, 0.5f, 0.4f, 0.3f), pieces (0.7f, 0.5f, 0.4f, 0.3f);
    Frames a = noiseFrames (40000), b = a;
    whole.pedal.process (a.data(), 40000);
    pieces.pedal.process (b.data(), 16000);
    pieces.pedal.process (b.data() + 16000, 16000);
    pieces.pedal.process (b.data() + 32000, 8000);
    EXPECT_TRUE (bitIdentical (a, b));
}

TEST (ReverbPedal, TheFrameworkReverbIsMadeWhenThePedalIsChosen)
{
    // Kept ready by a board (init, rate, snap): no reverb, the frames pass unchanged.
    PDLReverb pedal;
    // This is the sequence a board runs on a pedal it keeps ready. None of these calls creates the
    // reverb, and memcmp confirms the 64 frames are not touched at all.
    pedal.init();
    pedal.setSampleRate (96000.0f);
    pedal.snapSmoothing();
    EXPECT_EQ (pedal.reverb, nullptr);
    Frames frames = impulseFrames (64, 1.0f, 0.5f), before = frames;
    pedal.process (frames.data(), 64);
    EXPECT_EQ (std::memcmp (frames.data(), before.data(), sizeof (Float4) * 64), 0);

    // Chosen later, with a knob moved first: the sound of a reverb made with the pedal and
    // taken through the same calls (init's parameters, the rates, the clears, then the block).
    pedal.setParameter (2, 0.9f);
    pedal.setParameter (3, 0.8f);
    // Reset of a chosen pedal is what creates the reverb. The knob moves made before it must
    // survive into reverbParameters.
    pedal.reset();
    ASSERT_NE (pedal.reverb, nullptr);

    // The eager reverb goes through the same steps as the pedal's: init's parameters, the default
    // 44100 Hz rate, then 96000 Hz, a clear, and finally the knob parameters.
    juce::Reverb eager;
    eager.setParameters (pedal.initialParameters);
    eager.setSampleRate (44100.0);
    eager.setSampleRate (96000.0);
    eager.reset();
    eager.setParameters (pedal.reverbParameters);

    constexpr int n = 6000;   // past the longest comb, so the tail counts
    Frames lazy = impulseFrames (n, 1.0f, 0.25f);
    // The framework reverb gets half of each input sample. Equality with the pedal's frames
    // therefore means the pedal's whole output, dry part included, is processStereo on input
    // scaled by 0.5.
    std::vector<float> left (n), right (n);
    for (int i = 0; i < n; ++i)
    {
        left[(size_t) i] = 0.5f * lazy[(size_t) i].getLane0();
        right[(size_t) i] = 0.5f * lazy[(size_t) i].getLane1();
    }
    pedal.process (lazy.data(), n);
    eager.processStereo (left.data(), right.data(), n);

    for (int i = 0; i < n; ++i)
    {
        // Exact equality, sample by sample; the failing index is streamed with the message.
        ASSERT_EQ (lazy[(size_t) i].getLane0(), left[(size_t) i]) << i;
        ASSERT_EQ (lazy[(size_t) i].getLane1(), right[(size_t) i]) << i;
    }
}
