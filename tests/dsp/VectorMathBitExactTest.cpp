// The vector transcendentals must give the same bits as any other implementation
// of the same steps: compared here against an independent scalar version over
// many inputs, in both floating-point control modes, plus a few pinned results.
#include "dsp/ScopedFlushDenormals.h"
#include "ScalarVectorMath.h"

#include "dsp/Float4.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace quelm;

namespace
{
struct MathFunction
{
    const char* name;
    SimdVec (*vector) (SimdVec);
    float (*scalar) (float);
};

const MathFunction functions[] = {
    { "exp", simdExp, scalarref::exp },
    { "log", simdLog, scalarref::log },
    { "sin", simdSin, scalarref::sin },
    { "cos", simdCos, scalarref::cos },
    { "tan", simdTan, scalarref::tan },
};

/** Uniform values over the working ranges, random bit patterns of every class
    (denormals, infinities, NaNs, huge values) and a few exact special values. */
std::vector<float> testInputs()
{
    // Besides the signed zeros and ±1, the list holds the smallest denormal, the smallest normal
    // and the largest finite float of both signs, so the subnormal, overflow and underflow paths
    // are reached on purpose.
    std::vector<float> v = { 0.0f, -0.0f, 1.0f, -1.0f, 10.0f, 0.5f, 88.37626f, -88.37626f, 1.0e-45f,
                             1.1754944e-38f, 3.4028235e38f, -3.4028235e38f };
    // A fixed seed makes the input list the same on every run, so a reported mismatch can be
    // reproduced.
    std::mt19937 rng (20240611);
    std::uniform_real_distribution<float> wide (-100.0f, 100.0f), phase (-30.0f, 30.0f), positive (0.0f, 20.0f);
    // There are 12 fixed values plus 4 per pass, so 12 + 400000 = 400012 inputs, a multiple of
    // four: the comparison loop consumes all of them with no leftover lanes.
    for (int i = 0; i < 100000; ++i)
    {
        v.push_back (wide (rng));
        v.push_back (phase (rng));
        v.push_back (positive (rng));
        // Random bit patterns reach every float class, including NaNs with varied payloads and
        // signs; because results are compared as bits, those payloads and signs must come out
        // identical too.
        v.push_back (scalarref::fromBits ((uint32_t) rng()));
    }
    return v;
}

void expectBitIdentical (const MathFunction& f, const std::vector<float>& inputs)
{
    int mismatches = 0;
    // `i + 4 <= size` keeps each four-lane load inside the vector; any 1 to 3 trailing inputs
    // would be skipped.
    for (std::size_t i = 0; i + 4 <= inputs.size(); i += 4)
    {
        const Float4 y = f.vector (simdLoad (&inputs[i]));
        for (int lane = 0; lane < 4; ++lane)
        {
            const float x = inputs[i + (std::size_t) lane];
            const uint32_t got = scalarref::bitsOf (y.lane (lane));
            // The comparison is on raw bits, not values, so -0 against +0 is a mismatch and a NaN
            // matches only a NaN with the same bits.
            const uint32_t want = scalarref::bitsOf (f.scalar (x));
            // Every mismatch is counted, but only the first five are printed; `++mismatches` runs
            // only when the bits differ, because `&&` short-circuits.
            if (got != want && ++mismatches <= 5)
                ADD_FAILURE() << f.name << "(" << x << " = 0x" << std::hex << scalarref::bitsOf (x)
                              << "): vector 0x" << got << ", steps 0x" << want;
        }
    }
    // This final check fails the test for every mismatch, including those whose messages were
    // suppressed.
    EXPECT_EQ (mismatches, 0) << f.name;
}
}

TEST (VectorMathBitExact, MatchesIndependentStepByStepVersion)
{
    const auto inputs = testInputs();
    for (const auto& f : functions)
        expectBitIdentical (f, inputs);
}

