/*
 * Exercises the four-lane Float4 vector and its free helpers. The tests cover transcendentals and
 * their clamps on special inputs, lane shuffles and gathers, array splatting, arithmetic edge
 * cases, masked assignment and wrapping, and aligned buffers. Most results are compared bit for
 * bit through bitsOf, so signed zeros and all-ones patterns are told apart where float equality
 * could not. expectLanes checks all four lanes with ordinary equality.
 */
#include "dsp/AlignedMemory.h"
#include "dsp/Float4.h"
#include "dsp/SimdConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace quelm;

namespace
{
// Copies the float's bits with memcpy, which is defined behaviour where a pointer cast is not.
// This lets NaN and negative-zero results be compared exactly.
uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Plain == per lane, so a NaN can never be passed as an expected value here.
void expectLanes (Float4 v, float a, float b, float c, float d)
{
    EXPECT_EQ (v.lane (0), a);
    EXPECT_EQ (v.lane (1), b);
    EXPECT_EQ (v.lane (2), c);
    EXPECT_EQ (v.lane (3), d);
}
}

// Special values and clamps of the transcendentals, compared bit for bit.
TEST (Float4, TranscendentalSpecialValues)
{
    // fn points at a static Float4 function, and expected is the raw bit pattern of lane 0 of its
    // result.
    struct Case
    {
        const char* name;
        Float4 (*fn) (Float4);
        float x;
        uint32_t expected;
    };

    // Besides ordinary points, the rows pin the clamps. exp saturates to one finite maximum for
    // large inputs and for NaN, and gives 0 at and below the negative bound. log returns all bits
    // set for zero and negative input, and the log of the smallest normal for NaN and denormal
    // input.
    const Case cases[] = {
        { "exp", Float4::exp, 0.0f, bitsOf (1.0f) },
        { "exp", Float4::exp, 88.37626f, bitsOf (2.4061436e38f) },   // finite at the upper clamp
        { "exp", Float4::exp, 1000.0f, bitsOf (2.4061436e38f) },
        { "exp", Float4::exp, -88.37626f, bitsOf (0.0f) },
        { "exp", Float4::exp, -1000.0f, bitsOf (0.0f) },
        { "exp", Float4::exp, kNaN, bitsOf (2.4061436e38f) },          // NaN takes the upper bound
        { "log", Float4::log, 1.0f, bitsOf (0.0f) },
        { "log", Float4::log, 10.0f, bitsOf (2.3025851f) },
        { "log", Float4::log, 0.0f, 0xffffffffu },                    // x <= 0: all bits set
        { "log", Float4::log, -0.0f, 0xffffffffu },
        { "log", Float4::log, -1.0f, 0xffffffffu },
        { "log", Float4::log, kNaN, bitsOf (-87.33655f) },             // log of the smallest normal
        { "log", Float4::log, 1.0e-40f, bitsOf (-87.33655f) },        // denormals clamp the same way
        { "log10", Float4::log10, 10.0f, bitsOf (1.0f) },
        { "sin", Float4::sin, 0.0f, bitsOf (0.0f) },
        { "sin", Float4::sin, -0.0f, bitsOf (-0.0f) },
        { "cos", Float4::cos, 0.0f, bitsOf (1.0f) },
        { "sin", Float4::sin, 1.0f, bitsOf (0.84147096f) },
        { "cos", Float4::cos, 1.0f, bitsOf (0.5403023f) },
        { "tan", Float4::tan, 1.0f, bitsOf (1.5574077f) },
        { "dbToGain", Float4::dbToGain, 0.0f, bitsOf (1.0f) },
        { "gainToDb", Float4::gainToDb, 1.0f, bitsOf (0.0f) },
        { "gainToDb", Float4::gainToDb, 10.0f, bitsOf (20.0f) },
        { "gainToDb", Float4::gainToDb, 0.0f, 0xffffffffu },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bitsOf (c.fn (Float4 (c.x)).getLane0()), c.expected) << c.name << "(" << c.x << ")";
}

