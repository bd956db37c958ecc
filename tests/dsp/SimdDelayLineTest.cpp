#include "dsp/SimdDelayLine.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>
#include <vector>

using namespace quelm;

namespace
{
/** Input frame t: distinct per lane, so a lane reading another lane's data shows. */
float inputAt (int t, int lane) { return t < 0 ? 0.0f : (float) (t + 1) + 1000.0f * (float) lane; }
}

// out = (1 - f) × x[t - D] + f × x[t - D - 1]: integer and fractional delays, one per
// lane, run well past the ring's end so both positions wrap several times.
TEST (SimdDelayLine, IntegerAndFractionalReads)
{
    const float delays[4] = { 1.0f, 1.5f, 7.0f, 12.25f };

    SimdDelayLine line;
    line.resize (16);
    line.setDelay (Float4 (delays[0], delays[1], delays[2], delays[3]));

    for (int t = 0; t < 100; ++t)
    {
        const Float4 out = line.tick (Float4 (inputAt (t, 0), inputAt (t, 1), inputAt (t, 2), inputAt (t, 3)));
        for (int lane = 0; lane < 4; ++lane)
        {
            const int d = (int) delays[lane];
            const float f = delays[lane] - (float) d;
            const float expected = (1.0f - f) * inputAt (t - d, lane) + f * inputAt (t - d - 1, lane);
            ASSERT_EQ (out.lane (lane), expected) << "tick " << t << " lane " << lane;
        }
    }
}

// Impulse responses of the two feedback forms at delay 1 and gain 0.5.
TEST (SimdDelayLine, FeedbackForms)
{
    struct Case
    {
        const char* name;
        bool scalarFeedbackOfPreviousOutput;
        float expected[8];
    } cases[] = {
        // Writes the previous tick's output: the loop is one frame longer than the delay.
        { "tickFeedback", true, { 0, 1, 0, 0.5f, 0, 0.25f, 0, 0.125f } },
        // Writes this tick's output.
        { "tick", false, { 0, 1, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f } },
    };

    for (const auto& c : cases)
    {
        SimdDelayLine line;
        line.resize (8);
        line.setDelay (Float4 (1.0f));
        line.feedback = Float4 (0.5f);
        for (int t = 0; t < 8; ++t)
        {
            const Float4 in (t == 0 ? 1.0f : 0.0f);
            const Float4 out = c.scalarFeedbackOfPreviousOutput ? line.tickFeedback (in, 0.5f) : line.tick (in);
            EXPECT_EQ (out.getLane0(), c.expected[t]) << c.name << " tick " << t;
            EXPECT_EQ (out.getLane3(), c.expected[t]) << c.name << " tick " << t;
        }
    }
}

TEST (SimdDelayLine, ResizeClampsTheDelayAndSameLengthClears)
{
    SimdDelayLine line;
    line.resize (10000);
    line.setDelay (Float4 (5000.0f, 10.0f, 998.5f, 2.0f));
    line.resize (1000);
    EXPECT_EQ (line.size, 1000);
    EXPECT_EQ (line.sizeF.getLane0(), 1000.0f);
    EXPECT_EQ (line.delay.lane (0), 999.0f);
    EXPECT_EQ (line.delay.lane (1), 10.0f);
    EXPECT_EQ (line.delay.lane (2), 998.5f);

    for (int t = 0; t < 37; ++t)
        line.tickFeedback (Float4 (1.0f), 0.5f);
    Float4* const ring = line.ring;
    line.resize (1000);
    EXPECT_EQ (line.ring, ring);   // same length: keeps the allocation
    EXPECT_EQ (line.writeIndex, 0);
    EXPECT_EQ (line.delay.lane (1), 10.0f);
    EXPECT_TRUE (simdIsZero (line.lastOutput));
    for (int i = 0; i < line.size; ++i)
        ASSERT_TRUE (simdIsZero (line.ring[i])) << i;

    // After the clear, a delay of 10 frames reads silence for 10 ticks, then the input.
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ (line.tick (Float4 (1.0f)).lane (1), 0.0f);
    EXPECT_EQ (line.tick (Float4 (1.0f)).lane (1), 1.0f);
}