TEST (VectorMathBitExact, MatchesWithDenormalsFlushedToZero)
{
    const auto inputs = testInputs();
    // The guard is constructed after the inputs are generated, so input generation is unaffected;
    // it is in place while both the vector and the scalar versions run in the loop.
    const ScopedFlushDenormals audioThreadMode;
    for (const auto& f : functions)
        expectBitIdentical (f, inputs);
}

// Pinned results: computed once with the step-by-step version above and written
// down, so that a change to both implementations at once is caught as well.
TEST (VectorMathBitExact, PinnedResults)
{
    // Each case ties one input to the exact output bits expected from one vector function.
    struct Case
    {
        const char* name;
        SimdVec (*fn) (SimdVec);
        float x;
        uint32_t bits;
    };

    const Case cases[] = {
        { "exp", simdExp, -20.5f, 0x30abd1d8u },    // 1.25015287e-09
        { "exp", simdExp, -1.0f, 0x3ebc5ab2u },     // 0.36787945
        { "exp", simdExp, 0.1f, 0x3f8d763eu },      // 1.10517097
        { "exp", simdExp, 1.0f, 0x402df854u },      // 2.71828175
        { "exp", simdExp, 3.3f, 0x41d8e6aeu },      // 27.1126366
        { "exp", simdExp, 50.0f, 0x638c881fu },     // 5.18470546e+21
        { "log", simdLog, 1.0e-30f, 0xc28a27b5u },  // -69.0775528
        { "log", simdLog, 0.1f, 0xc0135d8eu },      // -2.30258512
        { "log", simdLog, 0.75f, 0xbe934b10u },     // -0.287682056
        { "log", simdLog, 2.0f, 0x3f317218u },      // 0.693147182
        { "log", simdLog, 10.0f, 0x40135d8eu },     // 2.30258512
        { "log", simdLog, 12345.6f, 0x4116bca4u },  // 9.42105484
        { "sin", simdSin, -2.5f, 0xbf193579u },     // -0.598472178
        { "sin", simdSin, 0.1f, 0x3dcc7577u },      // 0.0998334214
        { "sin", simdSin, 1.0f, 0x3f576aa4u },      // 0.841470957
        { "sin", simdSin, 3.0f, 0x3e1081c3u },      // 0.141120002
        { "sin", simdSin, 10.0f, 0xbf0b44f7u },     // -0.54402107
        { "sin", simdSin, 100.0f, 0xbf01a12eu },    // -0.506365657
        { "cos", simdCos, -2.5f, 0xbf4d17bfu },     // -0.801143587
        { "cos", simdCos, 0.1f, 0x3f7eb898u },      // 0.995004177
        { "cos", simdCos, 1.0f, 0x3f0a5140u },      // 0.540302277
        { "cos", simdCos, 3.0f, 0xbf7d7026u },      // -0.989992499
        { "cos", simdCos, 10.0f, 0xbf56cd64u },     // -0.839071512
        { "cos", simdCos, 100.0f, 0x3f5cc0eeu },    // 0.862318873
        { "tan", simdTan, -2.5f, 0x3f3f3cdcu },     // 0.74702239
        { "tan", simdTan, 0.1f, 0x3dcd7c44u },      // 0.100334674
        { "tan", simdTan, 1.0f, 0x3fc75923u },      // 1.55740774
        { "tan", simdTan, 1.5f, 0x41619f6bu },      // 14.1014204
        { "tan", simdTan, 0.0142475f, 0x3c697264u }, // 0.0142484643
        { "tan", simdTan, 100.0f, 0xbf1653a7u },    // -0.587213933
    };

    // The input is splatted into all four lanes, and only lane 0 is read back; comparing bits
    // means any change in rounding breaks the pin.
    for (const auto& c : cases)
        EXPECT_EQ (scalarref::bitsOf (Float4 (c.fn (simdSplat (c.x))).getLane0()), c.bits)
            << c.name << "(" << c.x << ")";
}
