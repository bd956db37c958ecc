/*
 * Exercises the ambience reverb through impulse responses and noise runs. It covers decay time and
 * tail shape, room-size switches with their fade, line clear and fade-in, pre-delay, stereo
 * spread, the mono and wider layouts, and pending equaliser values. It also covers denormal
 * handling and bit-exact agreement between block sizes, the sample-by-sample chain and the SSE2
 * and AVX paths. Most tests build a reverb with makeReverb from a Settings value and read the
 * output with the shared energy and firstAbove helpers. Fields and targets written between blocks
 * are taken up when the next process call starts, so checks run at least one block after a write.
 */
#include "AmbienceTestSupport.h"

#include "dsp/Crossfade.h"
#include "engine/models/ReverbParameterSpecs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <vector>
#include <xmmintrin.h>

namespace quelm
{
namespace
{

using namespace ambience_test;

constexpr float rate = 44100.0f;

// Rounds to the nearest sample, so 0.1 s is 4410 samples at 44.1 kHz. The early-tap checks instead
// truncate, so 0.0043 s gives sample 189, not 190.
int samplesFor (double seconds, float sr = rate)
{
    return (int) std::lround (seconds * sr);
}

/** Reverberation time from the backward-integrated energy of L + R: 3 × the time from -5 to -25 dB. */
double reverberationTime (const StereoSignal& response, float sr = rate)
{
    // Integrates backwards: remaining[i] is the energy of L + R from sample i to the end. So
    // remaining[0] is the total and remaining[n] is zero.
    const size_t n = response.left.size();
    std::vector<double> remaining (n + 1, 0.0);

    for (size_t i = n; i-- > 0;)
    {
        const double s = (double) response.left[i] + response.right[i];
        remaining[i] = remaining[i + 1] + s * s;
    }

    // Returns the first time at which the remaining energy is db below the total. If it never gets
    // that low, the full length is returned.
    auto timeAtDb = [&] (double db)
    {
        const double level = remaining[0] * std::pow (10.0, db / 10.0);
        for (size_t i = 0; i < n; ++i)
            if (remaining[i] <= level)
                return (double) i / sr;
        return (double) n / sr;
    };

    // The 20 dB span from -5 to -25 dB, times 3, extrapolates to a 60 dB decay time.
    return 3.0 * (timeAtDb (-25.0) - timeAtDb (-5.0));
}

//==============================================================================
TEST (AmbienceReverb, ImpulseTailDecaysAndShorterDecayDecaysFaster)
{
    // Each longer decay must measure a longer time than the one before it.
    double previousTime = 0.0;

    for (float decay : { 0.25f, 0.5f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (decay);
        Settings settings;
        settings.decaySeconds = decay;
        auto reverb = makeReverb (settings);
        // The response lasts 2.5 decay times plus half a second, so the -25 dB point falls inside
        // it.
        const auto response = stereoImpulseResponse (*reverb, samplesFor (2.5 * decay + 0.5));

        // The energy of successive windows falls.
        const int window = samplesFor (0.1 * decay);
        const int start = samplesFor (0.1);
        double previous = energy (response.left, start, start + window);
        EXPECT_GT (previous, 0.0);

        for (int w = 1; w < 8; ++w)
        {
            const double e = energy (response.left, start + w * window, start + (w + 1) * window);
            EXPECT_LT (e, previous) << "window " << w;
            previous = e;
        }

        // The loops lose 60 dB in decaySeconds; damping shortens the tail a little.
        const double t60 = reverberationTime (response);
        EXPECT_GT (t60, 0.6 * decay);
        EXPECT_LT (t60, 1.15 * decay);
        EXPECT_GT (t60, previousTime);
        previousTime = t60;
    }
}

TEST (AmbienceReverb, DecayOfZeroGivesTheShortestTail)
{
    double tails[2] = {};

    for (int i = 0; i < 2; ++i)
    {
        Settings settings;
        settings.decaySeconds = i == 0 ? 0.0f : 0.25f;
        settings.diffusion = 0.0f;   // the combs alone: the diffusers ring on whatever the decay
        auto reverb = makeReverb (settings);
        const auto response = stereoImpulseResponse (*reverb, samplesFor (0.5));

        // A decay of 0 must still give finite samples throughout.
        for (float x : response.left)
            ASSERT_TRUE (std::isfinite (x));

        EXPECT_GT (energy (response.left, 0, samplesFor (0.1)), 0.01);
        tails[i] = energy (response.left, samplesFor (0.3), samplesFor (0.5));
    }

    // Treated as 1 ms: the loops let almost nothing through a second time.
    EXPECT_LT (tails[0], 1.0e-4 * tails[1]);
}

//==============================================================================
struct RoomCase
{
    int roomSize;
    // The time of the room's first early reflection. The expected sample index is this times the
    // rate, truncated, which gives 189 for 0.0043 s.
    double firstEarlyTapSeconds;
};

// Rooms 0 and 1 share their first reflection at 0.0043 s, so only the late tails tell them apart.
// Room 2 starts at 0.0199 s, sample 877.
TEST (AmbienceReverb, RoomSizesGiveDifferentTails)
{
    const RoomCase cases[] = { { 0, 0.0043 }, { 1, 0.0043 }, { 2, 0.0199 } };
    // Each slot starts as an empty signal and is replaced by its room's response.
    StereoSignal responses[3] { StereoSignal (0), StereoSignal (0), StereoSignal (0) };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.roomSize);
        Settings settings;
        settings.roomSize = c.roomSize;
        auto reverb = makeReverb (settings);
        responses[c.roomSize] = stereoImpulseResponse (*reverb, samplesFor (1.0));

        // The first output is the room's first early reflection.
        EXPECT_EQ (firstAbove (responses[c.roomSize].left, 1.0e-6f), (int) (c.firstEarlyTapSeconds * rate));
    }

