/*
 * Drives ParamSmoother, a linear ramp toward a target value, through short scripts of calls and
 * checks every produced sample exactly. The ops of each Script run in order against one smoother,
 * and Next ops compare next() with the listed value. Afterwards the script's expected countdown
 * and rampLength are compared with the smoother's public fields. Separate tests cover the
 * 256-sample ramp that setTarget uses after a snap, how a ramp ends on its exact target, and NaN
 * targets.
 */
#include "dsp/ParamSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quelm;

namespace
{
// A script of smoother calls; Next checks the produced value exactly.
struct Op
{
    // value is the target for Snap, SetTarget and SetTargetForBlock, and the expected output for
    // Next. length is read only by SetTargetForBlock.
    enum Kind { Snap, SetTarget, SetTargetForBlock, Next } kind;
    float value;
    int length = 0;
};

Op snap (float v) { return { Op::Snap, v }; }
Op setTarget (float v) { return { Op::SetTarget, v }; }
Op forBlock (float v, int n) { return { Op::SetTargetForBlock, v, n }; }
Op next (float expected) { return { Op::Next, expected }; }

struct Script
{
    const char* name;
    std::vector<Op> ops;
    int finalCountdown, finalRampLength;
};

// Worked example: from 0.25, a ramp to 1 over 8 steps moves by 0.09375 a step. After two steps it
// is at 0.4375, and a ramp to 0 over 4 then steps by -0.109375. After a snap, the stored length
// reads 256.
const Script scripts[] = {
    { "ramp reaches the target by the end of the block",
      { snap (0.5f), forBlock (1.0f, 4), next (0.625f), next (0.75f), next (0.875f), next (1.0f), next (1.0f), next (1.0f) },
      0, 4 },
    { "an unchanged target starts no ramp but stores the length",
      { snap (0.5f), forBlock (1.0f, 4), next (0.625f), next (0.75f), next (0.875f), next (1.0f),
        forBlock (1.0f, 4), next (1.0f) },
      0, 4 },
    { "an unchanged target never stretches a running ramp",
      { snap (0.0f), forBlock (1.0f, 4), next (0.25f), forBlock (1.0f, 64), next (0.5f), next (0.75f), next (1.0f), next (1.0f) },
      0, 64 },
    { "a retarget bends the ramp from the last produced value",
      { snap (0.25f), forBlock (1.0f, 8), next (0.34375f), next (0.4375f),
        forBlock (0.0f, 4), next (0.328125f), next (0.21875f), next (0.109375f), next (0.0f), next (0.0f) },
      0, 4 },
    { "length 0 gives the new value at once",
      { snap (0.5f), forBlock (2.0f, 0), next (2.0f), next (2.0f) }, 0, 0 },
    { "a negative length gives the new value at once",
      { snap (0.5f), forBlock (-3.0f, -5), next (-3.0f) }, -5, -5 },
    { "setTarget uses the stored length",
      { snap (0.0f), forBlock (0.5f, 2), next (0.25f), next (0.5f), setTarget (1.5f), next (1.0f), next (1.5f), next (1.5f) },
      0, 2 },
    { "a snap ends a running ramp",
      { snap (0.0f), forBlock (1.0f, 8), next (0.125f), snap (0.75f), next (0.75f), next (0.75f) }, 0, 256 },
};

// Prints a failing script by its name.
void PrintTo (const Script& s, std::ostream* os) { *os << s.name; }

class ParamSmootherScript : public testing::TestWithParam<Script> {};
}

TEST_P (ParamSmootherScript, ProducesTheExpectedSequence)
{
    const auto& script = GetParam();
    ParamSmoother s;
    // Advanced only on Next ops, so a failure message gives the sample's position among the
    // outputs.
    int sample = 0;
    for (const auto& op : script.ops)
    {
        switch (op.kind)
        {
            case Op::Snap: s.snap (op.value); break;
            case Op::SetTarget: s.setTarget (op.value); break;
            case Op::SetTargetForBlock: s.setTargetForBlock (op.value, op.length); break;
            case Op::Next: EXPECT_EQ (s.next(), op.value) << script.name << ", sample " << sample++; break;
        }
    }
    // Read after all ops: a negative length stays in both fields, and a finished ramp leaves
    // countdown at 0.
    EXPECT_EQ (s.countdown, script.finalCountdown) << script.name;
    EXPECT_EQ (s.rampLength, script.finalRampLength) << script.name;
}

INSTANTIATE_TEST_SUITE_P (Sequences, ParamSmootherScript, testing::ValuesIn (scripts));

TEST (ParamSmoother, SetTargetAfterSnapRampsOver256Samples)
{
    ParamSmoother s;
    s.snap (0.0f);
    s.setTarget (1.0f);
    // Each step is 1/256, so the i-th output is close to i/256. FLOAT_EQ allows for the
    // accumulated rounding.
    for (int i = 1; i <= 255; ++i)
        ASSERT_FLOAT_EQ (s.next(), (float) i / 256.0f) << i;
    // One step remains after 255 outputs.
    EXPECT_EQ (s.countdown, 1);
    EXPECT_FLOAT_EQ (s.next(), 1.0f);
    // Once the ramp is over, the output holds exactly at the target.
    EXPECT_EQ (s.next(), 1.0f);
}

TEST (ParamSmoother, RampEndReturnsTheTargetExactlyAndTheNextRampStartsFromTheSum)
{
    ParamSmoother s;
    s.snap (0.0f);
    s.setTargetForBlock (0.1f, 10);   // ten steps of 0.01 do not add up to 0.1 exactly
    for (int i = 0; i < 9; ++i)
        s.next();
    const float accumulated = s.next();
    // Ten accumulated steps miss 0.1 in single precision.
    EXPECT_NE (accumulated, 0.1f);
    // The following call returns the exact target.
    EXPECT_EQ (s.next(), 0.1f);
    // current keeps the accumulated sum and is not replaced by the target.
    EXPECT_EQ (s.current, accumulated);

    s.setTargetForBlock (1.0f, 2);
    // A new ramp starts from current: (1 - accumulated) spread over 2 steps.
    EXPECT_EQ (s.step, (1.0f - accumulated) / 2.0f);
}

TEST (ParamSmoother, NaNTargetIsAcceptedAndAlwaysCountsAsAChange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ParamSmoother s;
    s.snap (0.5f);
    // A length of 0 with a NaN target returns the NaN straight away.
    s.setTargetForBlock (nan, 0);
    EXPECT_TRUE (std::isnan (s.next()));

    s.setTargetForBlock (nan, 4);
    EXPECT_EQ (s.countdown, 4);   // NaN != NaN: a retarget

    // A snap brings the smoother back to finite values, and the next ramp proceeds normally.
    s.snap (0.5f);
    s.setTargetForBlock (1.0f, 2);
    EXPECT_EQ (s.next(), 0.75f);
}
