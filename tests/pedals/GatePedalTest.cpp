// Gate and multiband gate: open above the threshold, silent below, opening and closing
// at the attack and release rates, bands gated independently per channel, and the gain
// readout the pedal views take after each block.
#include "EffectPedalTestSupport.h"

#include "dsp/BandSplitter.h"
#include "pedals/dynamics/GateMultibandPedal.h"
#include "pedals/dynamics/GatePedal.h"

#include <gtest/gtest.h>
#include <memory>

using namespace quelm;
using namespace quelm::test;

namespace
{
constexpr float rate = 44100.0f;

/** A gate of either kind with every threshold and the release set. */
std::unique_ptr<Pedal> makeGate (bool multiband, float threshold, float release)
{
    std::unique_ptr<Pedal> gate;
    if (multiband)
        gate = std::make_unique<PDLMBGate>();
    else
        gate = std::make_unique<PDLGate>();

    if (multiband)
        prepareWithKnobs (*gate, { threshold, threshold, threshold, threshold, release }, rate);
    else
        prepareWithKnobs (*gate, { threshold, release }, rate);
    return gate;
}

/** The gain readout of lane 0 (the gate) or of the treble band of the left side. */
float readout (Pedal& gate, bool multiband)
{
    if (multiband)
        return static_cast<PDLMBGate&> (gate).getLeftLastGain().lane (3);
    return static_cast<PDLGate&> (gate).getLastGain().lane (0);
}

struct LevelCase
{
    bool multiband;
    float threshold;   // knob: −160 × (1 − value) dB
    float amplitude;
    bool passes;
};

void PrintTo (const LevelCase& c, std::ostream* os)
{
    *os << (c.multiband ? "multiband" : "gate") << " threshold " << c.threshold << " amplitude " << c.amplitude;
}

class GateLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P (GateLevels, PassAboveThresholdAndSilenceBelow)
{
    const auto& c = GetParam();
    auto gate = makeGate (c.multiband, c.threshold, 0.3f);

    auto frames = stereoSineFrames (22050, 1000.0, 3000.0, c.amplitude, rate);
    const auto input = frames;
    processInBlocks (*gate, frames, 512);

    for (int lane = 0; lane < 2; ++lane)
    {
        const double ratio = rms (frames, lane, 11025, frames.size()) / rms (input, lane, 11025, input.size());
        if (c.passes)
            EXPECT_NEAR (ratio, 1.0, 0.01);
        else
            EXPECT_LT (ratio, 1e-4);
    }

    if (c.passes && ! c.multiband)
    {
        // The single-band gate changes no phase: the output is the input itself.
        double err = 0.0;
        for (size_t i = 11025; i < frames.size(); ++i)
            err = std::max (err, (double) std::fabs (frames[i].lane (0) - input[i].lane (0)));
        EXPECT_LT (err, 0.01 * c.amplitude);
    }
}

INSTANTIATE_TEST_SUITE_P (
    BothGates, GateLevels,
    ::testing::Values (LevelCase { false, 0.0f, 0.1f, true },     // −160 dB: open for anything audible
                       LevelCase { false, 0.5f, 0.1f, true },     // −80 dB, signal at −20 dB
                       LevelCase { false, 1.0f, 0.1f, false },    // 0 dB
                       LevelCase { false, 0.75f, 0.001f, false }, // −40 dB, signal at −60 dB
                       LevelCase { true, 0.0f, 0.1f, true },
                       LevelCase { true, 0.5f, 0.1f, true },
                       LevelCase { true, 1.0f, 0.1f, false },
                       LevelCase { true, 0.75f, 0.001f, false }));

struct TimingCase
{
    bool multiband;
    float release;
};

void PrintTo (const TimingCase& c, std::ostream* os)
{
    *os << (c.multiband ? "multiband" : "gate") << " release " << c.release;
}

class GateTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P (GateTiming, OpensAtTheAttackRateAndClosesAtTheReleaseRate)
{
    // A Nyquist tone: its level is constant sample by sample, and in the multiband gate
    // it falls into the treble band alone.
    const auto& c = GetParam();
    auto gate = makeGate (c.multiband, 0.75f, c.release);   // threshold −40 dB

    const double ratio = c.multiband ? 200.0 : 100.0;
    const double attackSteps = c.multiband ? 2.0 : 5.0;
    const double releaseSteps = (100.0 * c.release + 5.0) * (c.multiband ? 0.5 : 1.0);
    auto coefficient = [] (double steps) { return 1.0 - std::exp (-1.0 / (steps / 2197.0 * rate)); };