    // Late tails (after every early tap) differ between every pair of sizes.
    const int begin = samplesFor (0.1), end = samplesFor (1.0);

    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
        {
            // Takes the sample-by-sample difference of the two left channels. Its energy from 0.1
            // to 1 s must exceed 30% of the louder tail's.
            std::vector<float> difference (responses[a].left.size());
            for (size_t i = 0; i < difference.size(); ++i)
                difference[i] = responses[a].left[i] - responses[b].left[i];

            const double reference = std::max (energy (responses[a].left, begin, end), energy (responses[b].left, begin, end));
            EXPECT_GT (energy (difference, begin, end), 0.3 * reference) << a << " vs " << b;
        }
}

// Both reverbs are identical until the switch, so the unchanged one shows the tail the changed one
// had before it switched.
TEST (AmbienceReverb, RoomSizeChangeFadesTheTailOutThenCutsIt)
{
    // The same reverb twice, one of them told to change its room while its tail rings.
    Settings settings;
    auto changed = makeReverb (settings);
    auto unchanged = makeReverb (settings);
    auto response = stereoImpulseResponse (*changed, samplesFor (0.2));
    stereoImpulseResponse (*unchanged, samplesFor (0.2));
    // The tail must still carry energy at 0.15 to 0.2 s, or the fade checks below would pass on
    // silence.
    ASSERT_GT (energy (response.left, samplesFor (0.15), samplesFor (0.2)), 1.0e-6);

    changed->roomSize = 2;
    StereoSignal silence (samplesFor (0.5)), reference (samplesFor (0.5));
    processStereo (*changed, silence);
    processStereo (*unchanged, reference);

    // 10 ms of the old tail, fading from where it was to nothing; then silence.
    const int fade = Crossfade::lengthAt (rate);
    // The first faded sample must match the unchanged tail to within 1e-4 relative, so the fade
    // starts from full level with no jump.
    EXPECT_NEAR (silence.left[0], reference.left[0], 1.0e-4f * std::abs (reference.left[0]) + 1.0e-9f);
    for (size_t i = 0; i < silence.left.size(); ++i)
    {
        if ((int) i < fade)
        {
            // Inside the fade, no sample may be larger than the unchanged tail's. After the fade,
            // both channels must be exact zeros.
            ASSERT_LE (std::abs (silence.left[i]), std::abs (reference.left[i])) << i;
            continue;
        }
        ASSERT_EQ (silence.left[i], 0.0f) << i;
        ASSERT_EQ (silence.right[i], 0.0f) << i;
    }
}

TEST (AmbienceReverb, RoomSizeChangeStaysSilentWhileItClearsTheLinesThenComesBack)
{
    // Short blocks at a high rate: the lines are far too long to clear within one block.
    constexpr int block = 32;
    enum Input { sound, impulse, silence };

    for (float sr : { 48000.0f, 192000.0f })
        for (int numChannels : { 2, 1 })
        {
            SCOPED_TRACE (testing::Message() << sr << " Hz, " << numChannels << " channels");
            Settings settings;
            settings.decaySeconds = 3.0f;
            auto reverb = makeReverb (settings, sr);

            std::mt19937 random (7);
            std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
            std::vector<float> left (block), right (block);
            float* channels[2] = { left.data(), right.data() };
            // Fills one block with noise, silence, or silence with a unit impulse on the first
            // sample of both channels, then processes it in place. The seeded generator makes the
            // runs repeatable.
            const auto runBlock = [&] (Input input)
            {
                for (int i = 0; i < block; ++i)
                {
                    left[(size_t) i] = input == sound ? noise (random) : 0.0f;
                    right[(size_t) i] = input == sound ? noise (random) : 0.0f;
                }
                if (input == impulse)
                    left[0] = right[0] = 1.0f;
                reverb->process (channels, block, numChannels);
            };

            // 0.3 s of noise fills the lines before the room switch.
            for (int b = 0; b < samplesFor (0.3, sr) / block; ++b)
                runBlock (sound);

            // The old room fades out over 10 ms, then the lines start to clear.
            reverb->roomSize = 2;
            int fadingBlocks = 0;
            // Counts the blocks until the clear begins, capped at 50 ms. The count must equal the
            // fade length rounded up to whole blocks: a 480-sample fade gives 15 blocks of 32, and
            // 481 samples would give 16.
            while (! reverb->isClearingLines() && fadingBlocks < samplesFor (0.05, sr) / block)
            {
                runBlock (sound);
                ++fadingBlocks;
            }
            EXPECT_EQ (fadingBlocks, (Crossfade::lengthAt (sr) + block - 1) / block);

            // Nothing comes out until every line is clear: neither the old room's tail nor
            // the sound that goes on in the first blocks (nor, later, its reflections).
            int silentBlocks = 0;
            bool silent = true;
            do
            {
                // Noise still goes in for the first three blocks of the clear, and neither it nor
                // its echoes may come out.
                runBlock (silentBlocks < 3 ? sound : silence);
                ++silentBlocks;
                for (int i = 0; i < block; ++i)
                    silent = silent && left[(size_t) i] == 0.0f && (numChannels == 1 || right[(size_t) i] == 0.0f);
            } while (reverb->isClearingLines() && silentBlocks < samplesFor (1.0, sr) / block);

            EXPECT_TRUE (silent);
            EXPECT_FALSE (reverb->isClearingLines());
            EXPECT_GT (silentBlocks, 4);                                // spread over blocks
            EXPECT_LE (silentBlocks * block, samplesFor (0.05, sr));   // and over soon

            // The input fades in over 10 ms; then the new room sounds: its first early
            // reflection, then a tail; nothing earlier.
            for (int b = 0; b < (Crossfade::lengthAt (sr) + block - 1) / block; ++b)
                runBlock (silence);
            // An impulse after the fade-in. The new room's first reflection must sit at 0.0199 s,
            // which is sample 955 at 48 kHz and 3820 at 192 kHz.
            std::vector<float> response;
            for (int b = 0; b < samplesFor (0.5, sr) / block; ++b)
            {
                runBlock (b == 0 ? impulse : silence);
                response.insert (response.end(), left.begin(), left.end());
            }

            EXPECT_EQ (firstAbove (response, 1.0e-6f), (int) (0.0199 * sr));
            EXPECT_GT (energy (response, samplesFor (0.1, sr), samplesFor (0.5, sr)), 1.0e-4);
        }
}

// A freshly prepared reverb has empty lines, so a room switch needs no fade or clear. The first
// reflection lands at 0.0199 s, sample 877.
TEST (AmbienceReverb, RoomSizeChangeBeforeAnythingWentInIsImmediate)
{
    // Freshly prepared, the lines are empty: the new room plays from the first block.
    AmbienceReverb reverb (0.0f, 1.0f, 20000.0f, 1.0f, 0.2f);
    reverb.prepare (rate);
    reverb.roomSize = 2;

    StereoSignal signal (samplesFor (0.1));
    signal.left[0] = signal.right[0] = 1.0f;
    // Processes in 32-sample blocks, so the switch is taken at the first block start.
    processStereo (reverb, signal, 32);

    EXPECT_FALSE (reverb.isClearingLines());
    EXPECT_EQ (firstAbove (signal.left, 1.0e-6f), (int) (0.0199 * rate));
}

// Runs at 192 kHz with a 3 s decay, so the lines are long compared with a 32-sample block.
TEST (AmbienceReverb, AfterRestingItStartsFromSilenceNeverFromTheOldTail)
{
    // Rested for one short block (the clear is still running when it plays again) or until
    // the lines are clear; meanwhile a setting changes.
    constexpr int block = 32;
    constexpr float sr = 192000.0f;
    Settings settings;
    settings.decaySeconds = 3.0f;

    for (bool restUntilClear : { false, true })
        for (int numChannels : { 2, 1 })
        {
            SCOPED_TRACE (testing::Message() << (restUntilClear ? "rested until clear, " : "one block rested, ")
                                             << numChannels << " channels");
            auto reverb = makeReverb (settings, sr);

            std::mt19937 random (3);
            std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
            std::vector<float> left (block), right (block);
            float* channels[2] = { left.data(), right.data() };
            const auto runBlock = [&] (bool withSound, bool withImpulse)
            {
                for (int i = 0; i < block; ++i)
                {
                    left[(size_t) i] = withSound ? noise (random) : 0.0f;
                    right[(size_t) i] = withSound ? noise (random) : 0.0f;
                }
                if (withImpulse)
                    left[0] = right[0] = 1.0f;
                reverb->process (channels, block, numChannels);
            };

            for (int b = 0; b < samplesFor (0.3, sr) / block; ++b)
                runBlock (true, false);

            // The decay change is made just before resting, so the check below can see that the
            // rest landed the ramp exactly on 2 s.
            reverb->setDecaySecondsTarget (2.0f);
            int restedBlocks = 0;
            do
            {
                reverb->rest (block);
                ++restedBlocks;
            } while (restUntilClear && reverb->isClearingLines() && restedBlocks < samplesFor (1.0, sr) / block);

            // A single rested block leaves the clear running, while resting until clear ends it
            // within the one-second cap.
            EXPECT_EQ (reverb->isClearingLines(), ! restUntilClear);
            EXPECT_EQ (reverb->decaySeconds.current, 2.0f);   // ramps end while it rests

            // Nothing of the old tail: silence while the lines are cleared and after.
            bool silent = true;
            // Plays silent blocks for as long as the clear lasts, and at least four. Any non-zero
            // sample here would be left-over tail.
            for (int b = 0; reverb->isClearingLines() || b < 4; ++b)
            {
                runBlock (false, false);
                for (int i = 0; i < block; ++i)
                    silent = silent && left[(size_t) i] == 0.0f && (numChannels == 1 || right[(size_t) i] == 0.0f);
            }
            EXPECT_TRUE (silent);

            // Then it sounds again, once its input has faded in over 10 ms: the first early
            // reflection where a fresh reverb has it, and a tail.
            for (int b = 0; b < (Crossfade::lengthAt (sr) + block - 1) / block; ++b)
                runBlock (false, false);
            std::vector<float> response;
            for (int b = 0; b < samplesFor (0.3, sr) / block; ++b)
            {
                runBlock (false, b == 0);
                response.insert (response.end(), left.begin(), left.end());
            }
            // A fresh reverb with the same settings gives the onset the rested one must match.
            auto fresh = makeReverb (settings, sr);
            const auto freshResponse = stereoImpulseResponse (*fresh, (int) response.size());
            EXPECT_EQ (firstAbove (response, 1.0e-6f), firstAbove (freshResponse.left, 1.0e-6f));
            EXPECT_GT (energy (response, samplesFor (0.1, sr), samplesFor (0.3, sr)), 1.0e-5);
        }
}

TEST (AmbienceReverb, AfterRestingTheFirstSoundFadesIn)
{
    // A sound that starts at full level steps into the lines of a reverb that rested; the
    // reflections of the step would click. Compared with a reverb that never rested (whose
    // first reflection of the step is one), the largest sample-to-sample move in the first
    // 30 ms must be far smaller.
    constexpr int block = 64;
    // Feeds 30 ms of a constant 0.5 on both channels and returns the largest jump between
    // neighbouring left samples.
    const auto largestStep = [] (AmbienceReverb& reverb)
    {
        StereoSignal step (samplesFor (0.03));
        std::fill (step.left.begin(), step.left.end(), 0.5f);
        std::fill (step.right.begin(), step.right.end(), 0.5f);
        processStereo (reverb, step, block);
        float largest = 0.0f;
        for (size_t i = 1; i < step.left.size(); ++i)
            largest = std::max (largest, std::abs (step.left[i] - step.left[i - 1]));
        return largest;
    };

    Settings settings;
    auto rested = makeReverb (settings);
    StereoSignal before (samplesFor (0.2));
    before.left[0] = before.right[0] = 1.0f;
    // An impulse and 0.2 s of tail, then rests until the clear is done, for at least four blocks.
    processStereo (*rested, before, block);
    for (int b = 0; rested->isClearingLines() || b < 4; ++b)
        rested->rest (block);

    auto fresh = makeReverb (settings);
    // The rested reverb's largest jump must be under a quarter of the fresh reverb's.
    EXPECT_LT (largestStep (*rested), 0.25f * largestStep (*fresh));
}

//==============================================================================
TEST (AmbienceReverb, PreDelayDelaysTheOnsetByItsTime)
{
    // 0.0043 s at 44.1 kHz, truncated, is sample 189.
    const int undelayedOnset = (int) (0.0043 * rate);   // the first early tap

    for (float ms : { 0.0f, 10.0f, 50.0f, 300.0f })
    {
        SCOPED_TRACE (ms);
        Settings settings;
        settings.preDelayMs = ms;
        auto reverb = makeReverb (settings);
        const auto response = stereoImpulseResponse (*reverb, samplesFor (0.5));

        // For example, 50 ms adds 2205 samples, for an onset at 2394. 300 ms adds 13230 samples.
        const int expected = undelayedOnset + (int) std::lround (ms / 1000.0 * rate);
        EXPECT_EQ (firstAbove (response.left, 1.0e-6f), expected);
        EXPECT_EQ (firstAbove (response.right, 1.0e-6f), expected);
    }
}

// The pre-delay target moves from 20 to 100 ms. After 8192 silent samples, more than the
// 4096-sample crossfade, an impulse must appear at 189 + 4410 samples, which is the 100 ms delay
// alone.
TEST (AmbienceReverb, PreDelayChangeTakesEffectAfterItsCrossfade)
{
    Settings settings;
    settings.preDelayMs = 20.0f;
    auto reverb = makeReverb (settings);

    reverb->setPreDelayMsTarget (100.0f);
    StereoSignal fade (8192);   // the block start adopts the change, then the taps fade over 4096 samples
    processStereo (*reverb, fade);

    const auto response = stereoImpulseResponse (*reverb, samplesFor (0.3));
    EXPECT_EQ (firstAbove (response.left, 1.0e-6f), (int) (0.0043 * rate) + samplesFor (0.1));
}

//==============================================================================
double correlation (const std::vector<float>& a, const std::vector<float>& b, int begin, int end)
{
    // Normalised cross-correlation over [begin, end): 1 for identical shapes, -1 for inverted ones
    // and near 0 for unrelated ones. An all-zero range gives 0 / 0, which is NaN, so the test
    // first checks that the right channel carries energy.
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (int i = begin; i < end; ++i)
    {
        ab += (double) a[(size_t) i] * b[(size_t) i];
        aa += (double) a[(size_t) i] * a[(size_t) i];
        bb += (double) b[(size_t) i] * b[(size_t) i];
    }
    return ab / std::sqrt (aa * bb);
}

// At full spread, the tails from 0.1 to 1 s must correlate below 0.5 in magnitude.
TEST (AmbienceReverb, StereoTailsAreDecorrelatedAtFullSpread)
{
    Settings settings;
    settings.spread = 1.0f;
    auto reverb = makeReverb (settings);
    const auto response = stereoImpulseResponse (*reverb, samplesFor (1.0));

    // Left and right combs differ by a few samples, so low frequencies stay partly related.
    const int begin = samplesFor (0.1), end = samplesFor (1.0);
    EXPECT_GT (energy (response.right, begin, end), 0.0);
    EXPECT_LT (std::abs (correlation (response.left, response.right, begin, end)), 0.5);
}

// With spread 0, both outputs must be bit-identical even though only the left input carries the
// impulse.
TEST (AmbienceReverb, ZeroSpreadGivesBothChannelsTheSameSignal)
{
    Settings settings;
    settings.spread = 0.0f;
    auto reverb = makeReverb (settings);

    StereoSignal signal (samplesFor (0.5));
    signal.left[0] = 1.0f;   // the right input stays silent
    processStereo (*reverb, signal);

    EXPECT_GT (energy (signal.right, 0, (int) signal.right.size()), 0.01);
    for (size_t i = 0; i < signal.left.size(); ++i)
        ASSERT_EQ (signal.left[i], signal.right[i]) << i;
}

//==============================================================================
TEST (AmbienceReverb, MonoPathUsesOnlyItsOneChannel)
{
    Settings settings;
    auto reverb = makeReverb (settings);

    std::vector<float> mono ((size_t) samplesFor (1.0));
    mono[0] = 1.0f;

    // One channel pointer and nothing after it: a read of a second channel is out of bounds
    // (this test is run under AddressSanitizer by hand).
    auto channels = std::make_unique<float*[]> (1);
    channels[0] = mono.data();

    // Processes in 512-sample blocks by moving the single channel pointer along the buffer; the
    // last block is shorter.
    for (int offset = 0; offset < (int) mono.size(); offset += 512)
    {
        channels[0] = mono.data() + offset;
        reverb->process (channels.get(), std::min (512, (int) mono.size() - offset), 1);
    }

    // Compares energy at 0.1 to 0.3 s with energy at 0.7 to 0.9 s: the tail must be present and
    // still falling.
    const int tailStart = samplesFor (0.1);
    const double early = energy (mono, tailStart, tailStart + samplesFor (0.2));
    const double late = energy (mono, samplesFor (0.7), samplesFor (0.9));
    EXPECT_GT (early, 1.0e-4);
    EXPECT_GT (late, 0.0);
    EXPECT_LT (late, early);
}

TEST (AmbienceReverb, MonoEarlyOnlyMixHoldsJustTheEarlyReflections)
{
    for (int room : { 0, 2 })
    {
        SCOPED_TRACE (room);
        Settings settings;
        settings.roomSize = room;
        settings.earlyLateMix = 0.0f;
        auto reverb = makeReverb (settings);

        std::vector<float> mono ((size_t) samplesFor (0.3));
        mono[0] = 1.0f;
        float* channels[1] = { mono.data() };
        // One process call covers the whole 0.3 s on a single channel.
        reverb->process (channels, (int) mono.size(), 1);

        // Nothing before the first tap, nothing after the last (0.0797 s or 0.0796 s).
        const int first = (int) ((room == 2 ? 0.0199 : 0.0043) * rate);
        // The check reads both last and last - 1, so the last tap may land on either sample.
        const int last = (int) ((room == 2 ? 0.0796 : 0.0797) * rate) + 1;
        EXPECT_EQ (firstAbove (mono, 1.0e-5f), first);
        EXPECT_GT (std::abs (mono[(size_t) last]) + std::abs (mono[(size_t) last - 1]), 0.01f);

        for (size_t i = (size_t) last + 1; i < mono.size(); ++i)
            ASSERT_LT (std::abs (mono[i]), 1.0e-5f) << i;
    }
}

//==============================================================================
struct EqCase
{
    const char* name;
    // Writes one pending equaliser field on the reverb.
    std::function<void (AmbienceReverb&)> write;
    // Finds the filter ramp that the field should drive.
    std::function<const VectorRamp& (AmbienceReverb&)> ramp;
    // The ramp's target once the value is applied. Gains are compared as the linear factors
    // dbToGain gives.
    float expectedTarget;
};

// Each field stays pending until the next process call. That call sets the target on all four
// lanes and starts a 256-sample glide, with one step already taken in the one-sample block.
TEST (AmbienceReverb, PendingEqValuesReachTheirFiltersAndGlide)
{
    const EqCase cases[] = {
        { "pre frequency", [] (AmbienceReverb& r) { r.preEqFrequency = 2500.0f; },
          [] (AmbienceReverb& r) -> const VectorRamp& { return r.preEq.frequencyRamp; }, 2500.0f },
        { "pre Q", [] (AmbienceReverb& r) { r.preEqQ = 2.0f; },
          [] (AmbienceReverb& r) -> const VectorRamp& { return r.preEq.qRamp; }, 2.0f },
        { "pre gain", [] (AmbienceReverb& r) { r.preEqGainDb = 6.0f; },
          [] (AmbienceReverb& r) -> const VectorRamp& { return r.preEq.gainRamp; }, Float4::dbToGain (Float4 (6.0f)).getLane0() },
        { "post frequency", [] (AmbienceReverb& r) { r.postEqFrequency = 3000.0f; },
          [] (AmbienceReverb& r) -> const VectorRamp& { return r.postEq.frequencyRamp; }, 3000.0f },
        { "post Q", [] (AmbienceReverb& r) { r.postEqQ = 0.5f; },
          [] (AmbienceReverb& r) -> const VectorRamp& { return r.postEq.qRamp; }, 0.5f },
        { "post gain", [] (AmbienceReverb& r) { r.postEqGainDb = -4.0f; },
          [] (AmbienceReverb& r) -> const VectorRamp& { return r.postEq.gainRamp; }, Float4::dbToGain (Float4 (-4.0f)).getLane0() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto reverb = makeReverb (Settings {});
        // Peak filters advance all three ramps.
        reverb->preEqType = SmoothedSimdBiquad::peak;
        reverb->postEqType = SmoothedSimdBiquad::peak;
        StereoSignal block (1);
        // One sample is processed first, so the peak types are applied before the value under test
        // is written.
        processStereo (*reverb, block);

        const float before = c.ramp (*reverb).target.getLane0();
        c.write (*reverb);
        EXPECT_EQ (c.ramp (*reverb).target.getLane0(), before) << "written fields wait for the audio thread";

        StereoSignal first (1);
        processStereo (*reverb, first);
        const VectorRamp& ramp = c.ramp (*reverb);
        EXPECT_EQ (ramp.target.getLane0(), c.expectedTarget);
        EXPECT_EQ (ramp.target.getLane3(), c.expectedTarget);
        EXPECT_EQ (ramp.countdown, 255) << "a 256-sample glide, one step taken";

        // 255 more samples finish the glide: countdown 0, and the current value within 0.1% of the
        // target.
        StereoSignal rest (255);
        processStereo (*reverb, rest);
        EXPECT_EQ (ramp.countdown, 0);
        EXPECT_NEAR (ramp.current.getLane0(), c.expectedTarget, 1.0e-3f * std::abs (c.expectedTarget));
    }
}

// Types and the bypass flag are taken up at the next block like the values. A type change starts
// no glide, while the bypass fades over 256 samples, leaving 246 after a 10-sample block.
TEST (AmbienceReverb, EqTypeAndBypassApplyAtTheNextBlock)
{
    auto reverb = makeReverb (Settings {});

    // The pending types start equal to their applied copies: the filters keep their own peak.
    EXPECT_EQ (reverb->preEq.type, SmoothedSimdBiquad::peak);
    EXPECT_EQ (reverb->postEq.type, SmoothedSimdBiquad::peak);

    reverb->preEqType = SmoothedSimdBiquad::highShelf;
    reverb->postEqType = SmoothedSimdBiquad::highPass;
    reverb->postEqBypass = true;
    EXPECT_EQ (reverb->preEq.type, SmoothedSimdBiquad::peak);

    StereoSignal block (10);
    processStereo (*reverb, block);

    EXPECT_EQ (reverb->preEq.type, SmoothedSimdBiquad::highShelf);
    EXPECT_EQ (reverb->postEq.type, SmoothedSimdBiquad::highPass);
    EXPECT_EQ (reverb->preEq.frequencyRamp.countdown, 0) << "a type change does not glide";
    EXPECT_FALSE (reverb->preEq.isBypassed());
    EXPECT_TRUE (reverb->postEq.isBypassed());
    EXPECT_EQ (reverb->postEq.fadeRamp.countdown, 256 - 10) << "the bypass fades over 256 samples";
}

TEST (AmbienceReverb, LowPassTypeSetBeforeTheFirstBlockReachesItsFilter)
{
    // Every type differs from what a fresh filter holds, including low-pass, so a
    // character loaded before any audio still gets its equaliser types.
    auto reverb = makeReverb (Settings {});
    reverb->preEqType = SmoothedSimdBiquad::lowPass;
    reverb->postEqType = SmoothedSimdBiquad::lowPass;

    StereoSignal block (4);
    processStereo (*reverb, block);

    EXPECT_EQ (reverb->preEq.type, SmoothedSimdBiquad::lowPass);
    EXPECT_EQ (reverb->postEq.type, SmoothedSimdBiquad::lowPass);
}

//==============================================================================
struct RoundingCase
{
    // A normalised parameter value, turned into a type by denormalise with the pre-EQ type row.
    float word;
    int expectedType;
};

// The comments' values show the row spans 0 to 4. Ties go to the even type: 2.5 and 1.5 both give
// 2 (peak), 3.5 gives 4 and 0.5 gives 0. Words outside 0 to 1 take the nearest end, and NaN gives
// peak.
TEST (AmbienceReverb, EqTypeWordsRoundHalvesToEven)
{
    const ParameterSpec& typeRow = reverbParameterSpecs[reverbPreEqType];

    const RoundingCase cases[] = {
        { 0.625f, SmoothedSimdBiquad::peak },       // 2.5
        { 0.375f, SmoothedSimdBiquad::peak },       // 1.5
        { 0.875f, SmoothedSimdBiquad::lowPass },    // 3.5
        { 0.125f, SmoothedSimdBiquad::highPass },   // 0.5
        { 0.3f, SmoothedSimdBiquad::lowShelf },     // 1.2
        { 0.7f, SmoothedSimdBiquad::highShelf },    // 2.8
        { 0.0f, SmoothedSimdBiquad::highPass },
        { 1.0f, SmoothedSimdBiquad::lowPass },
        { 1.6f, SmoothedSimdBiquad::lowPass },      // out of range: the nearest type
        { -0.3f, SmoothedSimdBiquad::highPass },
        { std::nanf (""), SmoothedSimdBiquad::peak },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AmbienceReverb::roundEqType (ParameterSpec::denormalise (typeRow, c.word)), c.expectedType)
            << "word " << c.word;
}

//==============================================================================
TEST (AmbienceReverb, SilenceAfterSoundEndsInExactZerosWithoutDenormals)
{
    Settings settings;
    settings.decaySeconds = 0.2f;
    settings.dampingHz = 20.0f;   // the slowest damping pole
    auto reverb = makeReverb (settings);

    // Sound for a while, then silence. The slowest loop loses about 220 dB a second, and
    // from full level a value needs some 760 dB to fall below the smallest normal float.
    StereoSignal signal (samplesFor (5.0));
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < samplesFor (0.25); ++i)
    {
        signal.left[(size_t) i] = noise (random);
        signal.right[(size_t) i] = noise (random);
    }

    // _mm_getcsr reads MXCSR, which holds the SSE rounding and denormal-handling bits; process
    // must leave them exactly as it found them.
    const unsigned int csrBefore = _mm_getcsr();
    processStereo (*reverb, signal);
    EXPECT_EQ (_mm_getcsr(), csrBefore) << "the floating-point mode is restored";

    // Every output sample must be exactly zero or at least FLT_MIN, the smallest normal float;
    // anything in between is a denormal.
    for (size_t i = 0; i < signal.left.size(); ++i)
        for (float x : { signal.left[i], signal.right[i] })
            ASSERT_TRUE (x == 0.0f || std::abs (x) >= FLT_MIN) << "denormal at " << i;

    // At about 220 dB a second, the 760 dB fall takes about 3.5 s. So from 4.5 s, 4.25 s after the
    // noise stops, every sample must be an exact zero.
    for (size_t i = (size_t) samplesFor (4.5); i < signal.left.size(); ++i)
    {
        ASSERT_EQ (signal.left[i], 0.0f) << i;
        ASSERT_EQ (signal.right[i], 0.0f) << i;
    }
}

//==============================================================================
TEST (AmbienceReverb, PreparingAgainAtTheSameRateKeepsTheTail)
{
    Settings settings;
    auto a = makeReverb (settings);
    auto b = makeReverb (settings);

    stereoImpulseResponse (*a, 1000);
    stereoImpulseResponse (*b, 1000);
    // Preparing again at the same rate must keep the lines, so b continues exactly as a does.
    b->prepare (rate);

    StereoSignal restA (samplesFor (0.3)), restB (samplesFor (0.3));
    processStereo (*a, restA);
    processStereo (*b, restB);

    EXPECT_GT (energy (restA.left, 0, (int) restA.left.size()), 1.0e-3);
    // Exact equality: the second prepare must not perturb a single bit.
    EXPECT_EQ (restA.left, restB.left);
    EXPECT_EQ (restA.right, restB.right);
}

TEST (AmbienceReverb, BlockLengthDoesNotChangeTheOutput)
{
    // 300000 samples exceed the input copy's capacity for two channels: the block is split.
    const int length = 300000;
    StereoSignal input (length);
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < length; ++i)
    {
        input.left[(size_t) i] = noise (random);
        input.right[(size_t) i] = noise (random);
    }

