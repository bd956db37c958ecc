// How long a pedal rings after its input stops, against what pedalRingSeconds (the part of
// the plug-in's tail each pedal brings) says for its knobs: the feedback loops at the
// settings that ring longest, and a pedal that only filters.

#include "PedalTestSupport.h"

#include "pedals/board/PedalTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace quelm::test
{
namespace
{

constexpr double rangeDb = 100.0;
constexpr float quiet = 1.0e-5f;   // 100 dB below the full-scale burst

struct RingCase
{
    const char* label;
    PedalType type;
    std::array<float, 6> knobs;
};

void PrintTo (const RingCase& c, std::ostream* out) { *out << c.label; }

const RingCase ringCases[] = {
    // Time 0 with the whole Haas offset, full feedback, only echoes.
    { "DelayAtFullFeedback", 1, { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f } },
    // Width, no damping, a large room, only the reverb.
    { "ReverbInALargeRoom", 5, { 1.0f, 0.0f, 0.8f, 1.0f, 0.0f, 0.0f } },
    // The lowest centre with every section and full feedback, standing still.
    { "PhaserAtItsLowestCentre", 4, { 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f } },
    { "FlangerAtFullFeedback", 3, { 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f } },
    { "EqualizerAtItsExtremes", 8, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } },
};

class PedalRing : public testing::TestWithParam<RingCase>
{
};

TEST_P (PedalRing, DiesAwayWithinItsRingTime)
{
    const auto& c = GetParam();
    const double bound = pedalRingSeconds (c.type, c.knobs.data(), testRate, rangeDb);
    ASSERT_GT (bound, 0.0);

    auto pedal = createPedal (c.type);
    prepareWithKnobs (*pedal, { c.knobs[0], c.knobs[1], c.knobs[2], c.knobs[3], c.knobs[4], c.knobs[5] });

    const ScopedFlushDenormals audioThreadMode;
    Frames burst = noiseFrames ((int) (0.3f * testRate), 1.0f);
    processInBlocks (*pedal, burst, 512);

    // Silence for the ring time and a second past it: the last frame above -100 dB.
    Frames tail ((std::size_t) ((bound + 1.0) * testRate));
    processInBlocks (*pedal, tail, 512);
    std::size_t lastLoud = 0;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::abs (tail[i].getLane0()) > quiet || std::abs (tail[i].getLane1()) > quiet)
            lastLoud = i + 1;

    const double ring = (double) lastLoud / testRate;
    EXPECT_LE (ring, bound);
}

INSTANTIATE_TEST_SUITE_P (Pedals, PedalRing, testing::ValuesIn (ringCases),
                          [] (const testing::TestParamInfo<RingCase>& info) { return std::string (info.param.label); });

TEST (PedalRing, TheEmptyPedalAndUnknownTypesDoNotRing)
{
    const float knobs[6] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    EXPECT_EQ (pedalRingSeconds (0, knobs, testRate, rangeDb), 0.0);
    EXPECT_EQ (pedalRingSeconds (15, knobs, testRate, rangeDb), 0.0);
    EXPECT_EQ (pedalRingSeconds (-1, knobs, testRate, rangeDb), 0.0);
}

} // namespace
} // namespace quelm::test
