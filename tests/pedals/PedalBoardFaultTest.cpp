// A slot that hands on a NaN or an infinity has its pedals cleared at the end of that
// block, and the value goes on as silence: the board never hands on a non-finite frame,
// and a pedal found holding one in its lines or filters plays on from silence. (The
// processor feeds the board finite frames only; here the board gets faulty ones itself,
// so that every pedal type meets one.)
#include "PedalTestSupport.h"

#include "dsp/Crossfade.h"
#include "pedals/board/PedalBoard.h"
#include "pedals/board/PedalTypes.h"
#include "pedals/delay/DelayPedal.h"
#include "pedals/eq/EqualizerPedal.h"
#include "pedals/modulation/FlangerPedal.h"
#include "pedals/modulation/PhaserPedal.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <string>

using namespace quelm;
using namespace quelm::test;

namespace
{

constexpr int blockFrames = 256;
constexpr int blocksPerSecond = (int) (testRate / blockFrames);

bool allFinite (const Float4* frames, int n)
{
    for (int i = 0; i < n; ++i)
        for (int lane = 0; lane < 4; ++lane)
            if (! std::isfinite (frames[i].lane (lane)))
                return false;
    return true;
}

float peakOf (const Frames& frames)
{
    float peak = 0.0f;
    for (const Float4& f : frames)
        peak = std::max ({ peak, std::abs (f.getLane0()), std::abs (f.getLane1()) });
    return peak;
}

PedalBoard::SlotSettings halfway()
{
    PedalBoard::SlotSettings settings;
    std::fill (std::begin (settings.knobs), std::end (settings.knobs), 0.5f);
    return settings;
}

/** A sine block starting at frame `start`, a little different on each side. */
Frames sineBlock (long long start)
{
    Frames frames (blockFrames);
    for (int i = 0; i < blockFrames; ++i)
    {
        const double t = (double) (start + i) / testRate;
        frames[(size_t) i] = Float4 ((float) (0.25 * std::sin (twoPi * 220.0 * t)), (float) (0.25 * std::sin (twoPi * 223.0 * t)), 0.0f, 0.0f);
    }
    return frames;
}

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

/** A NaN in one frame, or a whole block of infinities. */
void spoil (Frames& frames, bool wholeBlock)
{
    if (! wholeBlock)
        frames[100] = Float4 (frames[100].getLane0(), nan, 0.0f, 0.0f);
    else
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = Float4 (i % 2 == 0 ? inf : -inf, -inf, 0.0f, 0.0f);
}

class BoardFault : public testing::TestWithParam<PedalType> {};

TEST_P (BoardFault, HandsOnNoNonFiniteValue)
{
    PedalBoard board;
    board.prepare (testRate);
    board.setPedalType (0, GetParam(), halfway());
    board.setPedalType (2, 8, halfway());   // an equaliser behind it

    long long position = 0;
    for (int b = 0; b < 3 * blocksPerSecond; ++b)
    {
        Frames frames = sineBlock (position);
        position += blockFrames;
        if (b == blocksPerSecond || b == 2 * blocksPerSecond)
            spoil (frames, b == 2 * blocksPerSecond);
        board.process (frames.data(), blockFrames);
        ASSERT_TRUE (allFinite (frames.data(), blockFrames)) << "block " << b;
    }
}

INSTANTIATE_TEST_SUITE_P (PedalBoardFaults, BoardFault, testing::Range (1, numPedalTypes),
                          [] (const testing::TestParamInfo<PedalType>& info) { return "Type" + std::to_string (info.param); });

/** A pedal found holding a NaN in its feedback or filter state (as if it had made one: in a
    line, only the frames it wrote can hold one). */
struct PedalFault
{
    const char* what;
    PedalType type;
    std::function<void (Pedal&)> poison;
};

const PedalFault pedalFaults[] = {
    { "the delay's line", 1, [] (Pedal& p) { auto& line = static_cast<PDLDelay&> (p).line; std::fill_n (line.ring, line.framesWritten, Float4 (nan)); } },
    { "the flanger's line", 3, [] (Pedal& p) { auto& line = static_cast<PDLFlanger&> (p).line; std::fill_n (line.ring, line.framesWritten, Float4 (inf)); } },
    { "the phaser's feedback", 4, [] (Pedal& p) { static_cast<PDLPhaser&> (p).feedbackState = Float4 (nan); } },
    { "an equaliser band", 8, [] (Pedal& p) { static_cast<PDLEqualizer&> (p).filters[2].z1 = Float4 (-inf); } },
};

class PoisonedPedal : public testing::TestWithParam<int> {};

TEST_P (PoisonedPedal, IsClearedAndPlaysOn)
{
    const PedalFault& fault = pedalFaults[GetParam()];
    PedalBoard faulty, clean;
    for (PedalBoard* board : { &faulty, &clean })
    {
        board->prepare (testRate);
        board->setPedalType (1, fault.type, halfway());
    }

    long long position = 0;
    Frames heard, reference;
    const auto play = [&]
    {
        heard = reference = sineBlock (position);
        position += blockFrames;
        faulty.process (heard.data(), blockFrames);
        clean.process (reference.data(), blockFrames);
    };

    for (int b = 0; b < blocksPerSecond / 2; ++b)
        play();

    fault.poison (*faulty.getPedal (1, fault.type));

    // Cleared, the pedal plays on from silence as if just chosen: its sound is back by the
    // time its longest memory (the delay's half-second echo) has come round.
    float worst = 0.0f;
    for (int b = 0; b < 2 * blocksPerSecond; ++b)
    {
        play();
        ASSERT_TRUE (allFinite (heard.data(), blockFrames)) << fault.what << ", block " << b;
        if (b >= blocksPerSecond)
            worst = std::max (worst, std::abs (peakOf (heard) - peakOf (reference)) / peakOf (reference));
    }
    EXPECT_LT (worst, 0.1f) << fault.what << ": not playing on a second later";
}

INSTANTIATE_TEST_SUITE_P (PedalBoardFaults, PoisonedPedal, testing::Range (0, (int) std::size (pedalFaults)),
                          [] (const testing::TestParamInfo<int>& info) { return "Type" + std::to_string (pedalFaults[info.param].type); });

TEST (PedalBoardFaults, TheOutgoingPedalOfAChainChangeIsMendedToo)
{
    PedalBoard board;
    board.prepare (testRate);
    board.setPedalType (0, 1, halfway());

    long long position = 0;
    Frames frames;
    for (int b = 0; b < blocksPerSecond / 2; ++b)
    {
        frames = sineBlock (position);
        position += blockFrames;
        board.process (frames.data(), blockFrames);
    }

    // The slot switches as a change starts: the poisoned delay plays on for the outgoing sound.
    auto& line = static_cast<PDLDelay&> (*board.getPedal (0, 1)).line;
    ASSERT_GT (line.framesWritten, 0);
    std::fill_n (line.ring, line.framesWritten, Float4 (nan));
    board.setPedalType (0, 4, halfway());

    const int lead = Crossfade::leadAt (testRate), fade = Crossfade::lengthAt (testRate);
    for (int at = 0; at < lead + fade; at += blockFrames)
    {
        frames = sineBlock (position);
        position += blockFrames;
        board.processInChange (frames.data(), blockFrames, at, fade, lead);
        ASSERT_TRUE (allFinite (frames.data(), blockFrames)) << at;
        ASSERT_TRUE (allFinite (board.getOutgoingFrames(), std::min (blockFrames, lead + fade - at))) << at;
    }
}

} // namespace