    auto whole = makeReverb (Settings {});
    auto pieces = makeReverb (Settings {});
    StereoSignal a = input, b = input;
    processStereo (*whole, a, length);
    // 997 is prime, so block boundaries fall at ever different points through the run.
    processStereo (*pieces, b, 997);

    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

/** The paths this processor runs: SSE2 always, AVX where it has AVX2. */
std::vector<AmbienceReverb::Path> runnablePaths()
{
    std::vector<AmbienceReverb::Path> paths { AmbienceReverb::Path::sse2 };
    // AVX is added only when the processor reports AVX2, so selectPath cannot fail for a listed
    // path.
    if (AmbienceReverb::supportsAvx())
        paths.push_back (AmbienceReverb::Path::avx);
    return paths;
}

// Gives the name shown in trace messages.
const char* nameOf (AmbienceReverb::Path path) { return path == AmbienceReverb::Path::avx ? "avx" : "sse2"; }

/** The first index whose bits differ (sizes differing: 0), or -1: also tells -0 from +0. */
long firstDifferentBits (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 0;

    // memcmp compares bit patterns, so -0 and +0 differ and a NaN equals itself, unlike ==.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return (long) i;

    return -1;
}

struct RunCase
{
    float sampleRate;
    int numChannels;
    int room;
    // Samples per process call; the last call takes whatever is left.
    int blockLength;
};

/** Noise with silent stretches through the reverb in blocks of blockLength, while settings
    change at five points: smoother ramps (the sample-by-sample path), equaliser glides, a
    type change and a bypass, pre-delay crossfades (to a delay and to none), the fastest
    modulation and, last, a room switch. */
std::vector<std::vector<float>> runChangingSettings (AmbienceReverb& reverb, const RunCase& c, int length)
{
    std::vector<std::vector<float>> channels ((size_t) c.numChannels, std::vector<float> ((size_t) length));
    std::mt19937 random (21);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    // Channels are filled in order from one seeded generator. In the second, fourth and sixth
    // sixths of the run, samples with i % 3000 above 2000 stay silent, which is 999 of every 3000.
    for (auto& channel : channels)
        for (int i = 0; i < length; ++i)
            channel[(size_t) i] = (6 * i / length) % 2 == 1 && i % 3000 > 2000 ? 0.0f : noise (random);

    int changesMade = 0;

    // Changes happen only at block starts. Change k applies at the first block whose offset
    // reaches (k + 1) / 6 of the length, so the moment depends on blockLength. Each pair of runs
    // compared here shares one RunCase.
    for (int offset = 0; offset < length; offset += c.blockLength)
    {
        // A loop rather than an if, so a block longer than a sixth of the run would apply every
        // change point it passes.
        for (; changesMade < 5 && offset >= (changesMade + 1) * length / 6; ++changesMade)
        {
            switch (changesMade)
            {
                case 0:
                    reverb.setSpreadTarget (0.4f);
                    reverb.setDecaySecondsTarget (2.0f);
                    reverb.postEqFrequency = 3000.0f;
                    break;
                case 1:
                    reverb.setModDepthTarget (1.0f);
                    reverb.setDampingHzTarget (5000.0f);
                    reverb.setEarlyLateMixTarget (0.8f);
                    reverb.preEqGainDb = -6.0f;
                    break;
                case 2:
                    reverb.setPreDelayMsTarget (40.0f);
                    reverb.setModRateHzTarget (20.0f);
                    reverb.setDiffusionTarget (0.2f);
                    reverb.postEqType = SmoothedSimdBiquad::highPass;
                    break;
                case 3:
                    reverb.setPreDelayMsTarget (0.0f);
                    reverb.preEqBypass = true;
                    reverb.postEqQ = 2.0f;
                    break;
                default:
                    // Moves to the next room, wrapping from 2 to 0, so each case ends with a room
                    // switch.
                    reverb.roomSize = (c.room + 1) % 3;
                    break;
            }
        }

        // Each channel's pointer moves to this block's offset.
        std::vector<float*> pointers;
        for (auto& channel : channels)
            pointers.push_back (channel.data() + offset);

        reverb.process (pointers.data(), std::min (c.blockLength, length - offset), c.numChannels);
    }

    return channels;
}

TEST (AmbienceReverb, SubBlocksMatchTheSampleBySampleChainOnEveryPath)
{
    // The reference runs every sample through the whole chain; ring wraps in every line,
    // odd block lengths, stereo and mono.
    for (auto path : runnablePaths())
        for (int numChannels : { 2, 1 })
            for (int room = 0; room < 3; ++room)
            {
                // Room 1 uses 701-sample blocks and the other rooms 333.
                const RunCase c { rate, numChannels, room, room == 1 ? 701 : 333 };
                SCOPED_TRACE (testing::Message() << nameOf (path) << ", " << numChannels << " channels, room " << room);
                Settings settings;
                settings.roomSize = room;
                settings.preDelayMs = 12.0f;

                auto reference = makeReverb (settings);
                // The reference runs with block processing off, sending each sample through the
                // whole chain.
                reference->blockProcessing = false;
                auto blocks = makeReverb (settings);
                // Must succeed, since runnablePaths lists AVX only where it is supported.
                ASSERT_TRUE (blocks->selectPath (path));

                const int length = samplesFor (1.2);
                const auto expected = runChangingSettings (*reference, c, length);
                const auto actual = runChangingSettings (*blocks, c, length);

                for (size_t ch = 0; ch < expected.size(); ++ch)
                    EXPECT_EQ (firstDifferentBits (expected[ch], actual[ch]), -1) << "channel " << ch;
            }
}

// Twelve cases vary the rate, the channel count (1, 2, 4 and 6), the room and the block length
// from 1 to 4099. Every output bit must match between the paths.
TEST (AmbienceReverb, AvxPathGivesTheSse2PathsBits)
{
    if (! AmbienceReverb::supportsAvx())
        GTEST_SKIP() << "this processor has no AVX2";

    // At 1 kHz and 3 kHz the lines are shorter than a sub-block: their reads reach frames
    // written in the same sub-block.
    const RunCase cases[] = {
        { 44100.0f, 2, 0, 4099 }, { 44100.0f, 2, 1, 1 },   { 44100.0f, 2, 2, 37 },
        { 44100.0f, 1, 0, 513 },  { 44100.0f, 1, 2, 256 },  { 44100.0f, 4, 0, 701 },
        { 44100.0f, 6, 1, 999 },  { 96000.0f, 2, 2, 2048 }, { 3000.0f, 2, 0, 300 },
        { 3000.0f, 1, 1, 77 },    { 1000.0f, 2, 2, 257 },   { 1000.0f, 2, 0, 64 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << c.numChannels << " channels, room "
                                         << c.room << ", blocks of " << c.blockLength);
        Settings settings;
        settings.roomSize = c.room;
        settings.preDelayMs = 7.0f;

        auto sse2 = makeReverb (settings, c.sampleRate);
        auto avx = makeReverb (settings, c.sampleRate);
        ASSERT_TRUE (sse2->selectPath (AmbienceReverb::Path::sse2));
        ASSERT_TRUE (avx->selectPath (AmbienceReverb::Path::avx));

        // At least 6000 samples, because 1.2 s is only 1200 samples at 1 kHz and 3600 at 3 kHz.
        const int length = std::max (6000, (int) (1.2f * c.sampleRate));
        const auto expected = runChangingSettings (*sse2, c, length);
        const auto actual = runChangingSettings (*avx, c, length);

        for (size_t ch = 0; ch < expected.size(); ++ch)
            EXPECT_EQ (firstDifferentBits (expected[ch], actual[ch]), -1) << "channel " << ch;
    }
}

TEST (AmbienceReverb, PathSelectionFollowsTheProcessor)
{
    auto reverb = makeReverb (Settings {});
    const bool avx = AmbienceReverb::supportsAvx();

    // By default the reverb takes AVX wherever it is supported.
    EXPECT_EQ (reverb->currentPath(), avx ? AmbienceReverb::Path::avx : AmbienceReverb::Path::sse2);
    EXPECT_TRUE (reverb->selectPath (AmbienceReverb::Path::sse2));
    // Asking for AVX returns whether it is supported. Without it, the path stays the SSE2 chosen
    // on the line above.
    EXPECT_EQ (reverb->selectPath (AmbienceReverb::Path::avx), avx);
    EXPECT_EQ (reverb->currentPath(), avx ? AmbienceReverb::Path::avx : AmbienceReverb::Path::sse2);

    // A later prepare keeps a path chosen here.
    reverb->selectPath (AmbienceReverb::Path::sse2);
    // A prepare at a new rate keeps the explicit SSE2 choice even where AVX exists.
    reverb->prepare (48000.0f);
    EXPECT_EQ (reverb->currentPath(), AmbienceReverb::Path::sse2);
}

TEST (AmbienceReverb, DiffuserTwoSamplesAtATimeMatchesOneAtATime)
{
    if (! AmbienceReverb::supportsAvx())
        GTEST_SKIP() << "this processor has no AVX2";

    // A short ring wraps inside every call. A lane one frame behind the write (delay 1)
    // would read the first sample's own write: those lines go one sample at a time. A
    // lane with delay 0 reads its own input.
    const Float4 delays[] = { Float4 (2.0f, 0.0f, 3.5f, 9.25f), Float4 (1.0f, 2.5f, 0.0f, 5.75f), Float4 (1.5f, 7.0f, 2.0f, 4.0f) };

    for (const Float4& delay : delays)
    {
        SCOPED_TRACE (testing::Message() << delay.lane (0) << " " << delay.lane (1) << " " << delay.lane (2) << " " << delay.lane (3));
        ReverbAllPass one, two;
        std::mt19937 random (9);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

        for (auto* diffuser : { &one, &two })
        {
            // Both diffusers get the same 13-frame ring, delays and feedback, so any difference
            // comes from the two process methods.
            diffuser->line.resize (13);
            diffuser->line.setDelay (delay);
            diffuser->line.feedback = Float4 (-0.6f, 0.7f, 0.5f, -0.707f);
        }

        for (int call = 0; call < 40; ++call)
        {
            // Each call holds 1 to 7 frames, call % 7 + 1, so calls cross the ring's end at
            // varying points.
            std::vector<Float4> a ((size_t) (call % 7 + 1));
            for (auto& x : a)
                x = Float4 (noise (random), noise (random), noise (random), noise (random));
            std::vector<Float4> b = a;

            one.processLanes (a.data(), (int) a.size());
            two.processLanesAvx (b.data(), (int) b.size());

            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_EQ (std::memcmp (&a[i], &b[i], sizeof (Float4)), 0) << "call " << call << ", sample " << i;
        }

        // The state must also match after all 40 calls: ring, write index, previous read and last
        // output. Otherwise later calls would diverge.
        EXPECT_EQ (std::memcmp (one.line.ring, two.line.ring, 13 * sizeof (Float4)), 0);
        EXPECT_EQ (one.line.writeIndex, two.line.writeIndex);
        EXPECT_EQ (std::memcmp (&one.line.previousRead, &two.line.previousRead, sizeof (Float4)), 0);
        EXPECT_EQ (std::memcmp (&one.lastOutput, &two.lastOutput, sizeof (Float4)), 0);
    }
}

// Two combs per side each run four lanes through accumulate. The same combs also run as eight-lane
// pairs through accumulateStereoAvx, and sums and state must match bit for bit.
TEST (AmbienceReverb, CombPairsOnEightLanesMatchAccumulate)
{
    if (! AmbienceReverb::supportsAvx())
        GTEST_SKIP() << "this processor has no AVX2";

    // Short rings wrap inside every call; delays of 1 and 0 read the frames this call writes.
    const Float4 delays[][2] = { { Float4 (2.0f, 3.5f, 6.25f, 9.0f), Float4 (4.0f, 2.75f, 8.0f, 5.5f) },
                                 { Float4 (1.0f, 2.5f, 0.0f, 5.75f), Float4 (3.0f, 1.5f, 7.0f, 2.0f) } };
    constexpr int numCombs = 2, frames = 11;

    for (const auto& delay : delays)
    {
        // Index [0] holds the combs for the four-lane accumulate and [1] holds those for the
        // eight-lane call. Both start identical.
        DampedComb left[2][numCombs], right[2][numCombs];   // [0]: four lanes, [1]: eight
        std::mt19937 random (4);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

        for (int c = 0; c < numCombs; ++c)
            for (int copy = 0; copy < 2; ++copy)
                for (auto* comb : { &left[copy][c], &right[copy][c] })
                {
                    const bool isLeft = comb == &left[copy][c];
                    comb->line.resize (frames);
                    comb->sampleRate = Float4 (1000.0f);
                    // Comb c adds c samples to its side's delay row, so the two combs read at
                    // different points.
                    comb->setDelay (delay[isLeft ? 0 : 1] + Float4 ((float) c));
                    // Feedback is 0.7 on the left and 0.6 on the right, less 0.1 for the second
                    // comb.
                    comb->feedbackGain = Float4 (isLeft ? 0.7f : 0.6f) - Float4 (0.1f * (float) c);
                    comb->dampingCoefficient = Float4 (-0.3f);
                    comb->dampingGain = Float4 (0.7f);
                }

        for (int call = 0; call < 30; ++call)
        {
            // Each call holds 1 to 6 frames, call % 6 + 1, which the six rows of in8 and sum8
            // cover.
            const int n = call % 6 + 1;
            std::vector<Float4> inL ((size_t) n), inR ((size_t) n), sumL ((size_t) n), sumR ((size_t) n);
            // Eight-lane rows aligned to 32 bytes for AVX loads.
            alignas (32) float in8[6][8], sum8[6][8];

            for (int i = 0; i < n; ++i)
            {
                inL[(size_t) i] = Float4 (noise (random));
                inR[(size_t) i] = Float4 (noise (random));
                // An input holds one value in all four lanes. The eight-lane row puts left in
                // lanes 0 to 3 and right in lanes 4 to 7.
                std::fill (in8[i], in8[i] + 4, inL[(size_t) i].lane (0));
                std::fill (in8[i] + 4, in8[i] + 8, inR[(size_t) i].lane (0));
            }

            // The weight alternates sign across lanes, so the sums differ per lane.
            const Float4 weight (0.1f, -0.1f, 0.1f, -0.1f);
            for (int c = 0; c < numCombs; ++c)
            {
                left[0][c].accumulate (inL.data(), sumL.data(), weight, n);
                right[0][c].accumulate (inR.data(), sumR.data(), weight, n);
            }

            DampedComb::accumulateStereoAvx (left[1], right[1], numCombs, in8, sum8, weight, n);

            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (std::memcmp (&sumL[(size_t) i], sum8[i], sizeof (Float4)), 0) << "call " << call << ", sample " << i;
                ASSERT_EQ (std::memcmp (&sumR[(size_t) i], sum8[i] + 4, sizeof (Float4)), 0) << "call " << call << ", sample " << i;
            }
        }

        for (int c = 0; c < numCombs; ++c)
            for (auto* pair : { left, right })
            {
                // Compares each comb's state after all 30 calls: ring, write index, read position
                // and damping state.
                EXPECT_EQ (std::memcmp (pair[0][c].line.ring, pair[1][c].line.ring, frames * sizeof (Float4)), 0);
                EXPECT_EQ (pair[0][c].line.writeIndex, pair[1][c].line.writeIndex);
                EXPECT_EQ (std::memcmp (&pair[0][c].line.readPosition, &pair[1][c].line.readPosition, sizeof (Float4)), 0);
                EXPECT_EQ (std::memcmp (&pair[0][c].dampingState, &pair[1][c].dampingState, sizeof (Float4)), 0);
            }
    }
}

