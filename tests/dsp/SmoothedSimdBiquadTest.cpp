/*
 * Tests of SmoothedSimdBiquad, driven through a fixture that feeds the filter silence and inspects
 * the coefficients it currently runs with. A redesign is detected by planting sentinel
 * coefficients, running one sample and checking whether they were overwritten. Glides are checked
 * through the magnitude response of the running coefficients after each sample. Bypass, unknown
 * types, reset and the stereo packing of two sides into one four-lane filter are covered too.
 */
#include "dsp/SmoothedSimdBiquad.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quelm;

namespace
{
// Used for every magnitude check and reference design; the bit-for-bit comparisons with
// makeHighPass and makeLowShelf hold only if this equals the rate the filter designs with.
const Float4 sampleRate (44100.0f);

// Compares raw bytes, so it reports a change even between values that compare equal as floats,
// such as -0 and +0.
bool sameBits (const BiquadCoefficients& a, const BiquadCoefficients& b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

/** Recognisable coefficients that no design produces: a redesign overwrites them. */
BiquadCoefficients sentinel()
{
    BiquadCoefficients c;
    c.b0 = Float4 (0.123f);
    return c;
}

struct SmoothedFixture : testing::Test
{
    SmoothedSimdBiquad filter;

    // Silence leaves only the per-sample ramp and redesign step to act, so coefficient changes
    // come from the glides alone.
    void run (int samples)
    {
        for (int i = 0; i < samples; ++i)
            filter.process (Float4 (0.0f));
    }

    float magnitudeAt (float hz, int lane = 0) const
    {
        // Reads the coefficients in use, not the design target, so values part-way through a glide
        // are visible.
        return filter.filter.coefficients.magnitude (Float4 (hz), sampleRate).lane (lane);
    }

    /** True when the next sample redesigns the coefficients. */
    bool nextSampleRedesigns()
    {
        // Leaves the sentinel in place when nothing is redesigned, so later reads of the
        // coefficients see it.
        filter.filter.coefficients = sentinel();
        run (1);
        return ! sameBits (filter.filter.coefficients, sentinel());
    }
};
}

TEST_F (SmoothedFixture, FreshFilterPassesTheSignalUnchanged)
{
    for (int i = 0; i < 1000; ++i)
    {
        // A prime step modulo 200 spreads x over [-1, 0.99] in steps of 0.01; for example i = 1
        // gives 7919 % 200 = 119, so x = 0.19.
        const float x = (float) ((i * 7919) % 200 - 100) / 100.0f;
        ASSERT_NEAR (filter.process (Float4 (x)).getLane0(), x, 2e-6f) << i;
    }
    EXPECT_FALSE (nextSampleRedesigns());
}

// The gain moves linearly to 4 over exactly 256 samples, redesigning at each of them.
TEST_F (SmoothedFixture, GainGlidesOver256Samples)
{
    filter.setGain (Float4 (4.0f));
    BiquadCoefficients previous = filter.filter.coefficients;
    for (int k = 1; k <= 256; ++k)
    {
        run (1);
        ASSERT_FALSE (sameBits (filter.filter.coefficients, previous)) << "no redesign at sample " << k;
        previous = filter.filter.coefficients;
        // Linear from 1 towards 4: at k = 128 the expected magnitude is 1 + 3 × 0.5 = 2.5.
        ASSERT_NEAR (magnitudeAt (1000.0f), 1.0f + 3.0f * (float) k / 256.0f, 1e-4f) << k;
    }
    EXPECT_EQ (filter.gainRamp.countdown, 0);
    EXPECT_FALSE (nextSampleRedesigns());   // the 257th sample
}

TEST_F (SmoothedFixture, FrequencyGlidesPerLane)
{
    filter.setType (SmoothedSimdBiquad::lowPass);
    const float from = 1000.0f, to[4] = { 4000.0f, 2000.0f, 500.0f, 8000.0f };
    filter.setFrequency (Float4 (to[0], to[1], to[2], to[3]));

    for (int k : { 64, 128, 192, 256 })
    {
        // Samples already run are 256 - countdown, so this brings the total to k; at k = 128 with
        // countdown 192, it runs 128 - 64 = 64 samples.
        run (k - (256 - filter.frequencyRamp.countdown));
        for (int lane = 0; lane < 4; ++lane)
        {
            // A Butterworth low-pass is -3 dB at its cutoff.
            const float cutoff = from + (to[lane] - from) * (float) k / 256.0f;
            EXPECT_NEAR (magnitudeAt (cutoff, lane), 0.70710677f, 1e-4f) << "lane " << lane << " after " << k;
        }
    }
}

// Types 0 and 4 do not advance Q or gain, so a Q glide keeps every sample redesigning.
TEST_F (SmoothedFixture, QGlideOnHighPassRedesignsEverySample)
{
    filter.setType (SmoothedSimdBiquad::highPass);
    filter.setQ (Float4 (1.0f));
    run (300);
    // Still at its start after 300 samples, which shows the high-pass never steps the Q ramp.
    EXPECT_EQ (filter.qRamp.countdown, 256);
    EXPECT_TRUE (nextSampleRedesigns());
    EXPECT_TRUE (sameBits (filter.filter.coefficients, BiquadCoefficients::makeHighPass (sampleRate, Float4 (1000.0f))));
}

// Whatever the type, bypassing fades a peak from the gain target to 1 over 256 samples.
TEST_F (SmoothedFixture, BypassFadesAPeakToFlat)
{
    filter.setType (SmoothedSimdBiquad::lowShelf);
    filter.setGain (Float4 (4.0f));
    run (256);
    // The target design, kept to confirm that bypassing does not alter it.
    const BiquadCoefficients shelf = filter.designed;

    filter.setBypassed (true);
    EXPECT_TRUE (filter.isBypassed());
    for (int k = 1; k <= 256; ++k)
    {
        run (1);
        // Fades from 4 to 1: at k = 128 the expected magnitude is 2.5.
        ASSERT_NEAR (magnitudeAt (1000.0f), 4.0f - 3.0f * (float) k / 256.0f, 1e-4f) << k;
    }
    for (float hz : { 20.0f, 300.0f, 1000.0f, 5000.0f, 20000.0f })
        EXPECT_NEAR (magnitudeAt (hz), 1.0f, 1e-5f) << hz;
    EXPECT_TRUE (sameBits (filter.designed, shelf));   // untouched while bypassed

    // Leaving the bypass changes nothing until a glide or a type change.
    const BiquadCoefficients flat = filter.filter.coefficients;
    filter.setBypassed (false);
    run (10);
    EXPECT_TRUE (sameBits (filter.filter.coefficients, flat));

    filter.setGain (Float4 (2.0f));
    run (256);
    // After the full 256 samples the gain ramp sits at 2, so the running coefficients are exactly
    // the shelf at that gain.
    EXPECT_TRUE (sameBits (filter.filter.coefficients,
                           BiquadCoefficients::makeLowShelf (sampleRate, Float4 (1000.0f), Float4 (0.1f), filter.gainRamp.current)));
}

TEST_F (SmoothedFixture, UnknownTypeKeepsTheLastDesign)
{
    filter.setType (SmoothedSimdBiquad::highShelf);
    filter.setGain (Float4 (2.0f));
    run (256);
    const BiquadCoefficients shelf = filter.filter.coefficients;

    // 7 is none of the known types; the frequency glide that follows must not produce any design.
    filter.setType (7);
    filter.setFrequency (Float4 (3000.0f));
    run (50);
    EXPECT_TRUE (sameBits (filter.filter.coefficients, shelf));
}

TEST_F (SmoothedFixture, ResetEndsGlidesWithoutRedesign)
{
    filter.setGain (Float4 (4.0f));
    for (int i = 0; i < 10; ++i)
        filter.process (Float4 (1.0f));
    const BiquadCoefficients midGlide = filter.filter.coefficients;

    // The glide jumps to its target of 4, yet the coefficients keep their mid-glide values until
    // something triggers a redesign.
    filter.reset();
    EXPECT_TRUE (simdIsZero (filter.filter.z1));
    EXPECT_TRUE (simdIsZero (filter.filter.z2));
    EXPECT_EQ (filter.gainRamp.countdown, 0);
    EXPECT_EQ (filter.gainRamp.current.getLane0(), 4.0f);
    EXPECT_TRUE (sameBits (filter.filter.coefficients, midGlide));
    EXPECT_FALSE (nextSampleRedesigns());
}

TEST (SmoothedSimdBiquad, ProcessStereoFiltersLanes0To1OfEachSide)
{
    SmoothedSimdBiquad stereo, packed;
    for (auto* f : { &stereo, &packed })
    {
        f->setGain (Float4 (3.0f, 0.5f, 2.0f, 0.25f));
        f->setFrequency (Float4 (500.0f, 800.0f, 1200.0f, 3000.0f));
    }

    for (int i = 0; i < 600; ++i)
    {
        const float l = (float) (i % 17) - 8.0f, r = (float) (i % 5) - 2.0f;
        Float4 left (l, -l, 99.0f, -99.0f), right (r, 2 * r, -55.0f, 55.0f);   // lanes 2 and 3 are ignored
        stereo.processStereo (left, right);
        // The packed equivalent: lanes 0 and 1 of the left side, then lanes 0 and 1 of the right,
        // each with that lane's gain and frequency.
        const Float4 y = packed.process (Float4 (l, -l, r, 2 * r));
        for (int lane = 0; lane < 4; ++lane)
        {
            ASSERT_EQ (left.lane (lane), y.getLane0()) << i;
            ASSERT_EQ (right.lane (lane), y.getLane2()) << i;
        }
    }
}
