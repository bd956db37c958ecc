// Chorus, flanger and vibrato: the swept delay stays in its range at every rate,
// the chorus's right-side phase offset, the flanger's feedback and tone.
#include "EffectPedalTestSupport.h"

#include "pedals/modulation/ChorusPedal.h"
#include "pedals/modulation/FlangerPedal.h"
#include "pedals/modulation/VibratoPedal.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace quelm;
using namespace quelm::test;

namespace
{
// Selects which pedal makeSweptDelay builds; its order also indexes the names in PrintTo.
enum class Kind { chorus, flanger, vibrato };

struct DelayRangeCase
{
    Kind kind;
    float sampleRate;
    // The depth knob: the second knob for the chorus and flanger, the first for the vibrato.
    float amount;
    float previousRate = 0.0f;   // a rate the pedal played at first (the host changed it); 0: none
    bool chosenAgain = false;    // at the new rate the type is chosen again (init first), not only prepared
};

void PrintTo (const DelayRangeCase& c, std::ostream* os)
{
    const char* names[] = { "chorus", "flanger", "vibrato" };
    *os << names[(int) c.kind] << " at " << c.sampleRate << " Hz, amount " << c.amount;
    if (c.previousRate > 0.0f)
        *os << ", after " << c.previousRate << " Hz" << (c.chosenAgain ? ", chosen again" : "");
}

// The pedal owns the delay line that line points into; the pointer is taken before the unique_ptr
// is moved in, and stays valid because moving a unique_ptr does not move the pedal.
struct SweptDelay
{
    std::unique_ptr<Pedal> pedal;
    SimdDelayLine* line;
    double low, high;   // the delay span the pedal promises, frames
    // One LFO period in frames at the measuring rate, e.g. 8820 for the chorus's 5 Hz at 44.1 kHz.
    int framesPerCycle;
};

/** Prepared at the case's first rate, played a while, then (when the case has two rates)
    moved to its rate as the board's prepare does. */
void prepareForCase (Pedal& pedal, std::initializer_list<float> knobs, const DelayRangeCase& c)
{
    if (c.previousRate <= 0.0f)
    {
        prepareWithKnobs (pedal, knobs, c.sampleRate);
        return;
    }

    prepareWithKnobs (pedal, knobs, c.previousRate);
    // 5000 frames of a constant ±0.5 leave content in the line and move the LFO before the rate
    // changes.
    Float4 frame (0.5f, -0.5f, 0.0f, 0.0f);
    for (int i = 0; i < 5000; ++i)
        pedal.process (&frame, 1);
    if (c.chosenAgain)
    {
        prepareWithKnobs (pedal, knobs, c.sampleRate);
        return;
    }
    // A rate change without init: new rate, reset, then snapped smoothing, the way the board's
    // prepare step moves a pedal that is already chosen.
    pedal.setSampleRate (c.sampleRate);
    pedal.reset();
    pedal.snapSmoothing();
}

SweptDelay makeSweptDelay (const DelayRangeCase& c)
{
    // Examples: 88200 Hz → scale 2; 8000 Hz after 192000 Hz, not chosen again → 192000 / 44100 ≈
    // 4.354; the same case chosen again → 44100, scale 1.
    const double sr = c.sampleRate;
    // The chorus's and flanger's delays scale with the last rate above 20 kHz they had since
    // their type was chosen.
    const double scaledRate = sr > 20000.0 ? sr : (c.previousRate > 20000.0f && ! c.chosenAgain ? c.previousRate : 44100.0);
    const double scale = scaledRate / 44100.0;
    SweptDelay s;

    switch (c.kind)
    {
        case Kind::chorus:
        {
            auto p = std::make_unique<PDLChorus>();
            s.line = &p->line;
            prepareForCase (*p, { 1.0f, c.amount }, c);   // 5 Hz
            s.low = 1.0;
            // e.g. at 44.1 kHz with amount 0.5: 1 + 200 × 1 × 0.5 = 101 frames.
            s.high = 1.0 + 200.0 * scale * c.amount;
            s.framesPerCycle = (int) (sr / 5.0);
            s.pedal = std::move (p);
            break;
        }
        case Kind::flanger:
        {
            auto p = std::make_unique<PDLFlanger>();
            s.line = &p->line;
            prepareForCase (*p, { 1.0f, c.amount }, c);   // 1 Hz
            // e.g. at 384 kHz the scale is about 8.707: low ≈ 130.6 frames, and with amount 1 high
            // ≈ 130.6 + 1741.5 = 1872.1 frames.
            s.low = 15.0 * scale;
            s.high = s.low + 200.0 * scale * c.amount;
            // At 1 Hz one cycle is one second, so the period in frames equals the rate.
            s.framesPerCycle = (int) sr;
            s.pedal = std::move (p);
            break;
        }
        case Kind::vibrato:
        {
            auto p = std::make_unique<PDLVibrato>();
            s.line = &p->line;
            prepareForCase (*p, { c.amount, 1.0f, 0.3f }, c);   // 10 Hz
            s.low = 1.0;
            // A 2 ms span that follows the measuring rate directly, not scaledRate: e.g. 8000 Hz,
            // amount 1 → 1 + 16 = 17 frames.
            s.high = 1.0 + 0.002 * sr * c.amount;
            s.framesPerCycle = (int) (sr / 10.0);
            s.pedal = std::move (p);
            break;
        }
    }

    return s;
}

class SweptDelayRange : public ::testing::TestWithParam<DelayRangeCase> {};

TEST_P (SweptDelayRange, CoversItsSpanAndStaysInsideTheRing)
{
    auto s = makeSweptDelay (GetParam());
    double lowest[2] = { 1e30, 1e30 }, highest[2] = { -1e30, -1e30 };

    Float4 frame (0.25f, -0.25f, 0.0f, 0.0f);
    // A full cycle plus 16 frames, so both ends of the sweep are reached whatever phase the LFO
    // starts at.
    for (int i = 0; i < s.framesPerCycle + 16; ++i)
    {
        s.pedal->process (&frame, 1);
        for (int lane = 0; lane < 2; ++lane)
        {
            // Reads each side's current delay after every single-frame block, so every step of the
            // sweep is seen.
            lowest[lane] = std::min (lowest[lane], (double) s.line->delay.lane (lane));
            highest[lane] = std::max (highest[lane], (double) s.line->delay.lane (lane));
        }
    }

    // 0.2 % of the span plus 1e-3 frames, e.g. the 100-frame chorus span at 44.1 kHz → 0.201
    // frames.
    const double tolerance = 0.002 * (s.high - s.low) + 1e-3;
    for (int lane = 0; lane < 2; ++lane)
    {
        EXPECT_NEAR (lowest[lane], s.low, tolerance);
        EXPECT_NEAR (highest[lane], s.high, tolerance);
        // Inside the ring: at least one frame back, and at most size − 1, the farthest frame the
        // line can hold.
        EXPECT_GE (lowest[lane], 1.0);
        EXPECT_LE (highest[lane], s.line->size - 1.0);
    }
}

// Single-rate cases come first; the later ones move the pedal from previousRate up or down, and
// the last three choose the type again at the new rate.
INSTANTIATE_TEST_SUITE_P (
    EveryRate, SweptDelayRange,
    ::testing::Values (DelayRangeCase { Kind::chorus, 8000.0f, 1.0f }, DelayRangeCase { Kind::chorus, 44100.0f, 0.5f },
                       DelayRangeCase { Kind::chorus, 88200.0f, 1.0f }, DelayRangeCase { Kind::chorus, 384000.0f, 1.0f },
                       DelayRangeCase { Kind::flanger, 8000.0f, 1.0f }, DelayRangeCase { Kind::flanger, 44100.0f, 0.5f },
                       DelayRangeCase { Kind::flanger, 384000.0f, 1.0f }, DelayRangeCase { Kind::vibrato, 8000.0f, 1.0f },
                       DelayRangeCase { Kind::vibrato, 44100.0f, 0.5f }, DelayRangeCase { Kind::vibrato, 384000.0f, 1.0f },
                       // The lines follow a change of rate either way.
                       DelayRangeCase { Kind::chorus, 48000.0f, 1.0f, 768000.0f }, DelayRangeCase { Kind::chorus, 768000.0f, 1.0f, 48000.0f },
                       DelayRangeCase { Kind::flanger, 48000.0f, 1.0f, 768000.0f }, DelayRangeCase { Kind::flanger, 768000.0f, 1.0f, 44100.0f },
                       DelayRangeCase { Kind::flanger, 8000.0f, 1.0f, 192000.0f }, DelayRangeCase { Kind::vibrato, 8000.0f, 1.0f, 768000.0f },
                       DelayRangeCase { Kind::vibrato, 768000.0f, 1.0f, 8000.0f },
                       DelayRangeCase { Kind::chorus, 8000.0f, 1.0f, 96000.0f, true }, DelayRangeCase { Kind::flanger, 16000.0f, 1.0f, 192000.0f, true },
                       DelayRangeCase { Kind::chorus, 48000.0f, 1.0f, 8000.0f, true }));

TEST (ChorusPedal, RightSideLeadsByHalfACycleTimesStereo)
{
    constexpr int framesPerCycle = 8820;   // 5 Hz at 44.1 kHz

    for (float stereo : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (stereo);
        PDLChorus chorus;
        prepareAsSelected (chorus, 44100.0f);
        chorus.setParameter (0, 1.0f);
        chorus.setParameter (1, 1.0f);
        chorus.setParameter (2, stereo);
        chorus.snapSmoothing();

        std::vector<float> left, right;
        Float4 frame;
        for (int i = 0; i < 2 * framesPerCycle; ++i)
        {
            chorus.process (&frame, 1);
            left.push_back (chorus.line.delay.lane (0));
            right.push_back (chorus.line.delay.lane (1));
        }

        // Stereo 0.5 → round(0.25 × 8820) = 2205 frames (a quarter cycle); stereo 1 → 4410; i +
        // lead stays below the 2 × 8820 recorded frames.
        const int lead = (int) std::lround (0.5 * stereo * framesPerCycle);
        // Sampling every 97th frame of the first cycle is enough to compare the two sweeps.
        for (int i = 0; i < framesPerCycle; i += 97)
            ASSERT_NEAR (right[(size_t) i], left[(size_t) (i + lead)], 0.05f) << "frame " << i;
    }
}

TEST (FlangerPedal, FeedbackSetsTheSteadyStateGain)
{
    // A constant input settles at 1 / (1 - 0.7 × Feedback) behind the feedback loop.
    for (float feedback : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (feedback);
        PDLFlanger flanger;
        prepareWithKnobs (flanger, { 0.0f, 0.0f, feedback, 1.0f, 1.0f }, 44100.0f);   // frozen, fixed 15-frame delay

        Frames frames ((size_t) 22050, Float4 (1.0f, 1.0f, 0.0f, 0.0f));
        processInBlocks (flanger, frames, 512);

        // e.g. feedback 0.5 → 1 / (1 − 0.35) ≈ 1.538; feedback 1 → 1 / 0.3 ≈ 3.333, so the loop
        // stays stable even at full feedback.
        const float expected = 1.0f / (1.0f - 0.7f * feedback);
        EXPECT_NEAR (frames.back().lane (0), expected, 1e-3f * expected);
        EXPECT_NEAR (frames.back().lane (1), expected, 1e-3f * expected);
        // Lane 2 has no input and must come out exactly zero.
        EXPECT_EQ (frames.back().lane (2), 0.0f);
    }
}

TEST (FlangerPedal, ToneLowPassesOnlyTheDelayedSignal)
{
    struct Case { float tone, mix, gain, tolerance; };
    const Case cases[] = {
        { 1.0f, 1.0f, 1.0f, 0.05f },    // 15 kHz: a 5 kHz tone passes
        { 0.0f, 1.0f, 0.0f, 0.005f },   // 200 Hz: it is removed
        { 0.0f, 0.5f, 0.5f, 0.01f },    // the dry half is not filtered
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "tone " << c.tone << " mix " << c.mix);
        PDLFlanger flanger;
        prepareWithKnobs (flanger, { 0.0f, 0.0f, 0.0f, c.tone, c.mix }, 44100.0f);

        auto frames = stereoSineFrames (22050, 5000.0, 5000.0, 0.5f, 44100.0f);
        const auto input = frames;
        processInBlocks (flanger, frames, 512);

        // The RMS over the second half leaves out the filter's settling.
        const double gain = rms (frames, 0, 11025, frames.size()) / rms (input, 0, 11025, input.size());
        EXPECT_NEAR (gain, c.gain, c.tolerance);
    }
}

TEST (VibratoPedal, AmountZeroDelaysByExactlyOneFrame)
{
    PDLVibrato vibrato;
    prepareWithKnobs (vibrato, { 0.0f });

    auto frames = noiseFrames (2000, 0.5f);
    const auto input = frames;
    processInBlocks (vibrato, frames, 300);

    // The line starts empty, so the first output is exactly zero.
    EXPECT_EQ (frames[0].lane (0), 0.0f);
    // Every later output is exactly the previous input, including across the 300-frame block
    // boundaries and the shorter final 200-frame block.
    for (size_t i = 1; i < frames.size(); ++i)
        for (int lane = 0; lane < 2; ++lane)
            ASSERT_EQ (frames[i].lane (lane), input[i - 1].lane (lane));
}
}