// Ten host rates from 8 to 384 kHz, each with all three rooms, the longest pre-delay and full
// modulation depth. The output must stay finite and still carry energy in its second half.
TEST (AmbienceReverb, EveryHostRateAndRoomRunsWithinItsLines)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (float sr : { 8000.0f, 11025.0f, 22050.0f, 32000.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 384000.0f })
        for (int room = 0; room < 3; ++room)
        {
            SCOPED_TRACE (testing::Message() << sr << " Hz, room " << room);
            Settings settings;
            settings.roomSize = room;
            settings.preDelayMs = 300.0f;     // the longest pre-delay
            settings.modDepth = 1.0f;          // the widest modulated tap
            settings.modRateHz = 1.0f;
            settings.dampingHz = 20000.0f;     // above Nyquist at the lowest rates
            auto reverb = makeReverb (settings, sr);
            ASSERT_TRUE (reverb->isPrepared());

            reverb->preEqFrequency = 20000.0f;   // also above Nyquist there
            reverb->preEqType = SmoothedSimdBiquad::lowPass;

            StereoSignal signal (samplesFor (0.35, sr));
            // Noise only in the first eighth, so the second half holds nothing but tail.
            for (size_t i = 0; i < signal.left.size() / 8; ++i)
                signal.left[i] = signal.right[i] = noise (random);

            // Processes in 333-sample blocks.
            processStereo (*reverb, signal, 333);

            for (size_t i = 0; i < signal.left.size(); ++i)
                ASSERT_TRUE (std::isfinite (signal.left[i]) && std::isfinite (signal.right[i])) << i;
            EXPECT_GT (energy (signal.left, (int) signal.left.size() / 2, (int) signal.left.size()), 0.0);
        }
}

