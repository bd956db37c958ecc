// The sample checks: which values go in as silence, and that a single bad value is found
// wherever it sits in a run.
#include "dsp/SampleGuard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using namespace quelm;

namespace
{

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// One input sample and the value the guard must turn it into.
struct InputCase
{
    float in;
    float out;
};

TEST (SampleGuard, InputBeyondTheLimitOrNotFiniteIsSilence)
{
    const float limit = sampleguard::maxInputMagnitude;
    // The limit itself passes, and the next float above it becomes silence. A denormal passes
    // unchanged. -nan checks that the sign bit of a NaN does not matter.
    const InputCase cases[] = {
        { 0.25f, 0.25f }, { -0.9f, -0.9f }, { limit, limit }, { -limit, -limit }, { 1.0e-40f, 1.0e-40f },
        { std::nextafter (limit, inf), 0.0f }, { -3.0e38f, 0.0f }, { 3.0e38f, 0.0f },
        { inf, 0.0f }, { -inf, 0.0f }, { nan, 0.0f }, { -nan, 0.0f },
    };

    for (const auto& c : cases)
    {
        // The tested value goes in lanes 0 and 2 between fixed good values, showing the check
        // works lane by lane.
        const Float4 out = sampleguard::usableOrSilence (Float4 (c.in, 0.5f, c.in, -0.5f), Float4 (limit));
        EXPECT_EQ (out.lane (0), c.out) << c.in;
        EXPECT_EQ (out.lane (2), c.out) << c.in;
        EXPECT_EQ (out.lane (1), 0.5f);   // the other lanes keep their values
        EXPECT_EQ (out.lane (3), -0.5f);

        // finiteOrSilence has no magnitude limit, so huge finite values such as 3e38 pass it
        // unchanged.
        const float finite = sampleguard::finiteOrSilence (Float4 (c.in)).getLane0();
        EXPECT_EQ (finite, std::isfinite (c.in) ? c.in : 0.0f) << c.in;
    }
}

TEST (SampleGuard, OneBadValueIsFoundAnywhereInARun)
{
    // Every position in every run length from 1 to 9, with each of the three non-finite values.
    for (int n = 1; n <= 9; ++n)
        for (int at = 0; at < n; ++at)
            for (const float bad : { nan, inf, -inf })
            {
                // 3e38 is finite, so these runs must pass: only finiteness is tested, not size.
                std::vector<float> samples ((size_t) n, 3.0e38f);   // huge but finite
                EXPECT_TRUE (sampleguard::allFinite (samples.data(), n));
                samples[(size_t) at] = bad;
                EXPECT_FALSE (sampleguard::allFinite (samples.data(), n)) << n << " samples, bad at " << at;

                // Frames: the bad value in one lane of one frame.
                std::vector<Float4> frames ((size_t) n, Float4 (-3.0e38f));
                EXPECT_TRUE (sampleguard::allFinite (frames.data(), n));
                // The lane chosen is at % 4, so across positions each of the four lanes gets the
                // bad value.
                frames[(size_t) at] = Float4 (at % 4 == 0 ? bad : 1.0f, at % 4 == 1 ? bad : 1.0f, at % 4 == 2 ? bad : 1.0f,
                                              at % 4 == 3 ? bad : 1.0f);
                EXPECT_FALSE (sampleguard::allFinite (frames.data(), n)) << n << " frames, bad at " << at;

                // Replaces non-finite values with 0 in place, after which both runs must be all
                // finite again.
                sampleguard::silenceNonFinite (samples.data(), n);
                sampleguard::silenceNonFinite (frames.data(), n);
                EXPECT_EQ (samples[(size_t) at], 0.0f);
                EXPECT_TRUE (sampleguard::allFinite (samples.data(), n));
                EXPECT_TRUE (sampleguard::allFinite (frames.data(), n));
            }

    // An empty run passes even with a null pointer.
    EXPECT_TRUE (sampleguard::allFinite (static_cast<const float*> (nullptr), 0));
}

TEST (SampleGuard, OneUnusableInputSampleIsFoundAndSilencedAnywhereInARun)
{
    const float limit = sampleguard::maxInputMagnitude;
    // Runs up to 17 long. The bad values include finite ones just over the limit and far beyond
    // it.
    for (int n = 1; n <= 17; ++n)
        for (int at = 0; at < n; ++at)
            for (const float bad : { nan, inf, -inf, std::nextafter (limit, inf), -3.0e38f })
            {
                // -limit sits exactly on the boundary and counts as usable.
                std::vector<float> samples ((size_t) n, -limit);
                EXPECT_TRUE (sampleguard::allUsable (samples.data(), n, limit));
                samples[(size_t) at] = bad;
                EXPECT_FALSE (sampleguard::allUsable (samples.data(), n, limit)) << n << " samples, bad at " << at;

                // Only the bad sample becomes 0; every other one keeps -limit.
                sampleguard::silenceUnusable (samples.data(), n, limit);
                for (int i = 0; i < n; ++i)
                    EXPECT_EQ (samples[(size_t) i], i == at ? 0.0f : -limit);
            }
}

} // namespace
