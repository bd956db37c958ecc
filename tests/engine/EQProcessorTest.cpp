/*
 * Checks one EQProcessor at 48 kHz from the outside. The fixture builds a fresh processor for each
 * test, sets parameters from plain values through their specs, and pushes mono or stereo buffers
 * through process() in place, block by block. Parameter changes made between blocks reach the
 * sound through per-row smoothers over the next block. The tests cover the default six-sample
 * delay, the output-gain ramp, the bypass words in both the audio path and the display filter,
 * bit-exact stereo and settled paths, value texts, and stability under out-of-range values.
 */
#include "engine/eq/EQProcessor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace quelm
{
namespace
{

constexpr float pi = 3.14159265358979f;

/** Parameter indices of the table rows used here. */
enum
{
    // Rows hold four parameters each, so index 4 * g + lane is lane `lane` of row g; p1Gain = 16
    // is lane 0 of row 4, and outputGain = 30 is lane 2 of row 7.
    f1Bypass = 0, f5Bypass = 4, f7Bypass = 6, f8Bypass = 7,
    p1Frequency = 8, p1Q = 12, p1Gain = 16,
    lsFrequency = 20, hpFrequency = 22, lpFrequency = 23, lsGain = 28, outputGain = 30
};

struct EqFixture : public ::testing::Test
{
    void SetUp() override
    {
        // sampleRate is assigned before init(), and it matches the 48000 that sineGain uses to
        // build its test sines.
        eq = std::make_unique<EQProcessor>();
        eq->sampleRate = 48000.0f;
        eq->init();
    }

    /** Sets parameter i to the normalised position of plain value v. */
    void setPlain (int i, float v)
    {
        // The processor stores normalised positions, so the spec maps the plain value onto them;
        // the text cases below show that gain row 16 reads 0 dB at position 0.5.
        eq->parameters[i] = ParameterSpec::normalise (eq->parameterSpecs[i], v);
    }

    /** Runs x through in blocks, returns the output. */
    std::vector<float> run (std::vector<float> x, int block = 256, int numChannels = 1)
    {
        // The second channel gets its own copy so that a stereo call has a valid buffer, but only
        // x, which is processed in place, is returned.
        std::vector<float> second = x;
        for (std::size_t start = 0; start < x.size(); start += (std::size_t) block)
        {
            // The last block may be short: 600 samples in blocks of 256 run as 256, 256 and 88.
            const int n = (int) std::min ((std::size_t) block, x.size() - start);
            float* ch[] = { x.data() + start, second.data() + start };
            eq->process (ch, numChannels, n);
        }
        return x;
    }

    /** Steady-state peak of a sine at f after the equaliser has settled. */
    double sineGain (float frequency)
    {
        // 24000 samples make half a second; the peak is read only from sample 12000 on, so
        // start-up transients and smoothing are excluded.
        std::vector<float> x (24000);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = std::sin (2.0f * pi * frequency * (float) i / 48000.0f);
        const auto y = run (x);
        double peak = 0;
        for (std::size_t i = 12000; i < y.size(); ++i)
            peak = std::max (peak, (double) std::fabs (y[i]));
        return peak;
    }

    std::unique_ptr<EQProcessor> eq;
};

TEST_F (EqFixture, DefaultsDelayByExactlySixSamples)
{
    std::vector<float> x (2000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (0.01f * (float) (i * i % 977)) * (i == 0 ? 0.0f : 1.0f);
    x[0] = 1.0f;   // an impulse first

    const auto y = run (x, 100);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (y[(std::size_t) i], 0.0f) << "sample " << i;
    for (std::size_t i = 6; i < x.size(); ++i)
        ASSERT_NEAR (y[i], x[i - 6], 2e-5) << "sample " << i;
}

TEST_F (EqFixture, OutputGainScalesWithoutTouchingTheSections)
{
    setPlain (outputGain, 6.0f);
    std::vector<float> x (600, 0.0f);
    x[0] = 1.0f;
    // A silent block first lets the output gain finish its ramp, so the impulse sees the full gain
    // of 10^(6/20) ≈ 1.995 at y[6] and every later sample stays at zero.
    run (std::vector<float> (256, 0.0f));   // one block to reach the new gain
    const auto y = run (x);
    EXPECT_NEAR (y[6], std::pow (10.0f, 6.0f / 20.0f), 1e-4);
    for (std::size_t i = 7; i < y.size(); ++i)
        ASSERT_NEAR (y[i], 0.0f, 1e-6);
}

// One bypass scenario: set a bypass word, an optional gain and a frequency, then expect a level in
// dB at the probe frequency.
struct BypassCase
{
    const char* what;
    int bypassIndex;
    float bypassValue;
    int gainIndex;         // -1: none
    float gainDb;
    int frequencyIndex;
    float frequency;
    float probe;           // Hz
    double expectedDb;
    double tolerance;
};

class EqBypass : public EqFixture, public ::testing::WithParamInterface<BypassCase>
{
};

TEST_P (EqBypass, SwitchWordsFlattenTheirSection)
{
    const auto c = GetParam();
    // Peak 1 stays active at 0.49 and goes flat at 0.5, which places its switch threshold at one
    // half.
    setPlain (c.bypassIndex, c.bypassValue);
    if (c.gainIndex >= 0)
        setPlain (c.gainIndex, c.gainDb);
    setPlain (c.frequencyIndex, c.frequency);

    EXPECT_NEAR (20.0 * std::log10 (sineGain (c.probe)), c.expectedDb, c.tolerance) << c.what;

    // The display filter is rebuilt from the same parameters and must report the level that the
    // audio path measured.
    eq->updateDisplayFilter();
    EXPECT_NEAR (20.0 * std::log10 (eq->displayFilter.getMagnitudeForFrequency (c.probe)), c.expectedDb, c.tolerance)
        << c.what << " (display)";
}

// The high-pass at 2000 Hz is probed at 250 Hz, three octaves below, and -36 dB is expected, which
// is 12 dB per octave; the low-pass at 500 Hz is probed at 4000 Hz in the same way.
INSTANTIATE_TEST_SUITE_P (
    Words, EqBypass,
    ::testing::Values (
        BypassCase { "peak 1 on at 0.49", f1Bypass, 0.49f, p1Gain, 12.0f, p1Frequency, 1000.0f, 1000.0f, 12.0, 0.05 },
        BypassCase { "peak 1 flat at 0.5", f1Bypass, 0.5f, p1Gain, 12.0f, p1Frequency, 1000.0f, 1000.0f, 0.0, 0.05 },
        BypassCase { "low shelf on", f5Bypass, 0.0f, lsGain, -12.0f, lsFrequency, 400.0f, 50.0f, -12.0, 0.5 },
        BypassCase { "low shelf flat", f5Bypass, 1.0f, lsGain, -12.0f, lsFrequency, 400.0f, 50.0f, 0.0, 0.05 },
        BypassCase { "high-pass on", f7Bypass, 0.0f, -1, 0.0f, hpFrequency, 2000.0f, 250.0f, -36.0, 1.5 },
        BypassCase { "high-pass off", f7Bypass, 1.0f, -1, 0.0f, hpFrequency, 2000.0f, 250.0f, 0.0, 0.05 },
        BypassCase { "low-pass on", f8Bypass, 0.0f, -1, 0.0f, lpFrequency, 500.0f, 4000.0f, -36.0, 1.5 },
        BypassCase { "low-pass off", f8Bypass, 1.0f, -1, 0.0f, lpFrequency, 500.0f, 4000.0f, 0.0, 0.05 }));

TEST_F (EqFixture, TheOutputGainRampsInDecibelsAcrossTheBlock)
{
    // Flat sections and a DC input show the ramp sample by sample.
    setPlain (outputGain, 12.0f);
    // Two 512-sample DC blocks let the +12 dB gain settle before it is moved.
    run (std::vector<float> (1024, 1.0f), 512);

    setPlain (outputGain, 0.0f);
    float* none[] = { nullptr };
    eq->process (none, 1, 0);   // an empty block leaves the ramp to the next one
    constexpr int block = 64;
    const auto y = run (std::vector<float> (block, 1.0f), block);
    for (int i = 0; i < block; ++i)
    {
        // The ramp is linear in dB and reaches its target on the last sample: sample 0 expects 12
        // - 12/64 = 11.8125 dB and sample 63 expects 0 dB.
        const float db = 12.0f + (0.0f - 12.0f) * (float) (i + 1) / (float) block;
        EXPECT_NEAR (20.0 * std::log10 (y[(std::size_t) i]), db, 2e-3) << "sample " << i;
    }
}

TEST_F (EqFixture, AModelChangeRampsEveryParameterOverTheNextBlock)
{
    run (std::vector<float> (512, 0.0f));

    // A new model: every parameter moves.
    for (int i = 0; i < EQProcessor::numParameters; ++i)
        eq->parameters[i] = 0.25f + 0.015f * (float) i;

    // Each row's current values are saved before the block so that the expected per-sample step
    // can be computed from them.
    Float4 start[EQProcessor::numRows];
    for (int g = 0; g < EQProcessor::numRows; ++g)
        start[g] = eq->groupSmoothers[g].current;

    constexpr int block = 100;
    run (std::vector<float> (block, 0.0f), block);

    // Each row steps linearly in its own units (Hz for frequencies) and arrives at the block's end.
    for (int g = 0; g < EQProcessor::numRows; ++g)
        for (int lane = 0; lane < 4; ++lane)
        {
            const int i = 4 * g + lane;
            const float target = ParameterSpec::denormalise (eq->parameterSpecs[i], eq->parameters[i]);
            // Tolerances scale with each lane's table range, so Hz lanes and dB lanes are checked
            // to the same relative precision.
            const float range = EqParameterTable::rows()[g].maximum.lane (lane) - EqParameterTable::rows()[g].minimum.lane (lane);
            EXPECT_EQ (eq->groupSmoothers[g].target.lane (lane), target) << "parameter " << i;
            // Step = (target - start) / block; a frequency going from 750 to 1000 Hz over 100
            // samples steps 2.5 Hz per sample.
            EXPECT_NEAR (eq->groupSmoothers[g].step.lane (lane), (target - start[g].lane (lane)) / (float) block,
                         1e-6f * range)
                << "parameter " << i;
            if (g >= 2)   // the switch rows use their targets only
            {
                EXPECT_NEAR (eq->groupSmoothers[g].current.lane (lane), target, 1e-5f * range) << "parameter " << i;
            }
        }
}

TEST_F (EqFixture, ChannelsShareTheFirstChannelsDesign)
{
    // A non-flat peak section makes the test meaningful, because identical inputs must still give
    // identical outputs once a real filter is in the path.
    setPlain (p1Gain, 9.0f);
    std::vector<float> left (3000), right (3000);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        left[i] = std::sin (0.05f * (float) i);
        right[i] = left[i];
    }
    for (std::size_t start = 0; start < left.size(); start += 300)
    {
        float* ch[] = { left.data() + start, right.data() + start };
        eq->process (ch, 2, 300);
    }
    for (std::size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ (left[i], right[i]);
}

TEST_F (EqFixture, SettledBlocksMatchTheSampleBySampleDesignBitForBit)
{
    // "Unused 1" (parameter 31) reaches no section: moving it every block keeps the
    // per-sample path running without changing the sound, so the settled path of a
    // second equaliser must give exactly the same samples.
    enum { unused = 31 };
    // A second processor with the same rate and the same settings; only its unused parameter keeps
    // changing.
    EQProcessor moving;
    moving.sampleRate = eq->sampleRate;
    moving.init();

    for (auto* target : { eq.get(), &moving })
    {
        target->parameters[p1Gain] = 0.7f;
        target->parameters[lsGain] = 0.3f;
        target->parameters[f7Bypass] = 0.0f;   // the high-pass on, too
    }

    std::vector<float> left (4096), right (4096);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        left[i] = std::sin (0.031f * (float) i) + 0.25f * std::sin (0.9f * (float) i);
        right[i] = 0.5f * std::sin (0.017f * (float) i);
    }
    auto movingLeft = left, movingRight = right;

    constexpr int block = 128;
    for (std::size_t start = 0; start < left.size(); start += block)
    {
        // Even blocks set 0.1 and odd blocks set 0.9, so this smoother never settles and the
        // per-sample path runs in every block.
        moving.parameters[unused] = (start / block) % 2 == 0 ? 0.1f : 0.9f;

        float* settled[] = { left.data() + start, right.data() + start };
        float* perSample[] = { movingLeft.data() + start, movingRight.data() + start };
        eq->process (settled, 2, block);
        moving.process (perSample, 2, block);
    }

    for (std::size_t i = 0; i < left.size(); ++i)
    {
        // Exact equality is required, not nearness: both paths must compute the same floats.
        ASSERT_EQ (left[i], movingLeft[i]) << "sample " << i;
        ASSERT_EQ (right[i], movingRight[i]) << "sample " << i;
    }
}

struct TextCase
{
    int index;
    float normalised;   // < 0: the default
    const char* text;
};

class EqValueText : public EqFixture, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P (EqValueText, ReadsTheParameterInItsUnit)
{
    const auto c = GetParam();
    // A negative position leaves the default value from init() in place.
    if (c.normalised >= 0.0f)
        eq->parameters[c.index] = c.normalised;
    EXPECT_EQ (eq->getParameterText (c.index), c.text);
}

// Index 8 at 0 and index 23 at 1 show the 20 Hz and 20000 Hz ends of the frequency range; a
// parameter with no unit keeps the trailing space after its number.
INSTANTIATE_TEST_SUITE_P (Texts, EqValueText,
                          ::testing::Values (TextCase { 8, 0.0f, "20.0 Hz" }, TextCase { 10, -1.0f, "750 Hz" },
                                             TextCase { 16, 0.5f, "0.00 dB" }, TextCase { 12, -1.0f, "0.60 " },
                                             TextCase { 23, 1.0f, "20000 Hz" }, TextCase { 30, 0.75f, "12.0 " }));

TEST_F (EqFixture, IndicesOutsideTheTableHaveNoText)
{
    // Negative, one-past-the-end, far-out and both int extremes must all give an empty text.
    for (int index : { -1, EQProcessor::numParameters, EQProcessor::numParameters + 1000, INT_MIN, INT_MAX })
        EXPECT_EQ (eq->getParameterText (index), "") << index;
}

TEST_F (EqFixture, BadParameterValuesStayStable)
{
    // A broken record: values far outside 0..1 push frequencies above half the rate and Q below 0.
    for (int i = 0; i < EQProcessor::numParameters; ++i)
        eq->parameters[i] = (i % 3 == 0) ? 5.0f : -2.0f;
    std::vector<float> x (5000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (0.03f * (float) i);
    const auto y = run (x, 500);
    // Only finiteness is checked; the level of the output is not.
    for (float v : y)
        ASSERT_TRUE (std::isfinite (v));

    float* none[] = { nullptr };
    eq->process (none, 0, 100);   // no channel: only the ramps move
    eq->process (none, 9, 0);     // nine channels, no sample
}

} // namespace
} // namespace quelm