    // Loud tone at −6.02 dB: gain change G = (1/ratio − 1) × (−6.02 + 40) dB.
    const double g = (1.0 / ratio - 1.0) * (20.0 * std::log10 (0.5) + 40.0);
    const double steady = g * g;
    // Open to 90 % (engine gain 0.1, √envelope = 20 dB) from a closed gate ...
    const double openFrames = std::log (1.0 - 400.0 / steady) / std::log (1.0 - coefficient (attackSteps));
    // ... and closed back to half (√envelope = 6.02 dB) after the level falls below the threshold.
    const double halfDb = 20.0 * std::log10 (2.0);
    const double closeFrames = std::log (halfDb * halfDb / steady) / std::log (1.0 - coefficient (releaseSteps));

    auto quiet = nyquistFrames (8820, 0.001f);
    processInBlocks (*gate, quiet, 1);
    ASSERT_GT (readout (*gate, c.multiband), 0.999f);

    auto loud = nyquistFrames (44100, 0.5f);
    int opened = -1;
    for (int i = 0; i < (int) loud.size(); ++i)
    {
        gate->process (&loud[(size_t) i], 1);
        if (opened < 0 && readout (*gate, c.multiband) <= 0.1f)
            opened = i + 1;
    }
    EXPECT_NEAR (opened, openFrames, 2.0 + 0.02 * openFrames);

