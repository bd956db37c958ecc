/*
 * Tests the cabinet's stereo delay stage, its per-row delay units, the cabinet filters and the
 * resonator. The stage tests feed eight-element frames and check them against hand-written
 * expectations built with `delayed`. The unit tests compare `StereoDelayUnit` with
 * `ReferenceUnit`, a literal two-tap model, and compare its block `process` with its per-sample
 * `tick`, bit for bit. The filter and resonator tests measure steady-state gain with
 * `measureGain`, check exact impulse recirculation, and check that bad parameters keep the output
 * finite and the delays inside their lines.
 */
#include "engine/cabinet/CabinetFilters.h"
#include "engine/cabinet/CabinetResonator.h"
#include "engine/cabinet/StereoDelayStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace quelm
{
namespace
{

// Single-precision pi, used only by `sineAt`, so test inputs and expected values share the same
// rounding.
constexpr float pi = 3.14159265358979f;

// Sample n of a unit-amplitude sine, computed in float; the tests rebuild expectations with this
// same function, so its rounding cancels out.
float sineAt (float frequency, int n, float rate) { return std::sin (2.0f * pi * frequency * (float) n / rate); }

/** A stage as the processor builds it, at the given rate, with every unit on the given times and mixes. */
std::unique_ptr<StereoDelayStage> makeStage (float rate, Float4 times, Float4 mix)
{
    // The calls come in a fixed order: the stage is initialised and its delays applied and reset,
    // then the rate, times and mixes are set, then `refresh` derives per-unit state from them.
    auto stage = std::make_unique<StereoDelayStage>();
    stage->init();
    stage->applyDelays();
    stage->resetDelaySamples();
    stage->sampleRate = Float4 (rate);
    for (int j = 0; j < 4; ++j)
    {
        stage->delayTimes[j] = times;
        stage->mixes[j] = mix;
    }
    stage->refresh();
    for (int j = 0; j < 4; ++j)
        stage->delaySamples[j] = (times + Float4 (2.7e-5f)) * Float4 (rate);
    stage->applyDelays();   // no crossfade: start on the new delays
    return stage;
}

/** Engine-like frames: element e, lane L carries its own sine. */
std::vector<Float4> makeFrames (int n)
{
    // Eight Float4 per sample at index 8i + e. Row j owns elements 2j (left) and 2j + 1 (right).
    // All 32 element and lane pairs get different frequencies (lane 0 runs 100–359 Hz, lane 1
    // 300–657 Hz, lane 2 900–977 Hz, lane 3 1700–1749 Hz), so a misrouted channel shows as a
    // mismatch.
    std::vector<Float4> frames ((std::size_t) n * 8);
    for (int i = 0; i < n; ++i)
        for (int e = 0; e < 8; ++e)
            frames[(std::size_t) (8 * i + e)] = Float4 (sineAt (100.0f + 37.0f * (float) e, i, 44100.0f),
                                                        sineAt (300.0f + 51.0f * (float) e, i, 44100.0f),
                                                        sineAt (900.0f + 11.0f * (float) e, i, 44100.0f),
                                                        sineAt (1700.0f + 7.0f * (float) e, i, 44100.0f));
    return frames;
}

/** (1 - f) x[n - D] + f x[n - D - 1], D = floor (d). */
float delayed (const std::vector<Float4>& frames, int n, int element, int lane, float d)
{
    // Splits d into whole frames D and fraction f; frames before the start read as 0, like a
    // silent ring. For d = 1.1907 this gives 0.8093 x[n-1] + 0.1907 x[n-2].
    const int whole = (int) d;
    const float f = d - (float) whole;
    const auto at = [&] (int i) { return i < 0 ? 0.0f : frames[(std::size_t) (8 * i + element)].lane (lane); };
    return (1.0f - f) * at (n - whole) + f * at (n - whole - 1);
}

//==============================================================================
TEST (StereoDelayStage, PassthroughCabinetAddsOnlyTheMinimumDelay)
{
    // Delay 0 s, mix 1: the delayed channel of each row lags by 2.7e-5 s, the other passes untouched.
    constexpr int n = 600;
    // Zero delay times with mix 1: each row's output should be just its input with the delayed
    // channel held back by the minimum delay.
    auto stage = makeStage (44100.0f, Float4(), Float4 (1.0f));
    const auto input = makeFrames (n);
    auto frames = input;
    stage->process (frames.data(), n);

    const float d = 2.7e-5f * 44100.0f;   // about 1.19 samples
    for (int i = 0; i < n; ++i)
        for (int row = 0; row < 4; ++row)
        {
            // Even rows delay the left element (2·row) and odd rows the right (2·row + 1); for
            // example row 1 delays element 3 and passes element 2.
            const int delayedElement = row % 2 == 0 ? 2 * row : 2 * row + 1;
            const int otherElement = row % 2 == 0 ? 2 * row + 1 : 2 * row;
            for (int lane = 0; lane < 4; ++lane)
            {
                // The 1e-6 tolerance covers float rounding in the interpolation. The undelayed
                // channel, with mix 1, must match its input exactly, hence ASSERT_EQ below.
                ASSERT_NEAR (frames[(std::size_t) (8 * i + delayedElement)].lane (lane),
                             delayed (input, i, delayedElement, lane, d), 1e-6)
                    << "sample " << i << " row " << row;
                ASSERT_EQ (frames[(std::size_t) (8 * i + otherElement)].lane (lane),
                           input[(std::size_t) (8 * i + otherElement)].lane (lane));
            }
        }
}

// With mix 0 the roles swap: the channel that was undelayed takes the other channel's input, and
// the delayed channel goes to the opposite side.
TEST (StereoDelayStage, MixZeroMovesTheDelayedChannelAcross)
{
    constexpr int n = 200;
    auto stage = makeStage (48000.0f, Float4 (0.001f), Float4());
    const auto input = makeFrames (n);
    auto frames = input;
    stage->process (frames.data(), n);

    // 1.027 ms at 48 kHz gives 49.296 frames, so each expected value is 0.704 x[n-49] + 0.296
    // x[n-50].
    const float d = (0.001f + 2.7e-5f) * 48000.0f;
    for (int i = 0; i < n; ++i)
        for (int lane = 0; lane < 4; ++lane)
        {
            // Row 0 delays left: left takes right, right takes the delayed left.
            EXPECT_EQ (frames[(std::size_t) (8 * i)].lane (lane), input[(std::size_t) (8 * i + 1)].lane (lane));
            EXPECT_NEAR (frames[(std::size_t) (8 * i + 1)].lane (lane), delayed (input, i, 0, lane, d), 1e-6);
            // Row 1 delays right: left takes the delayed right, right takes left.
            EXPECT_NEAR (frames[(std::size_t) (8 * i + 2)].lane (lane), delayed (input, i, 3, lane, d), 1e-6);
            EXPECT_EQ (frames[(std::size_t) (8 * i + 3)].lane (lane), input[(std::size_t) (8 * i + 2)].lane (lane));
        }
}

TEST (StereoDelayStage, ADelayChangeCrossfadesWithoutAClick)
{
    // A 1 kHz sine in every band, the delay jumping from 0.2 ms to 3.1 ms (half a period apart):
    // a hard switch would jump by about twice the amplitude.
    constexpr int n = 12000, change = 2000;
    // A 1 kHz sine at 48 kHz has a largest sample-to-sample step of about 2π·1000/48000 ≈ 0.131;
    // the output is held to that.
    constexpr float rate = 48000.0f;
    auto stage = makeStage (rate, Float4 (0.0002f), Float4 (1.0f));

    // Every element and lane carries the same sine, so only the crossfade, not routing, can change
    // how large the steps are.
    std::vector<Float4> frames ((std::size_t) n * 8);
    float largestInputStep = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float x = sineAt (1000.0f, i, rate);
        for (int e = 0; e < 8; ++e)
            frames[(std::size_t) (8 * i + e)] = Float4 (x);
        if (i > 0)
            largestInputStep = std::max (largestInputStep, std::fabs (x - sineAt (1000.0f, i - 1, rate)));
    }

    // The first block ends exactly where the delay changes, so the refresh lands between two
    // process calls.
    stage->process (frames.data(), change);
    for (auto& t : stage->delayTimes)
        t = Float4 (0.0031f);
    // Changing `delayTimes` and then calling `refresh` starts the switch to the new delay; the
    // step check below shows it is faded, not cut.
    stage->refresh();
    stage->process (frames.data() + 8 * change, n - change);

    float largestOutputStep = 0.0f;
    // Starts 100 frames before the change and checks elements 0, 3, 4 and 7, the delayed channel
    // of rows 0 to 3.
    for (int i = change - 100; i < n; ++i)
        for (int e : { 0, 3, 4, 7 })
            largestOutputStep = std::max (largestOutputStep, std::fabs (frames[(std::size_t) (8 * i + e)].lane (0)
                                                                        - frames[(std::size_t) (8 * (i - 1) + e)].lane (0)));
    EXPECT_LE (largestOutputStep, largestInputStep * 1.001f);

    // After the fade the new delay alone is heard.
    const float d = (0.0031f + 2.7e-5f) * rate;
    // The last frame comes long after a 4096-frame fade that starts at frame 2000. Here d = 3.127
    // ms × 48000 = 150.096, so D = 150 and f ≈ 0.096.
    const int i = n - 1;
    EXPECT_NEAR (frames[(std::size_t) (8 * i)].lane (0),
                 (1.0f - (d - std::floor (d))) * sineAt (1000.0f, i - (int) d, rate)
                     + (d - std::floor (d)) * sineAt (1000.0f, i - (int) d - 1, rate),
                 1e-4);
}

/** The unit's tick written out literally on a second line: two reads through setDelay. */
struct ReferenceUnit
{
    // The model reaches into the line's ring, write index and size directly; `read` points the
    // line at one tap and reads it.
    SimdDelayLine line;
    Float4 tapDelay[2], tapGain[2];
    // `activeTap` is the tap being faded in or held; `fadeCountdown` is the number of frames left
    // of a 4096-frame fade.
    int activeTap = 0, fadeCountdown = 0;
    bool passThrough = false;

    // Each read sets the line's delay first, so the two taps can share one line and one write
    // position.
    Float4 read (Float4 d)
    {
        line.setDelay (d);
        return line.readInterpolated();
    }

    Float4 tick (Float4 in)
    {
        Float4 out;
        // The countdown is decremented before the gains are set. On the first faded frame, 4095,
        // the outgoing tap gets 4095/4096 and the active tap 1/4096; at 0 the active tap reaches
        // gain 1.
        if (fadeCountdown > 0)
        {
            --fadeCountdown;
            const Float4 f = Float4 ((float) fadeCountdown) * Float4 (1.0f / 4096.0f);
            tapGain[1 - activeTap] = f;
            tapGain[activeTap] = Float4 (1.0f) - f;
            // Tap 0's product is held in its own statement before tap 1's is added, fixing the
            // order of the float sum that is compared bit for bit.
            const Float4 a = tapGain[0] * read (tapDelay[0]);
            out = a + tapGain[1] * read (tapDelay[1]);
        }
        else if (passThrough)
        {
            // Pass-through is used only outside a fade; the input is scaled by both gains, so
            // after a finished fade (gains 1 and 0) the output is the input.
            out = tapGain[1] * in + tapGain[0] * in;
        }
        else
        {
            // Outside a fade both taps are read and summed, even when one tap's gain is 0.
            const Float4 a = tapGain[0] * read (tapDelay[0]);
            out = a + tapGain[1] * read (tapDelay[1]);
        }
        // The input is stored only after both reads, and the write index wraps at the line size.
        line.ring[line.writeIndex] = in;
        if (++line.writeIndex >= line.size)
            line.writeIndex = 0;
        return out;
    }
};

TEST (StereoDelayUnit, MatchesTheLiteralTwoTapReadThroughDelayChanges)
{
    // Fractional, whole, sub-one-frame and zero delays, changes with and without a fade, a
    // clear, and delays written straight into the fields.
    StereoDelayUnit unit;
    // Both lines hold 300 frames, so the 299-frame delay at step 500 reads the oldest frame.
    ReferenceUnit reference;
    unit.resize (300);
    reference.line.resize (300);

    struct Step
    {
        int at;
        int kind;   // 0 immediate, 1 crossfade, 2 clear, 3 field write on tap 0
        Float4 delay;
    };
    const Step steps[] = { { 0, 0, Float4 (3.25f, 7.0f, 12.5f, 1.0f) },  { 500, 1, Float4 (40.75f, 2.0f, 0.5f, 299.0f) },
                           { 2000, 1, Float4 (5.0f, 5.5f, 6.0f, 6.5f) }, { 2100, 1, Float4 (0.25f, 1.75f, 100.0f, 3.0f) },
                           { 7000, 2, Float4() },                        { 7400, 3, Float4 (9.5f, 10.0f, 11.0f, 0.0f) },
                           { 7900, 1, Float4() },                        { 12500, 0, Float4 (2.5f) } };

    std::size_t next = 0;
    for (int i = 0; i < 13000; ++i)
    {
        if (next < std::size (steps) && steps[next].at == i)
        {
            const auto& s = steps[next++];
            if (s.kind == 0)
            {
                unit.setDelayImmediately (s.delay);
                reference.passThrough = simdIsZero (s.delay);
                reference.tapDelay[0] = reference.tapDelay[1] = s.delay;
                reference.tapGain[reference.activeTap] = Float4 (1.0f);
                reference.tapGain[1 - reference.activeTap] = Float4();
            }
            else if (s.kind == 1)
            {
                // Crossfade: the taps swap roles, the new delay goes on the newly active tap at
                // gain 0, and a 4096-frame countdown starts.
                unit.crossfadeToDelay (s.delay);
                reference.passThrough = simdIsZero (s.delay);
                reference.activeTap = 1 - reference.activeTap;
                reference.tapDelay[reference.activeTap] = s.delay;
                reference.tapGain[reference.activeTap] = Float4();
                reference.fadeCountdown = 4096;
            }
            else if (s.kind == 2)
            {
                unit.clear();
                // A clear is modelled as a fresh 300-frame line; taps, gains and countdown are
                // left as they are.
                reference.line.resize (300);
            }
            else
            {
                // A direct field write changes tap 0's delay with no fade and no `passThrough`
                // update.
                unit.tapDelay[0] = s.delay;
                reference.tapDelay[0] = s.delay;
            }
        }

        // The lanes carry two sines, a ramp of 17 steps from -8 to 8, and a pulse of 1 every fifth
        // frame over -0.25.
        const Float4 x (std::sin (0.05f * (float) i), std::cos (0.031f * (float) i), (float) (i % 17) - 8.0f,
                        i % 5 == 0 ? 1.0f : -0.25f);
        const Float4 a = unit.tick (x);
        const Float4 b = reference.tick (x);
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_EQ (a.lane (lane), b.lane (lane)) << "sample " << i << " lane " << lane;
    }
}

TEST (StereoDelayUnit, ABlockRunGivesWhatTickGives)
{
    // One unit ticked sample by sample, one run in blocks, through the same changes: fades
    // (also cut short by another), zero and sub-frame delays, delays past the line, gains
    // written straight into the fields, a clear. The line is short, so reads and writes wrap
    // around it often, inside blocks and at their edges.
    constexpr int lineFrames = 97;
    // Both units get a 97-frame line. Block lengths of 96, 97, 98, 200 and 1000 therefore end just
    // before, at, just after and well past one full turn of the ring.
    StereoDelayUnit ticked, run;
    ticked.resize (lineFrames);
    run.resize (lineFrames);

    struct Step
    {
        int block;
        int kind;   // 0 immediate, 1 crossfade, 2 clear, 3 delay written on tap 0, 4 gains written, 5 countdown written
        Float4 value;
    };
    // The values include delays beyond the line (1e9, 96 on a 97-frame line), a negative delay, a
    // NaN, a fade started one block after another, and a negative countdown, so both code paths
    // must handle them the same way.
    const Step steps[] = { { 0, 0, Float4 (3.25f, 7.0f, 12.5f, 1.0f) },   { 3, 1, Float4 (40.75f, 2.0f, 0.5f, 96.0f) },
                           { 9, 1, Float4 (5.0f, 0.25f, 6.0f, 6.5f) },   { 10, 1, Float4 (1e9f, -3.0f, 2.5f, NAN) },
                           { 40, 2, Float4() },                           { 41, 3, Float4 (9.5f, 0.0f, 11.0f, 60.0f) },
                           { 44, 1, Float4() },                           { 80, 4, Float4 (0.25f, 0.5f, 0.0f, 1.0f) },
                           { 83, 0, Float4 (2.5f, 0.75f, 95.5f, 30.0f) }, { 84, 5, Float4 (-2.0f) },
                           { 86, 4, Float4 (0.3f) },                      { 89, 1, Float4 (1.0f, 1.0f, 1.5f, 1.0f) } };
    const int blockLengths[] = { 1, 5, 64, 200, 3, 96, 97, 98, 150, 2, 1000 };

    std::size_t next = 0;
    int sample = 0;
    std::vector<Float4> in, expected, got;
    for (int block = 0; block < 100; ++block)
    {
        // Each step is applied identically to both units before the block that shares its index is
        // run.
        for (; next < std::size (steps) && steps[next].block == block; ++next)
            for (auto* unit : { &ticked, &run })
            {
                const Step& s = steps[next];
                if (s.kind == 0)
                    unit->setDelayImmediately (s.value);
                else if (s.kind == 1)
                    unit->crossfadeToDelay (s.value);
                else if (s.kind == 2)
                    unit->clear();
                else if (s.kind == 3)
                    unit->tapDelay[0] = s.value;
                else if (s.kind == 4)
                    unit->tapGain[0] = unit->tapGain[1] = s.value;
                else
                    unit->fadeCountdown = (int) s.value.lane (0);
            }

        const int n = blockLengths[block % std::size (blockLengths)];
        // Only every third Float4 is written; `process` is given a stride of 3, so it must step
        // over the two in between.
        in.resize ((std::size_t) n * 3);   // every third frame is the unit's input
        expected.resize ((std::size_t) n);
        got.resize ((std::size_t) n);
        for (int i = 0; i < n; ++i, ++sample)
        {
            // Lane 2 turns infinite in stretches, and always over the last samples of a fade and
            // while the countdown is negative: a tap with gain 0 adds 0 × inf (a NaN) when it is
            // read, so the tap that tick skips must be skipped here too.
            const bool infinite = (sample / 300) % 2 == 1 || ticked.fadeCountdown < 0
                               || (ticked.fadeCountdown > 0 && ticked.fadeCountdown < 250);
            in[(std::size_t) (3 * i)] = Float4 (std::sin (0.05f * (float) sample), std::cos (0.031f * (float) sample),
                                                infinite ? INFINITY : (float) (sample % 17) - 8.0f,
                                                sample % 5 == 0 ? 1.0f : -0.25f);
            // The ticked unit's countdown is read before its tick to pick the infinite stretches,
            // so both units see the same input.
            expected[(std::size_t) i] = ticked.tick (in[(std::size_t) (3 * i)]);
        }
        run.process (in.data(), 3, got.data(), n);

        for (int i = 0; i < n; ++i)
            ASSERT_EQ (std::memcmp (&got[(std::size_t) i], &expected[(std::size_t) i], sizeof (Float4)), 0)
                << "block " << block << ", sample " << i;
        // Internal state must also match after every block, so a block boundary in the middle of a
        // fade leaves nothing out of step.
        ASSERT_EQ (run.fadeCountdown, ticked.fadeCountdown) << "block " << block;
        ASSERT_EQ (run.line.writeIndex, ticked.line.writeIndex) << "block " << block;
        for (int t = 0; t < 2; ++t)
            ASSERT_EQ (std::memcmp (&run.tapGain[t], &ticked.tapGain[t], sizeof (Float4)), 0) << "block " << block;
    }
}

TEST (StereoDelayStage, ProcessGivesTheUnitsTicksMixedIntoTheRows)
{
    // The stage against its definition written out per sample, across refreshes, mix changes
    // and block lengths that cut through the stage's own stretches.
    auto stage = makeStage (48000.0f, Float4 (0.001f, 0.0f, 0.0021f, 0.0003f), Float4 (0.8f, 1.0f, 0.0f, 0.3f));
    // A second, identical stage whose units are ticked one sample at a time and mixed by hand
    // below.
    auto reference = makeStage (48000.0f, Float4 (0.001f, 0.0f, 0.0021f, 0.0003f), Float4 (0.8f, 1.0f, 0.0f, 0.3f));

    const auto input = makeFrames (4000);
    auto frames = input;
    const int blockLengths[] = { 1, 63, 64, 65, 500, 7, 1300, 2000 };
    int start = 0;
    for (int block = 0; start < 4000; ++block)
    {
        // Blocks 3 and 5 change all four rows' delay times and refresh, starting fades that run
        // across the following block edges.
        if (block == 3 || block == 5)
            for (auto* s : { stage.get(), reference.get() })
            {
                for (int j = 0; j < 4; ++j)
                    s->delayTimes[j] = Float4 (0.0004f * (float) (j + block), 0.002f, 0.0f, 0.01f);
                s->refresh();
            }
        // Row 2's mix changes without a refresh; both stages must pick it up the same way.
        if (block == 4)
            for (auto* s : { stage.get(), reference.get() })
                s->mixes[2] = Float4 (0.5f, 0.25f, 1.0f, 0.0f);

        // The block length is clamped to the frames that remain, so the last block is shorter.
        const int n = std::min (blockLengths[block % std::size (blockLengths)], 4000 - start);
        stage->process (frames.data() + 8 * start, n);

        for (int i = start; i < start + n; ++i)
        {
            const Float4* e = input.data() + 8 * i;
            for (int j = 0; j < 4; ++j)
            {
                // For example, with mix 0.8 on row 0: left = 0.8·delayed + 0.2·right and right =
                // 0.8·right + 0.2·delayed. Odd rows mirror this with the right channel delayed.
                const Float4 m = reference->mixes[j], rest = Float4 (1.0f) - m;
                Float4 left, right;
                if (j % 2 == 0)
                {
                    const Float4 d = reference->units[j].tick (e[2 * j]);
                    left = m * d + rest * e[2 * j + 1];
                    right = m * e[2 * j + 1] + rest * d;
                }
                else
                {
                    const Float4 d = reference->units[j].tick (e[2 * j + 1]);
                    left = m * e[2 * j] + rest * d;
                    right = m * d + rest * e[2 * j];
                }
                ASSERT_EQ (std::memcmp (&frames[(std::size_t) (8 * i + 2 * j)], &left, sizeof left), 0) << "sample " << i << ", row " << j;
                ASSERT_EQ (std::memcmp (&frames[(std::size_t) (8 * i + 2 * j + 1)], &right, sizeof right), 0) << "sample " << i << ", row " << j;
            }
        }
        start += n;
    }
}

TEST (StereoDelayUnit, ARefreshDuringAFadeSwitchesTapsAgain)
{
    StereoDelayUnit unit;
    unit.resize (1000);
    // The fade to 20 makes tap 1 active.
    unit.setDelayImmediately (Float4 (10.0f));
    unit.crossfadeToDelay (Float4 (20.0f));
    EXPECT_EQ (unit.activeTap, 1);
    // 100 ticks leave 3996 frames of the first fade.
    for (int i = 0; i < 100; ++i)
        unit.tick (Float4 (1.0f));

    // A second crossfade in the middle of the fade flips back to tap 0 and restarts the countdown
    // at 4096. After one tick tap 1 is outgoing at 4095/4096, even though it had only faded in to
    // about 100/4096.
    unit.crossfadeToDelay (Float4 (30.0f));
    EXPECT_EQ (unit.activeTap, 0);
    unit.tick (Float4 (1.0f));
    EXPECT_EQ (unit.tapGain[1].lane (0), 4095.0f / 4096.0f);   // the tap that was fading in now fades out
    EXPECT_EQ (unit.tapGain[0].lane (0), 1.0f / 4096.0f);
    EXPECT_EQ (unit.tapDelay[0].lane (0), 30.0f);
    EXPECT_EQ (unit.fadeCountdown, 4095);

    // The 4095 remaining ticks finish the restarted fade, leaving tap 0 alone at gain 1.
    for (int i = 0; i < 4095; ++i)
        unit.tick (Float4 (1.0f));
    EXPECT_EQ (unit.tapGain[0].lane (0), 1.0f);
    EXPECT_EQ (unit.tapGain[1].lane (0), 0.0f);
}

TEST (StereoDelayUnit, AZeroDelayPassesTheInputOnceTheFadeIsOver)
{
    StereoDelayUnit unit;
    unit.resize (100);
    unit.setDelayImmediately (Float4 (5.0f));
    // `passThrough` is set as soon as the zero-delay fade starts, but the 4096 fade ticks still
    // read the taps; only the tick after them returns the input unchanged.
    unit.crossfadeToDelay (Float4());
    EXPECT_TRUE (unit.passThrough);
    for (int i = 0; i < 4096; ++i)
        unit.tick (Float4 ((float) i));
    const Float4 x (0.3f, -0.7f, 0.11f, 1.0f);
    const Float4 y = unit.tick (x);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ (y.lane (lane), x.lane (lane));
}

TEST (StereoDelayUnit, DelaysBeyondTheLineStayInsideIt)
{
    // A bad cabinet record: delays larger than the line, negative or NaN, must not read outside the ring.
    StereoDelayUnit unit;
    unit.resize (64);
    // Lane values: far past the line, negative, NaN, and 63.5, which fits in a 64-frame line.
    unit.setDelayImmediately (Float4 (1e9f, -50.0f, NAN, 63.5f));
    for (int i = 0; i < 500; ++i)
    {
        const Float4 y = unit.tick (Float4 (1.0f));
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_TRUE (std::isfinite (y.lane (lane)));
    }

    // A unit that was never resized has no line, and its tick returns the input lane for lane.
    StereoDelayUnit unsized;   // no line: passes its input through
    EXPECT_EQ (unsized.tick (Float4 (0.25f)).lane (2), 0.25f);
}

//==============================================================================
/** Steady-state gain of a four-lane stage for a sine at f, measured on lane 0. */
template <typename Process>
double measureGain (Process&& process, float frequency, float rate)
{
    // Half a second to settle and half a second measured (24000 frames each at 48 kHz). The peak
    // of |y| for a unit-amplitude input is the gain.
    const int settle = (int) rate / 2, n = (int) rate / 2;
    double peak = 0;
    for (int i = 0; i < settle + n; ++i)
    {
        // The sine is broadcast to all four lanes; the callback picks the lane it measures.
        const float y = process (Float4 (sineAt (frequency, i, rate)));
        if (i >= settle)
            peak = std::max (peak, (double) std::fabs (y));
    }
    return peak;
}

struct FilterCase
{
    float frequency;
    // Expected peak output of a unit-amplitude sine, compared within `tolerance`.
    double expected;   // steady-state gain
    double tolerance;
};

TEST (CabinetFilters, FollowTheirDesigns)
{
    // High-pass 100 Hz Q 1.2, low-pass 12000 Hz Q 1.2: flat between, Q at each corner, steep outside.
    CabinetFilters filters;
    // Only the rate is set; `refresh` builds the coefficients from the frequencies and Qs the
    // filters already hold.
    filters.sampleRate = Float4 (48000.0f);
    filters.refresh();

    // 1000 Hz sits slightly above 1 because both corners' Q of 1.2 lifts the band between them.
    const FilterCase cases[] = {
        { 1000.0f, 1.011, 0.01 }, { 100.0f, 1.2, 0.02 }, { 12000.0f, 1.2, 0.05 },
        { 25.0f, 0.0651, 0.003 },   // two octaves below the high-pass: about -24 dB
    };
    for (const auto& c : cases)
    {
        // Both filters are reset between cases so one tone's state does not carry into the next.
        filters.lowPass.reset();
        filters.highPass.reset();
        const double g = measureGain ([&] (Float4 x) { return filters.process (x).getLane0(); }, c.frequency, 48000.0f);
        EXPECT_NEAR (g, c.expected, c.tolerance) << c.frequency << " Hz";
    }
}

TEST (CabinetFilters, BadRecordValuesStayStable)
{
    CabinetFilters filters;
    filters.sampleRate = Float4 (44100.0f);
    // Each parameter is out of range in a different way: above Nyquist, a Q of zero, a NaN
    // frequency and a negative Q.
    filters.lowPassFrequency = 30000.0f;   // above half the rate
    filters.lowPassQ = 0.0f;
    filters.highPassFrequency = NAN;
    filters.highPassQ = -1.0f;
    filters.refresh();
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE (std::isfinite (filters.process (Float4 (sineAt (440.0f, i, 44100.0f))).getLane0()));
}

//==============================================================================
std::unique_ptr<CabinetResonator> makeResonator (float rate, Float4 frequencies, Float4 gains)
{
    // Lanes 0–1 feed back 0.38 and lanes 2–3 0.57. `line.feedback` is set directly because
    // `prepare` keeps it, as the test at 638 shows.
    auto r = std::make_unique<CabinetResonator>();
    r->frequencies = frequencies;
    r->feedbackSetting = Float4 (0.38f, 0.38f, 0.57f, 0.57f);
    r->line.feedback = r->feedbackSetting;
    r->outputGains = gains;
    r->sampleRate = Float4 (rate);
    r->prepare();
    r->reset();
    return r;
}

TEST (CabinetResonator, RecirculatesTheBandPassTwoPeriodsLater)
{
    // 200 Hz at 48 kHz: a delay of exactly 480 samples, so every read is one stored frame.
    constexpr int d = 480;
    // Only lane 0 has output gain. The 200 Hz period is 240 frames, so a delay of two periods is
    // 480.
    auto r = makeResonator (48000.0f, Float4 (200.0f, 200.0f, 800.0f, 800.0f), Float4 (1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ (r->delaySamples.lane (0), 480.0f);

    SimdBiquad reference;
    // The reference band-pass uses the same rate, frequencies and Q 2.5 as the resonator; `bp` is
    // its impulse response on lane 0.
    reference.setCoefficients (BiquadCoefficients::makeBandPass (Float4 (48000.0f), r->frequencies, Float4 (2.5f)));
    std::vector<float> bp (3 * d);
    for (int i = 0; i < 3 * d; ++i)
        bp[(std::size_t) i] = reference.process (Float4 (i == 0 ? 1.0f : 0.0f)).getLane0();

    for (int i = 0; i < 3 * d; ++i)
    {
        const auto out = r->process (Float4 (i == 0 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f));
        // t[n] = bp[n - d] + 0.38 t[n - d]
        float t = 0.0f;
        if (i >= d)
            t = bp[(std::size_t) (i - d)];
        if (i >= 2 * d)
            t = bp[(std::size_t) (i - d)] + 0.38f * bp[(std::size_t) (i - 2 * d)];
        // The output is the dry input plus the recirculated band-pass; the first term keeps the
        // order of the float sum.
        const float expected = (0.0f + t) + (i == 0 ? 1.0f : 0.0f);
        ASSERT_NEAR (out.left, expected, 1e-6) << "sample " << i;
        ASSERT_EQ (out.right, 0.0f) << "sample " << i;   // right gains 0, no right input
    }
}

TEST (CabinetResonator, TheBandPassPeaksAtZeroDecibels)
{
    auto r = makeResonator (44100.0f, Float4 (800.0f), Float4 (1.0f));
    // At its centre frequency the band-pass passes about unity, and two octaves above it falls
    // below 0.3.
    const double g = measureGain ([&] (Float4 x) { return r->bandPass.process (x).getLane0(); }, 800.0f, 44100.0f);
    EXPECT_NEAR (g, 1.0, 0.01);
    const double off = measureGain ([&] (Float4 x) { return r->bandPass.process (x).getLane0(); }, 3200.0f, 44100.0f);
    EXPECT_LT (off, 0.3);
}

TEST (CabinetResonator, SilentGainsLeaveTheFilteredFrame)
{
    // With all output gains 0, left and right must equal input lanes 0 and 1 exactly, with nothing
    // of the resonance added.
    auto r = makeResonator (44100.0f, Float4 (100.0f), Float4());
    for (int i = 0; i < 5000; ++i)
    {
        const Float4 x (sineAt (300.0f, i, 44100.0f), sineAt (700.0f, i, 44100.0f), 0.9f, -0.9f);
        const auto out = r->process (x);
        ASSERT_EQ (out.left, x.getLane0());
        ASSERT_EQ (out.right, x.getLane1());
    }
}

TEST (CabinetResonator, APrepareKeepsTheFeedbackAndBoundsTheDelay)
{
    auto r = makeResonator (44100.0f, Float4 (100.0f), Float4 (1.0f));
    // 0.1 Hz at 44.1 kHz would call for 882000 frames; 0, negative and NaN frequencies give no
    // usable period.
    r->frequencies = Float4 (0.1f, 0.0f, -5.0f, NAN);   // far too long, or meaningless
    // The new feedback setting does not reach the line on `prepare`: lanes keep 0.38 and 0.57.
    r->feedbackSetting = Float4 (0.9f);
    r->prepare();
    EXPECT_EQ (r->line.feedback.lane (0), 0.38f);
    EXPECT_EQ (r->line.feedback.lane (2), 0.57f);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_LE (r->line.delay.lane (lane), (float) (CabinetResonator::lineFrames - 2));
    for (int i = 0; i < 1000; ++i)
        r->process (Float4 (1.0f));
}

TEST (CabinetResonator, ACopyRingsOnAsTheOriginalAndAShortLineShortensOnlyLongDelays)
{
    // A preset change's outgoing sound rings on in a copy with a shorter line.
    struct Case { float rate; Float4 frequencies; bool exact; };
    // Delays are two periods: 55 Hz at 48 kHz is about 1745 frames, and 30 Hz at 192 kHz is 12800;
    // both fit a 16384-frame line. 2 Hz at 48 kHz needs 48000 frames and does not.
    const Case cases[] = { { 48000.0f, Float4 (55.0f, 55.0f, 650.0f, 650.0f), true },
                           { 192000.0f, Float4 (30.0f, 30.0f, 900.0f, 900.0f), true },
                           { 48000.0f, Float4 (2.0f, 2.0f, 110.0f, 110.0f), false } };   // 48000 frames: too long
    for (const auto& c : cases)
    {
        // 60000 frames of a 220 Hz sine fill the lines before the copy is taken.
        auto original = makeResonator (c.rate, c.frequencies, Float4 (1.4f, 1.4f, 0.5f, 0.5f));
        for (int i = 0; i < 60000; ++i)
            original->resonance (Float4 (sineAt (220.0f, i, c.rate)));

        CabinetResonator copy (16384);
        copy.copyStateFrom (*original);
        // When the delay does not fit, the copy clamps it to 16382, that is 16384 - 2, the same
        // bound as in the previous test.
        EXPECT_EQ (copy.line.delay.lane (0), c.exact ? original->line.delay.lane (0) : 16382.0f) << c.rate;

        for (int i = 60000; i < 64000; ++i)
        {
            const Float4 x (sineAt (220.0f, i, c.rate));
            const Float4 a = original->resonance (x), b = copy.resonance (x);
            // Lane 2 (650, 900 or 110 Hz) fits both lines in every case, so it must always match
            // bit for bit; lane 0 must match only when its delay fitted.
            ASSERT_EQ (a.getLane2(), b.getLane2()) << c.rate << " frame " << i;
            if (c.exact)
            {
                ASSERT_EQ (a.getLane0(), b.getLane0()) << c.rate << " frame " << i;
            }
        }
    }
}

TEST (CabinetResonator, SilenceStopsTheRingWithoutClearingTheWholeLine)
{
    auto r = makeResonator (48000.0f, Float4 (55.0f, 55.0f, 650.0f, 650.0f), Float4 (1.0f));
    for (int i = 0; i < 20000; ++i)
        r->resonance (Float4 (sineAt (220.0f, i, 48000.0f)));
    // After 20000 frames of ringing, silence must make the output exactly 0 from the first
    // following frame.
    r->silence();
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ (r->resonance (Float4()).getLane0(), 0.0f) << i;
}

} // namespace
} // namespace quelm