// A ring of a new length is silent from its first tick, whatever the lines before it
// held, large rings (pages of their own) and small ones (from the heap) alike; the
// same length asked again of resizeIfNeeded leaves the line as it is.
TEST (SimdDelayLine, NewLengthsStartSilentAndAnUnchangedLengthKeepsTheLine)
{
    for (int frames : { 100, 2000, 20000, 64000 })
    {
        SimdDelayLine line;
        for (int round = 0; round < 3; ++round)
        {
            line.resize (frames + round);
            line.setDelay (Float4 (7.0f, 2.5f, (float) frames - 2.0f, 0.0f));
            EXPECT_EQ (line.writeIndex, 0);
            EXPECT_TRUE (simdIsZero (line.previousRead)) << frames;
            for (int i = 0; i < line.size; ++i)
                ASSERT_TRUE (simdIsZero (line.ring[i])) << frames << " round " << round << " frame " << i;

            // Fill the whole ring, so that the next length finds its memory used.
            for (int t = 0; t < line.size + 3; ++t)
                line.tickFeedback (Float4 (1.0f + (float) t), 0.5f);
        }

        const Float4* const ring = line.ring;
        const int writeIndex = line.writeIndex;
        const Float4 kept = line.ring[writeIndex == 0 ? line.size - 1 : writeIndex - 1];
        line.resizeIfNeeded (line.size);
        EXPECT_EQ (line.ring, ring);
        EXPECT_EQ (line.writeIndex, writeIndex);
        EXPECT_EQ (line.ring[writeIndex == 0 ? line.size - 1 : writeIndex - 1].getLane0(), kept.getLane0());
    }
}

namespace
{
/** Pages of the ring that are in memory (a ring this long has pages of its own). */
int residentPages (const SimdDelayLine& line)
{
    const auto pageSize = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    const auto begin = (std::uintptr_t) line.ring / pageSize * pageSize;
    const auto end = (std::uintptr_t) (line.ring + line.size);
    std::vector<unsigned char> resident ((end - begin + pageSize - 1) / pageSize);
    if (mincore ((void*) begin, end - begin, resident.data()) != 0)
        return -1;
    return (int) std::count_if (resident.begin(), resident.end(), [] (unsigned char r) { return (r & 1) != 0; });
}
}

// A pedal prepared again clears only what it wrote since its ring was zero: the ring reads
// silent as after clear, and the pages it never ran through stay out of memory.
TEST (SimdDelayLine, ClearIfWrittenZeroesWhatWasWrittenAndBringsInNoOtherPage)
{
    constexpr int frames = 48000, written = 1000;   // 750 KiB; the first 16 KiB written
    SimdDelayLine line;
    line.resize (frames);
    line.setDelay (Float4 (4.0f));
    const int before = residentPages (line);
    ASSERT_GE (before, 0);

    for (int round = 0; round < 2; ++round)
    {
        line.noteWritten (written);
        for (int t = 0; t < written; ++t)
            line.tickFeedback (Float4 (1.0f + (float) t), 0.5f);
        line.clearIfWritten();
        EXPECT_EQ (line.writeIndex, 0);
        EXPECT_LE (residentPages (line), before + written * (int) sizeof (Float4) / 4096 + 2) << "round " << round;
        for (int i = 0; i < written; ++i)
            ASSERT_TRUE (simdIsZero (line.ring[i])) << "round " << round << " frame " << i;
    }

    // Written all round: every frame may hold sound.
    line.noteWritten (frames + 10);
    for (int t = 0; t < frames + 10; ++t)
        line.tickFeedback (Float4 (1.0f), 0.5f);
    line.clearIfWritten();
    for (int i = 0; i < line.size; ++i)
        ASSERT_TRUE (simdIsZero (line.ring[i])) << "frame " << i;
    EXPECT_EQ (line.framesWritten, 0);
    EXPECT_TRUE (simdIsZero (line.readInterpolated()));
}

// setDelayForRestart places the read as setDelay does; the restart after it reads as a
// silent line must.
TEST (SimdDelayLine, ADelaySetForARestartReadsAsSetDelayAfterIt)
{
    SimdDelayLine a, b;
    a.resize (300);
    b.resize (300);
    for (int t = 0; t < 1000; ++t)
    {
        a.tick (Float4 ((float) t));
        b.tick (Float4 ((float) t));
    }
    const Float4 delay (3.25f, 120.0f, 299.5f, 0.0f);
    a.setDelayForRestart (delay);
    a.clear();
    b.clear();
    b.setDelay (delay);
    for (int t = 0; t < 700; ++t)
    {
        const Float4 in ((float) (t % 17) - 8.0f);
        const Float4 outA = a.tickFeedback (in, 0.25f);
        const Float4 outB = b.tickFeedback (in, 0.25f);
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_EQ (outA.lane (lane), outB.lane (lane)) << "tick " << t << " lane " << lane;
    }
}