    quiet = nyquistFrames (44100, 0.001f);
    int closed = -1;
    for (int i = 0; i < (int) quiet.size() && closed < 0; ++i)
    {
        gate->process (&quiet[(size_t) i], 1);
        if (readout (*gate, c.multiband) >= 0.5f)
            closed = i + 1;
    }
    EXPECT_NEAR (closed, closeFrames, 3.0 + 0.02 * closeFrames);
}

INSTANTIATE_TEST_SUITE_P (BothGates, GateTiming,
                          ::testing::Values (TimingCase { false, 0.0f }, TimingCase { false, 0.5f },
                                             TimingCase { false, 1.0f }, TimingCase { true, 0.0f },
                                             TimingCase { true, 1.0f }));

TEST (MultibandGate, GatesEachBandOfEachChannelOnItsOwn)
{
    // Left: 50 Hz (bass band), right: 15 kHz (treble band).
    const struct { float thresholds[4]; bool leftPasses, rightPasses; } cases[] = {
        { { 1.0f, 1.0f, 1.0f, 0.0f }, false, true },
        { { 0.0f, 1.0f, 1.0f, 1.0f }, true, false },
        { { 0.0f, 1.0f, 1.0f, 0.0f }, true, true },
        { { 1.0f, 0.0f, 0.0f, 1.0f }, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "left " << c.leftPasses << " right " << c.rightPasses);
        PDLMBGate gate;
        prepareWithKnobs (gate, { c.thresholds[0], c.thresholds[1], c.thresholds[2], c.thresholds[3] }, rate);

        auto frames = stereoSineFrames (22050, 50.0, 15000.0, 0.1f, rate);
        const auto input = frames;
        processInBlocks (gate, frames, 512);

        const bool passes[] = { c.leftPasses, c.rightPasses };
        for (int lane = 0; lane < 2; ++lane)
        {
            const double ratio = rms (frames, lane, 11025, frames.size()) / rms (input, lane, 11025, input.size());
            if (passes[lane])
                EXPECT_NEAR (ratio, 1.0, 0.04) << "lane " << lane;
            else
                EXPECT_LT (ratio, 0.01) << "lane " << lane;   // what leaks into open bands remains
        }

        // The readout: bass band of the left side, treble band of the right side.
        EXPECT_NEAR (gate.getLeftLastGain().lane (0), c.leftPasses ? 0.0f : 1.0f, 0.01f);
        EXPECT_NEAR (gate.getRightLastGain().lane (3), c.rightPasses ? 0.0f : 1.0f, 0.01f);
        EXPECT_EQ (frames.back().lane (2), 0.0f);
        EXPECT_EQ (frames.back().lane (3), 0.0f);
    }
}

TEST (MultibandGate, OpenBandsSumToTheCrossoverReconstruction)
{
    PDLMBGate gate;
    prepareAsSelected (gate, rate);   // every threshold at −160 dB

    BandSplitter reference;
    reference.setSampleRate (Float4 (rate));
    reference.setCrossovers (Float4 (200.0f), Float4 (2000.0f), Float4 (6000.0f));
    reference.reset();

    auto frames = noiseFrames (8192, 0.5f);
    auto expected = frames;
    for (auto& x : expected)
    {
        Float4 b0, b1, b2, b3;
        reference.split (x, b0, b1, b2, b3);
        x = ((b0 + b1) + b2) + b3;
    }
    processInBlocks (gate, frames, 512);

    // From a reset the gate starts closed and opens at the attack rate.
    float err = 0.0f;
    for (size_t i = 2048; i < frames.size(); ++i)
        for (int lane = 0; lane < 2; ++lane)
            err = std::max (err, std::fabs (frames[i].lane (lane) - expected[i].lane (lane)));
    EXPECT_LT (err, 1e-4f);
}

TEST (MultibandGate, TheAvxGainsGiveTheBitsOfTheSse2Path)
{
    PDLMBGate gates[2];
    if (! gates[1].selectPath (PDLMBGate::Path::avx))
        GTEST_SKIP() << "this processor has no AVX2";
    ASSERT_TRUE (gates[0].selectPath (PDLMBGate::Path::sse2));

    // Knob changes, blocks across the gate's runs, and levels from silence to far beyond
    // full scale, tiny ones included: every path of the level and gain maths.
    const float knobs[][5] = { { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, { 0.9f, 0.2f, 0.7f, 0.0f, 1.0f },
                               { 1.0f, 1.0f, 1.0f, 1.0f, 0.0f }, { 0.0f, 0.6f, 0.8f, 0.3f, 0.3f } };
    const int lengths[] = { 1, 63, 64, 65, 200, 512, 17, 1000 };
    const float levels[] = { 0.3f, 0.0f, 1.0e-30f, 40.0f, 1.0e-4f };
    for (auto& gate : gates)
        prepareWithKnobs (gate, { knobs[0][0], knobs[0][1], knobs[0][2], knobs[0][3], knobs[0][4] }, 48000.0f);

    std::uint32_t seed = 9;
    for (int block = 0; block < 80; ++block)
    {
        const int n = lengths[block % 8];
        const auto input = noiseFrames (n, levels[block % 5], seed++);
        Frames out[2] = { input, input };
        for (int g = 0; g < 2; ++g)
        {
            for (int k = 0; k < 5; ++k)
                gates[g].setParameter (k, knobs[block / 20][k]);
            gates[g].process (out[g].data(), n);
        }

        ASSERT_TRUE (bitIdentical (out[1], out[0])) << "block " << block;
        for (int band = 0; band < 4; ++band)
        {
            ASSERT_EQ (gates[1].getLeftLastGain().lane (band), gates[0].getLeftLastGain().lane (band)) << "block " << block;
            ASSERT_EQ (gates[1].getRightLastGain().lane (band), gates[0].getRightLastGain().lane (band)) << "block " << block;
        }
    }
}

TEST (GateReadout, HoldsTheLastFramesGainAndSurvivesAnEmptyBlock)
{
    PDLGate gate;
    prepareWithKnobs (gate, { 0.75f }, rate);
    EXPECT_EQ (gate.getLastGain().lane (0), 0.0f);

    auto loud = nyquistFrames (4096, 0.5f);
    gate.process (loud.data(), (int) loud.size());
    const Float4 open = gate.getLastGain();
    EXPECT_LT (open.lane (0), 0.05f);
    EXPECT_LT (open.lane (1), 0.05f);
    EXPECT_EQ (open.lane (2), 1.0f);   // lanes without signal never open

    gate.process (loud.data(), 0);
    EXPECT_EQ (gate.getLastGain().lane (0), open.lane (0));

    auto quiet = nyquistFrames (22050, 0.001f);
    gate.process (quiet.data(), (int) quiet.size());
    EXPECT_GT (gate.getLastGain().lane (0), 0.999f);
}

TEST (GateReadout, MultibandMeanAveragesTheTwoSides)
{
    PDLMBGate gate;
    prepareWithKnobs (gate, { 0.75f, 0.75f, 0.75f, 0.75f }, rate);

    // Loud treble on the left only.
    auto frames = nyquistFrames (4096, 0.5f);
    for (auto& x : frames)
        x = Float4 (x.lane (0), 0.0f, 0.0f, 0.0f);
    gate.process (frames.data(), (int) frames.size());

    const Float4 left = gate.getLeftLastGain(), right = gate.getRightLastGain(), mean = gate.getMeanLastGain();
    EXPECT_LT (left.lane (3), 0.05f);
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_EQ (right.lane (b), 1.0f);
        EXPECT_EQ (mean.lane (b), (left.lane (b) + right.lane (b)) * 0.5f);
    }
}
}