// Every channel gets an impulse, and the first two must carry output. With three channels, the
// third must come back untouched.
TEST (AmbienceReverb, WiderLayoutsFoldToStereoOrKeepTheirExtraChannels)
{
    for (int numChannels : { 3, 4, 6, 8 })
    {
        SCOPED_TRACE (numChannels);
        auto reverb = makeReverb (Settings {});

        std::vector<std::vector<float>> data ((size_t) numChannels, std::vector<float> (4096));
        std::vector<float*> pointers;
        for (auto& channel : data)
        {
            channel[0] = 1.0f;
            pointers.push_back (channel.data());
        }

        reverb->process (pointers.data(), 4096, numChannels);

        for (const auto& channel : data)
            for (float x : channel)
                ASSERT_TRUE (std::isfinite (x));

        EXPECT_GT (energy (data[0], 0, 4096), 0.0);
        EXPECT_GT (energy (data[1], 0, 4096), 0.0);

        // Three channels have no fold-down: the third passes untouched.
        if (numChannels == 3)
        {
            EXPECT_EQ (data[2][0], 1.0f);
            EXPECT_EQ (energy (data[2], 1, 4096), 0.0);
        }
    }
}

TEST (AmbienceReverb, OutOfRangeSettingsKeepTheOutputFinite)
{
    const float nan = std::nanf ("");
    const float inf = INFINITY;

    // Eight groups of NaN, infinite, negative and out-of-range writes, each on its own fresh
    // reverb. The impulse response must stay finite.
    const std::function<void (AmbienceReverb&)> writes[] = {
        [=] (AmbienceReverb& r) { r.setPreDelayMsTarget (nan); r.setDecaySecondsTarget (nan); r.setDampingHzTarget (nan); },
        [=] (AmbienceReverb& r) { r.setSpreadTarget (nan); r.setModRateHzTarget (nan); r.setModDepthTarget (nan); },
        [=] (AmbienceReverb& r) { r.setDiffusionTarget (nan); r.setEarlyLateMixTarget (nan); },
        [=] (AmbienceReverb& r) { r.setPreDelayMsTarget (1.0e6f); r.setDecaySecondsTarget (inf); r.setDampingHzTarget (-5.0f); },
        [=] (AmbienceReverb& r) { r.setSpreadTarget (50.0f); r.setModRateHzTarget (-3.0f); r.setModDepthTarget (1.0e4f); },
        [=] (AmbienceReverb& r) { r.preEqFrequency = nan; r.preEqQ = 0.0f; r.preEqGainDb = inf; },
        [=] (AmbienceReverb& r) { r.postEqFrequency = -100.0f; r.postEqQ = nan; r.postEqGainDb = nan; },
        [=] (AmbienceReverb& r) { r.preEqType = 99; r.postEqType = -1; r.roomSize = 7; },
    };

    for (size_t w = 0; w < std::size (writes); ++w)
    {
        SCOPED_TRACE (w);
        auto reverb = makeReverb (Settings {});
        writes[w] (*reverb);

        auto response = stereoImpulseResponse (*reverb, samplesFor (0.5));
        for (size_t i = 0; i < response.left.size(); ++i)
            ASSERT_TRUE (std::isfinite (response.left[i]) && std::isfinite (response.right[i])) << i;
    }
}

