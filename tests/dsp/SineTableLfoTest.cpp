#include "dsp/SineTableLfo.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quelm;

namespace
{
struct LfoFixture : testing::Test
{
    SineTableLfo lfo;
    void SetUp() override { lfo.init (10000); }

    float entry (int j) const { return lfo.table[j].getLane0(); }

    /** Linear interpolation between entry trunc (p) and the next one (entry 0 after the last). */
    float readAt (float p) const
    {
        const int i = (int) p;
        const float frac = p - (float) i;
        return (1.0f - frac) * entry (i) + frac * entry ((i + 1) % 10000);
    }
};
}

TEST_F (LfoFixture, TableHoldsOneCycleMappedToZeroOne)
{
    EXPECT_EQ (entry (0), 0.5f);
    EXPECT_EQ (entry (2500), 1.0f);
    EXPECT_EQ (entry (7500), 0.0f);
    for (int j : { 1, 1234, 5000, 9999 })
    {
        const float angle = (float) j / 10000.0f * 6.2831855f;
        EXPECT_EQ (entry (j), 0.5f + 0.5f * sinf (angle)) << j;
        EXPECT_EQ (lfo.table[j].getLane3(), entry (j)) << j;
    }
    EXPECT_TRUE (simdIsZero (lfo.phase));
    EXPECT_TRUE (simdIsZero (lfo.increment));
}

TEST_F (LfoFixture, InterpolatesBetweenEntriesAndAcrossTheEnd)
{
    lfo.phase = Float4 (2499.5f, 9999.5f, 0.25f, 7500.0f);
    lfo.increment = Float4 (1.0f);
    const Float4 v = lfo.tick();
    EXPECT_EQ (v.lane (0), 0.5f * entry (2499) + 0.5f * entry (2500));
    EXPECT_EQ (v.lane (1), 0.5f * entry (9999) + 0.5f * entry (0));   // the entry after the last is entry 0
    EXPECT_EQ (v.lane (2), 0.75f * entry (0) + 0.25f * entry (1));
    EXPECT_EQ (v.lane (3), 0.0f);

    EXPECT_EQ (lfo.phase.lane (0), 2500.5f);
    EXPECT_EQ (lfo.phase.lane (1), 0.5f);   // 10000.5 wraps once
}

TEST_F (LfoFixture, PhaseReachingTheSizeWrapsToZero)
{
    lfo.phase = Float4 (9990.0f);
    lfo.increment = Float4 (10.0f);
    lfo.tick();
    EXPECT_EQ (lfo.phase.getLane0(), 0.0f);
}

// Offsets are per lane and do not accumulate: the phase moves exactly as with tick().
TEST_F (LfoFixture, PhaseOffsetsPerLane)
{
    SineTableLfo plain;
    plain.init (10000);
    lfo.increment = plain.increment = Float4 (37.25f);

    const Float4 offset (0.0f, 0.5f, 0.25f, 0.75f);
    for (int t = 0; t < 500; ++t)
    {
        const Float4 phaseBefore = lfo.phase;
        const Float4 v = lfo.tickWithPhaseOffset (offset);
        plain.tick();
        ASSERT_EQ (lfo.phase.getLane0(), plain.phase.getLane0()) << t;

        for (int lane = 0; lane < 4; ++lane)
        {
            // The plain read at phase + offset × size, wrapped once.
            float p = offset.lane (lane) * 10000.0f + phaseBefore.lane (lane);
            if (p >= 10000.0f)
                p -= 10000.0f;
            const float expected = readAt (p);
            ASSERT_EQ (v.lane (lane), expected) << "tick " << t << " lane " << lane;
        }
    }

    // Half a cycle apart: lanes 0 and 1 mirror around the centre.
    lfo.phase = Float4 (1000.0f);
    const Float4 v = lfo.tickWithPhaseOffset (offset);
    EXPECT_NEAR (v.lane (0) - 0.5f, 0.5f - v.lane (1), 1e-6f);
}

// Per-lane frequencies: increment = frequency × size ÷ sample rate gives the sine
// of that frequency, within the table's interpolation error.
TEST_F (LfoFixture, FollowsTheFrequencyOfEachLane)
{
    const float sampleRate = 48000.0f;
    const float frequency[4] = { 0.5f, 2.0f, 7.0f, 40.0f };
    lfo.increment = Float4 (frequency[0], frequency[1], frequency[2], frequency[3]) * Float4 (10000.0f / sampleRate);

    for (int t = 0; t < 48000; ++t)
    {
        const Float4 v = lfo.tick();
        if (t % 97 != 0)
            continue;
        for (int lane = 0; lane < 4; ++lane)
        {
            // The phase accumulates in single precision, which drifts by a few table
            // entries over a second; a frequency off by 1 % would be off by 0.015 here.
            const double expected = 0.5 + 0.5 * std::sin (2.0 * 3.141592653589793 * frequency[lane] * t / sampleRate);
            ASSERT_NEAR (v.lane (lane), expected, 1e-3) << "sample " << t << " lane " << lane;
        }
    }
}

TEST (SineTableLfo, LargeTable)
{
    SineTableLfo lfo;
    lfo.init (65536);
    EXPECT_EQ (lfo.size.getLane0(), 65536.0f);
    EXPECT_EQ (lfo.table[16384].getLane0(), 1.0f);
    EXPECT_EQ (lfo.table[49152].getLane0(), 0.0f);
}