TEST (SimdDelayLine, NonPositiveAndNaNDelaysReadAtZero)
{
    SimdDelayLine line;
    line.resize (0);   // raised to one frame
    EXPECT_EQ (line.size, 1);
    EXPECT_NE (line.ring, nullptr);

    line.resize (32);
    line.setDelay (Float4 (-3.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f));
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ (line.delay.lane (lane), 0.0f);
    for (int t = 0; t < 100; ++t)
        ASSERT_FALSE (std::isnan (line.tick (Float4 (1.0f)).getLane2()));
}

TEST (SimdDelayLine, PositionsWrap)
{
    SimdDelayLine line;
    line.resize (4);
    line.setDelay (Float4 (3.0f));
    EXPECT_EQ (line.readPosition.getLane0(), 1.0f);   // 0 - 3 + 4
    for (int t = 0; t < 3; ++t)
        line.tick (Float4());
    EXPECT_EQ (line.writeIndex, 3);
    EXPECT_EQ (line.readPosition.getLane0(), 0.0f);   // reached 4, one subtraction
    line.tick (Float4());
    EXPECT_EQ (line.writeIndex, 0);
    EXPECT_EQ (line.readPosition.getLane0(), 1.0f);
}

// A delay of the line's size or more is held at size - 1: the read stays inside the ring
// and gives the oldest frame the line keeps, so no caller has to bound it first.
TEST (SimdDelayLine, TooLongDelaysAreHeldInsideTheLine)
{
    constexpr int size = 16;
    const struct
    {
        const char* name;
        float delay;
    } cases[] = {
        { "the size", (float) size },
        { "the size and a fraction", (float) size + 0.5f },
        { "many sizes", 1000.0f * (float) size },
        { "beyond any int", 1.0e30f },
        { "infinite", std::numeric_limits<float>::infinity() },
    };

    for (const auto& c : cases)
    {
        SimdDelayLine line;
        line.resize (size);
        line.setDelay (Float4 (c.delay, 3.0f, c.delay, 3.0f));
        EXPECT_EQ (line.delay.lane (0), (float) (size - 1)) << c.name;
        EXPECT_EQ (line.delay.lane (1), 3.0f) << c.name;

        for (int t = 0; t < 3 * size; ++t)
        {
            for (int lane = 0; lane < 4; ++lane)
                ASSERT_TRUE (line.readPosition.lane (lane) >= 0.0f && line.readPosition.lane (lane) < (float) size)
                    << c.name << " tick " << t << " lane " << lane;

            const Float4 out = line.tick (Float4 (inputAt (t, 0), inputAt (t, 1), inputAt (t, 2), inputAt (t, 3)));
            ASSERT_EQ (out.lane (0), inputAt (t - (size - 1), 0)) << c.name << " tick " << t;
            ASSERT_EQ (out.lane (1), inputAt (t - 3, 1)) << c.name << " tick " << t;
        }
    }
}

// The newest frames behind the write position, oldest first, in at most two spans: with and
// without a wrap, at the ring's edges, and with counts beyond the ring or below 1.
TEST (SimdDelayLine, VisitsTheNewestFramesOldestFirst)
{
    constexpr int size = 8;
    const struct
    {
        int writeIndex, count, spans;
    } cases[] = {
        { 5, 3, 1 }, { 5, 5, 1 }, { 5, 6, 2 }, { 0, 3, 1 }, { 0, 8, 1 },
        { 3, 8, 2 }, { 7, 1, 1 }, { 2, 20, 2 }, { 4, 0, 0 }, { 4, -2, 0 },
    };

    for (const auto& c : cases)
    {
        SimdDelayLine line;
        line.resize (size);
        line.writeIndex = c.writeIndex;
        for (int i = 0; i < size; ++i)
            line.ring[i] = Float4 ((float) i);

        std::vector<int> visited;
        int spans = 0;
        line.visitNewest (c.count, [&] (Float4* first, int frames)
        {
            ASSERT_GT (frames, 0);
            ++spans;
            for (int i = 0; i < frames; ++i)
                visited.push_back ((int) first[i].getLane0());
        });

        std::vector<int> expected;
        const int count = std::max (0, std::min (c.count, size));
        for (int k = count; k >= 1; --k)
            expected.push_back ((c.writeIndex - k + size) % size);
        EXPECT_EQ (visited, expected) << "write index " << c.writeIndex << ", count " << c.count;
        EXPECT_EQ (spans, c.spans) << "write index " << c.writeIndex << ", count " << c.count;
    }
}