TEST (Float4, PowAndSinCosShareTheSingleFunctions)
{
    const Float4 x (-2.0f, 0.3f, 1.7f, 25.0f);
    SimdVec s, c;
    // simdSinCos writes both results through the pointers. Every lane, including -2 and 25, must
    // match separate sin and cos bit for bit.
    simdSinCos (x, &s, &c);
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ (bitsOf (Float4 (s).lane (lane)), bitsOf (Float4::sin (x).lane (lane)));
        EXPECT_EQ (bitsOf (Float4 (c).lane (lane)), bitsOf (Float4::cos (x).lane (lane)));
    }

    // The exponential's clamp applies to the product.
    EXPECT_EQ (Float4::pow (Float4 (10.0f), Float4 (100.0f)).getLane0(), 2.4061436e38f);
    // 2^10 must land within a relative error of 3e-7 of 1024, not exactly.
    EXPECT_NEAR (Float4::pow (Float4 (2.0f), Float4 (10.0f)).getLane0(), 1024.0f, 1024.0f * 3.0e-7f);
}

TEST (Float4, ScalarDecibels)
{
    // The scalar gainToDb floors at -100 dB. A gain of 1e-5 is exactly -100 dB, and zero or
    // negative gains give the same floor.
    EXPECT_EQ (gainToDb (0.00001f), -100.0f);
    EXPECT_EQ (gainToDb (0.0f), -100.0f);
    EXPECT_EQ (gainToDb (-1.0f), -100.0f);
    EXPECT_EQ (gainToDb (1.0f), 0.0f);
    // 20 * log10(2) is about 6.0206, and dbToGain inverts it to 0.5.
    EXPECT_FLOAT_EQ (gainToDb (2.0f), 6.0206f);
    EXPECT_EQ (dbToGain (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (dbToGain (-6.0206f), 0.5f);
    EXPECT_FLOAT_EQ (dbToGain (20.0f), 10.0f);
}

TEST (Float4, SharedConstants)
{
    // A shared table of constants, each one broadcast to all four lanes.
    const auto& k = simdConstants();
    const struct
    {
        Float4 value;
        float expected;
    } cases[] = {
        { k.kPoint707, 0.707f }, { k.kTwenty, 20.0f }, { k.kTen, 10.0f }, { k.kHalf, 0.5f },
        { k.kTwo, 2.0f }, { k.kQuarter, 0.25f }, { k.kMinusOne, -1.0f }, { k.kLn10, 2.3025851f },
    };
    for (const auto& c : cases)
        expectLanes (c.value, c.expected, c.expected, c.expected, c.expected);

    // The table value, the inline constant and the logarithm of 10 are one number.
    EXPECT_EQ (bitsOf (k.kLn10.getLane0()), bitsOf (kLn10Scalar));
    // kPoint707 is the literal 0.707, and this check shows it is a different float from 1/sqrt(2).
    EXPECT_NE (bitsOf (0.707f), bitsOf (0.70710677f));
}

TEST (Float4, LaneMoves)
{
    const Float4 a (1, 2, 3, 4), b (5, 6, 7, 8);

    // Lanes 0 and 1 of a, then lanes 0 and 1 of b.
    expectLanes (Float4::packLowHalves (a, b), 1, 2, 5, 6);
    // Each lane moves down one place and lane 0 wraps to the top.
    expectLanes (Float4::rotateLanes (a), 2, 3, 4, 1);
    expectLanes (simdBlendLane3 (a, b), 1, 2, 3, 8);
    expectLanes (Float4::splatLane0 (a), 1, 1, 1, 1);
    expectLanes (Float4::splatLane2 (a), 3, 3, 3, 3);

    Float4 lane0, lane2;
    Float4::splatLanes0And2 (a, lane0, lane2);
    expectLanes (lane0, 1, 1, 1, 1);
    expectLanes (lane2, 3, 3, 3, 3);

    Float4 q = b;
    // Writes into q and also returns it: (b1, a1, b3, a3) = (6, 2, 8, 4).
    expectLanes (Float4::interleaveOddLanes (a, q), 6, 2, 8, 4);   // (q1, p1, q3, p3)
    expectLanes (q, 6, 2, 8, 4);

    q = b;
    // q moves down one lane and a's lane 3 fills the top. pushFromLane0 below does the same with
    // a's lane 0.
    Float4::pushFromLane3 (a, q);
    expectLanes (q, 6, 7, 8, 4);
    q = b;
    Float4::pushFromLane0 (a, q);
    expectLanes (q, 6, 7, 8, 1);

    const Float4 four[4] = { Float4 (10, 0, 0, 0), Float4 (20, 0, 0, 0), Float4 (30, 0, 0, 0), Float4 (40, 0, 0, 0) };
    // Collects lane 0 of four consecutive vectors into one.
    expectLanes (Float4::gatherLane0 (four), 10, 20, 30, 40);

    const Float4 table[3] = { Float4 (0, 1, 2, 3), Float4 (10, 11, 12, 13), Float4 (20, 21, 22, 23) };
    // Each lane's index is truncated and picks a row for that lane: 2.9 gives row 2 lane 0 = 20,
    // 0.5 gives row 0 lane 1 = 1, 1 gives 12, and 2 gives 23.
    expectLanes (Float4::gatherPerLane (table, Float4 (2.9f, 0.5f, 1.0f, 2.0f)), 20, 1, 12, 23);

    EXPECT_EQ (a.getLane1(), 2.0f);
    EXPECT_EQ (a.getLane2(), 3.0f);
    EXPECT_EQ (a.getLane3(), 4.0f);
    // Reads the first float stored in a's vector member, which is lane 0.
    EXPECT_EQ (simdLoadFloat (&a.v), 1.0f);
}

TEST (Float4, SplatArrays)
{
    const float in[3] = { 1, 2, 3 };
    Float4 out[3];
    // Each scalar becomes its own broadcast vector.
    splatArray (in, out, 3);
    expectLanes (out[2], 3, 3, 3, 3);

    const float left[2] = { 1, 2 }, right[2] = { 10, 20 };
    const float* channels[2] = { left, right };
    Float4 frames[4];
    // With two channels of two frames the order is L0, R0, L1, R1, each value broadcast.
    splatInterleavedChannels (channels, frames, 2, 2);
    const float expected[4] = { 1, 10, 2, 20 };   // frames in the outer loop
    for (int i = 0; i < 4; ++i)
        expectLanes (frames[i], expected[i], expected[i], expected[i], expected[i]);
}

TEST (Float4, ArithmeticEdgeCases)
{
    // 0 - x: both zeros give +0.
    EXPECT_EQ (bitsOf (Float4::negate (Float4 (0.0f)).getLane0()), bitsOf (0.0f));
    EXPECT_EQ (bitsOf (Float4::negate (Float4 (-0.0f)).getLane0()), bitsOf (0.0f));

    // Two roundings: (1 + 2^-12)^2 rounds to 1 + 2^-11 before the add, so the result is 0;
    // a fused multiply-add would give 2^-24.
    const float a = 1.0f + std::ldexp (1.0f, -12);
    EXPECT_EQ (Float4::mulAdd (Float4 (a), Float4 (a), Float4 (-(1.0f + std::ldexp (1.0f, -11)))).getLane0(), 0.0f);

    // (x0 + x1) + (x2 + x3) in that order.
    EXPECT_EQ (Float4 (simdHorizontalSum (Float4 (1e8f, 1, -1e8f, 1))).getLane0(), 0.0f);
    expectLanes (simdHorizontalSumSplat (Float4 (1, 2, 3, 4)), 10, 10, 10, 10);

    // Truncation goes toward zero. NaN and the out-of-range 3e9 both come back as -2^31.
    expectLanes (Float4::truncate (Float4 (-2.7f, 2.7f, kNaN, 3.0e9f)), -2, 2, -2147483648.0f, -2147483648.0f);
    // abs only clears the sign, so the denormal -1e-40 keeps its magnitude.
    expectLanes (Float4::abs (Float4 (-0.0f, -3, 3, -1e-40f)), 0, 3, 3, 1e-40f);
    EXPECT_EQ (bitsOf (Float4::abs (Float4 (-0.0f)).getLane0()), 0u);
    // Two ones give 1.414, that is, their sum times 0.707.
    expectLanes (Float4::monoSum (Float4 (1), Float4 (1)), 1.414f, 1.414f, 1.414f, 1.414f);

    // The scalar-first forms put the scalar on the left: 10 - x and 12 / x.
    expectLanes (Float4::scalarMinus (10, Float4 (1, 2, 3, 4)), 9, 8, 7, 6);
    expectLanes (Float4::subtractScalar (Float4 (1, 2, 3, 4), 1), 0, 1, 2, 3);
    expectLanes (Float4::scalarDividedBy (12, Float4 (1, 2, 3, 4)), 12, 6, 4, 3);
    expectLanes (Float4::divideByScalar (Float4 (2, 4, 6, 8), 2), 1, 2, 3, 4);

    Float4 v (1, 2, 3, 4);
    // Changes v itself and returns it, so both hold the doubled values.
    expectLanes (Float4::multiplyByScalarInPlace (v, 2), 2, 4, 6, 8);
    expectLanes (v, 2, 4, 6, 8);

    EXPECT_TRUE (simdIsZero (Float4 (0.0f, -0.0f, 0.0f, -0.0f)));
    // Both signed zeros count as zero; a NaN or a denormal lane makes the vector non-zero.
    EXPECT_FALSE (simdIsZero (Float4 (0.0f, 0.0f, kNaN, 0.0f)));
    EXPECT_FALSE (simdIsZero (Float4 (0.0f, 0.0f, 0.0f, 1e-40f)));
}

TEST (Float4, CompareSelectAndWrap)
{
    const Float4 a (1, 2, 3, kNaN), b (2, 2, 2, 2), value (9, 9, 9, 9);
    struct Case
    {
        // Each function writes value into target where a compares true against b, and returns
        // target. The default-constructed target supplies the 0 expected in the lanes left
        // unchanged.
        Float4& (*assign) (Float4&, Float4, Float4, Float4);
        float expected[4];   // a NaN lane always keeps its old value (0)
    } cases[] = {
        { Float4::assignIfLess, { 9, 0, 0, 0 } },
        { Float4::assignIfLessOrEqual, { 9, 9, 0, 0 } },
        { Float4::assignIfGreater, { 0, 0, 9, 0 } },
        { Float4::assignIfGreaterOrEqual, { 0, 9, 9, 0 } },
    };
    for (const auto& c : cases)
    {
        Float4 target;
        const Float4 returned = c.assign (target, a, b, value);
        expectLanes (target, c.expected[0], c.expected[1], c.expected[2], c.expected[3]);
        expectLanes (returned, c.expected[0], c.expected[1], c.expected[2], c.expected[3]);
    }

    // A single period, not a modulo.
    expectLanes (Float4::wrapAbove (Float4 (2.5f, 1.0f, 0.5f, 0.99f), Float4 (1.0f)), 1.5f, 0.0f, 0.5f, 0.99f);
    expectLanes (Float4::wrapBelow (Float4 (-2.5f, -1.0f, 0.5f, 0.0f), Float4 (1.0f)), -1.5f, 0.0f, 0.5f, 0.0f);
    // Lanes that are not wrapped keep their exact value.
    EXPECT_EQ (bitsOf (Float4::wrapBelow (Float4 (-0.0f), Float4 (1.0f)).getLane0()), bitsOf (-0.0f));
    EXPECT_EQ (bitsOf (Float4::wrapAbove (Float4 (-0.0f), Float4 (1.0f)).getLane0()), bitsOf (-0.0f));
}

TEST (Float4, AlignedBuffers)
{
    // Thirty-three vectors that must be 16-byte aligned and zero-filled.
    auto array = makeAlignedArray<Float4> (33);
    ASSERT_NE (array, nullptr);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (array.get()) % 16, 0u);
    for (int i = 0; i < 33; ++i)
        EXPECT_TRUE (simdIsZero (array[i]));

    Float4* owned = allocFloat4Array (5);
    ASSERT_NE (owned, nullptr);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (owned) % 16, 0u);
    // Frees the buffer and nulls the owner pointer, so the second call sees null.
    releaseAlignedBuffer (&owned);
    EXPECT_EQ (owned, nullptr);
    releaseAlignedBuffer (&owned);   // a null owner is left alone
}