TEST (AmbienceReverb, UnpreparedReverbLeavesTheBlockAlone)
{
    // A reverb prepared only at rate 0 and at NaN stays unprepared. Process must then return the
    // samples untouched.
    AmbienceReverb reverb (0.01f, 1.3f, 0.8f, 0.7f, 0.2f);
    reverb.prepare (0.0f);
    reverb.prepare (std::nanf (""));
    EXPECT_FALSE (reverb.isPrepared());

    std::vector<float> left { 0.5f, -0.25f }, right { 1.0f, 0.0f };
    float* channels[2] = { left.data(), right.data() };
    reverb.process (channels, 2, 2);

    EXPECT_EQ (left, (std::vector<float> { 0.5f, -0.25f }));
    EXPECT_EQ (right, (std::vector<float> { 1.0f, 0.0f }));
}

TEST (AmbienceReverb, EveryLineHoldsTheLongestDelayOfEveryRoomSize)
{
    // The lines are sized from the room tables: every delay a room size sets, and the
    // modulated combs' full sweep, must stay inside them at any rate.
    const auto largest = [] (Float4 x) { return std::max (std::max (x.lane (0), x.lane (1)), std::max (x.lane (2), x.lane (3))); };

    for (float sampleRate : { 8000.0f, 44100.0f, 96000.0f, 192000.0f })
    {
        auto reverb = makeReverb (Settings(), sampleRate);
        for (int size = 0; size < numRoomSizes; ++size)
        {
            // Switches to each size in turn and reads its delays straight after.
            reverb->switchRoomSize (size);
            for (int i = 0; i < AmbienceReverb::combsPerChannel; ++i)
                for (const DampedComb* comb : { &reverb->combsLeft[i], &reverb->combsRight[i] })
                    EXPECT_LE (largest (comb->line.delay), (float) (comb->line.size - 2)) << sampleRate << " " << size << " " << i;

            EXPECT_LE (largest (reverb->inputDiffuser.line.delay), (float) (reverb->inputDiffuser.line.size - 2));
            EXPECT_LE (largest (reverb->outputDiffuser.line.delay), (float) (reverb->outputDiffuser.line.size - 2));

            // The loop's tap plus the output tap's swing at full depth.
            const float sweep = 0.015f * sampleRate;
            for (const ModulatedComb* mod : { &reverb->modLeft, &reverb->modRight })
                EXPECT_LE (largest (mod->comb.line.delay) + sweep, (float) (mod->comb.line.size - 2)) << sampleRate << " " << size;
        }
    }
}

} // namespace
} // namespace quelm
