// The board: parameter mapping and names, the type block, slot order and independence.
#include "PedalTestSupport.h"

#include "pedals/board/PedalBoard.h"
#include "pedals/delay/DelayPedal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace quelm;
using namespace quelm::test;

namespace
{
std::vector<std::uint8_t> typeBlock (std::vector<std::int32_t> types)
{
    std::vector<std::uint8_t> bytes;
    for (auto t : types)
        for (int b = 0; b < 4; ++b)
            bytes.push_back ((std::uint8_t) ((std::uint32_t) t >> (8 * b)));
    return bytes;
}

std::vector<PedalType> selectedTypes (const PedalBoard& board)
{
    std::vector<PedalType> types;
    for (int slot = 0; slot < PedalBoard::numSlots; ++slot)
        types.push_back (board.getSelectedType (slot));
    return types;
}

class PreparedBoard : public testing::Test
{
protected:
    PreparedBoard() { board.prepare (testRate); }
    PedalBoard board;
};
}

TEST_F (PreparedBoard, NewBoardIsEmptyAndTransparent)
{
    EXPECT_EQ (selectedTypes (board), (std::vector<PedalType> { 0, 0, 0, 0 }));
    for (int i = 0; i < PedalBoard::numParameters; ++i)
        EXPECT_EQ (board.getParameter (i), 0.0f) << i;

    Frames frames = noiseFrames (777), original = frames;
    board.process (frames.data(), 777);
    EXPECT_TRUE (bitIdentical (frames, original));
}

TEST (PedalBoardNames, ParameterNames)
{
    const PedalBoard board;
    const std::pair<int, const char*> cases[] = {
        { 0, "Slot 1 param 1" }, { 5, "Slot 1 param 6" }, { 6, "Slot 2 param 1" }, { 16, "Slot 3 param 5" },
        { 23, "Slot 4 param 6" }, { 24, "Slot 1 bypass" }, { 27, "Slot 4 bypass" }, { 28, "" }, { -1, "" },
    };
    for (const auto& [index, name] : cases)
        EXPECT_EQ (board.getParameterName (index), name) << index;
}

TEST_F (PreparedBoard, BypassThresholdIsAboveOneHalf)
{
    const std::pair<float, float> cases[] = { { 0.5f, 0.0f }, { 0.51f, 1.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f }, { 0.500001f, 1.0f } };
    for (const auto& [value, expected] : cases)
    {
        board.setParameter (25, value);
        EXPECT_EQ (board.getParameter (25), expected) << value;
        EXPECT_EQ (board.getSelectedPedal (1)->isBypassed(), expected == 1.0f);
    }
}

TEST_F (PreparedBoard, BypassedSlotPassesFramesUnchanged)
{
    board.setPedalType (0, 11);
    board.setParameter (24, 1.0f);

    Frames frames = noiseFrames (512), original = frames;
    board.process (frames.data(), 512);
    EXPECT_TRUE (bitIdentical (frames, original));
}

TEST_F (PreparedBoard, KnobsReachTheSelectedPedalAndExtraKnobsAreIgnored)
{
    board.setPedalType (1, 10);   // three knobs
    for (int knob = 0; knob < 6; ++knob)
        board.setParameter (6 + knob, 0.1f * (float) (knob + 1));

    const float expected[] = { 0.1f, 0.2f, 0.3f, 0.0f, 0.0f, 0.0f };
    for (int knob = 0; knob < 6; ++knob)
        EXPECT_FLOAT_EQ (board.getParameter (6 + knob), expected[knob]) << knob;
    EXPECT_FLOAT_EQ (board.getPedal (1, 10)->getParameter (0), 0.1f);
}

TEST_F (PreparedBoard, OutsideValuesAreClampedAndOutsideIndicesIgnored)
{
    board.setPedalType (0, 8);
    const std::pair<float, float> cases[] = { { -3.0f, 0.0f }, { 7.0f, 1.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                                              { std::numeric_limits<float>::infinity(), 1.0f } };
    for (const auto& [value, stored] : cases)
    {
        board.setParameter (0, value);
        EXPECT_EQ (board.getParameter (0), stored);
    }

    board.setParameter (-1, 0.9f);
    board.setParameter (28, 0.9f);
    EXPECT_EQ (board.getParameter (28), 0.0f);
    EXPECT_EQ (board.getParameter (-1), 0.0f);
}

TEST_F (PreparedBoard, TypeChangeInitialisesAtTheBoardRate)
{
    board.setPedalType (3, 1);
    board.setParameter (18, 0.9f);

    board.setPedalType (3, 8);
    board.setPedalType (3, 1);

    auto& delay = static_cast<PDLDelay&> (*board.getSelectedPedal (3));
    EXPECT_EQ (board.getParameter (18), 0.05f);   // back to its default
    EXPECT_EQ (delay.sampleRate.getLane0(), testRate);
    EXPECT_EQ (delay.line.size, 72000);
}

TEST_F (PreparedBoard, StateBlockRoundTrip)
{
    board.setPedalType (2, 5);
    const std::uint8_t* state = board.getState();
    EXPECT_EQ (std::vector<std::uint8_t> (state, state + PedalBoard::stateSize), typeBlock ({ 0, 0, 5, 0 }));

    const auto block = typeBlock ({ 1, 0, 8, 14 });
    board.setState (block.data(), (int) block.size());
    EXPECT_EQ (selectedTypes (board), (std::vector<PedalType> { 1, 0, 8, 14 }));
    state = board.getState();
    EXPECT_EQ (std::vector<std::uint8_t> (state, state + PedalBoard::stateSize), block);
}

TEST_F (PreparedBoard, StateOfTheWrongSizeIsRefusedWithAMessage)
{
    board.setPedalType (0, 9);
    const auto block = typeBlock ({ 1, 2, 3, 4, 5 });

    for (int size : { 15, 17, 0 })
    {
        testing::internal::CaptureStdout();
        board.setState (block.data(), size);
        EXPECT_EQ (testing::internal::GetCapturedStdout(), "Pedal board state size does not match. No state set.\n");
        EXPECT_EQ (selectedTypes (board), (std::vector<PedalType> { 9, 0, 0, 0 }));
    }
}

TEST_F (PreparedBoard, StateIdsOutsideTheTableReadAsEmpty)
{
    const auto block = typeBlock ({ 15, -1, 1 << 30, std::numeric_limits<std::int32_t>::min() });
    board.setState (block.data(), (int) block.size());
    EXPECT_EQ (selectedTypes (board), (std::vector<PedalType> { 0, 0, 0, 0 }));

    Frames frames = noiseFrames (256), original = frames;
    board.process (frames.data(), 256);
    EXPECT_TRUE (bitIdentical (frames, original));
}

TEST_F (PreparedBoard, StateRestoreResetsButKeepsParameters)
{
    board.setPedalType (0, 1);
    board.setParameter (5, 1.0f);   // Mix: echoes only
    board.setParameter (1, 0.8f);
    Frames impulse = impulseFrames (64);
    board.process (impulse.data(), 64);   // an echo is now pending in the line

    const auto block = typeBlock ({ 1, 0, 0, 0 });
    board.setState (block.data(), (int) block.size());
    EXPECT_FLOAT_EQ (board.getParameter (1), 0.8f);

    Frames after ((std::size_t) testRate);
    board.process (after.data(), (int) after.size());
    EXPECT_TRUE (bitIdentical (after, Frames (after.size())));
}

TEST_F (PreparedBoard, TwoSlotsOfOneTypeAreIndependent)
{
    board.setPedalType (0, 1);
    board.setPedalType (1, 1);
    EXPECT_NE (board.getSelectedPedal (0), board.getSelectedPedal (1));

    board.setParameter (0, 0.8f);
    EXPECT_FLOAT_EQ (board.getParameter (0), 0.8f);
    EXPECT_FLOAT_EQ (board.getParameter (6), 0.05f);

    board.setParameter (25, 1.0f);   // only slot 1 bypassed
    EXPECT_FALSE (board.getSelectedPedal (0)->isBypassed());
}

TEST_F (PreparedBoard, SlotsRunInOrderOnEachOthersOutput)
{
    // Distortion then equalizer differs from equalizer then distortion; the board
    // must equal running its pedals by hand in slot order.
    const PedalType order[] = { 11, 8, 10, 0 };
    for (int slot = 0; slot < 4; ++slot)
        board.setPedalType (slot, order[slot]);
    board.setParameter (6, 1.0f);   // equalizer 100 Hz band to +24 dB
    board.setParameter (12, 0.8f);  // booster boost

    std::unique_ptr<Pedal> byHand[3];
    for (int slot = 0; slot < 3; ++slot)
    {
        byHand[slot] = createPedal (order[slot]);
        prepareAsSelected (*byHand[slot]);
    }
    byHand[1]->setParameter (0, 1.0f);
    byHand[2]->setParameter (0, 0.8f);

    Frames frames = sineFrames (4096, 110.0, 0.3f), expected = frames;
    board.process (frames.data(), 4096);
    for (auto& pedal : byHand)
        pedal->process (expected.data(), 4096);

    EXPECT_TRUE (bitIdentical (frames, expected));
}

TEST_F (PreparedBoard, TypeWithSettingsPlaysThemFromItsFirstFrame)
{
    PedalBoard::SlotSettings settings;
    const float knobs[] = { 0.9f, 0.4f, 0.1f, 0.6f, 0.2f, 0.8f };
    std::copy (std::begin (knobs), std::end (knobs), settings.knobs);
    board.setPedalType (2, 1, settings);

    auto& delay = static_cast<PDLDelay&> (*board.getSelectedPedal (2));
    for (int knob = 0; knob < 6; ++knob)
        EXPECT_FLOAT_EQ (board.getParameter (12 + knob), knobs[knob]) << knob;
    EXPECT_EQ (board.getParameter (26), 0.0f);

    // No ramp from the defaults: the glide and the mix already sit at the settings.
    EXPECT_FLOAT_EQ (delay.mixSmoother.current, 0.8f);
    EXPECT_EQ (delay.mixSmoother.countdown, 0);
    EXPECT_EQ (delay.delayRamp.countdown, 0);
    EXPECT_TRUE (bitIdentical ({ delay.delayRamp.current }, { delay.delayRamp.target }));

    settings.bypassed = true;
    board.setPedalType (3, 10, settings);   // three knobs: the rest read 0
    EXPECT_FLOAT_EQ (board.getParameter (18), 0.9f);
    EXPECT_EQ (board.getParameter (21), 0.0f);
    EXPECT_EQ (board.getParameter (27), 1.0f);
}

TEST_F (PreparedBoard, ParkedSlotPassesFramesAndIgnoresPushedKnobsUntilTheNextType)
{
    board.setPedalType (0, 11);
    board.setParameter (0, 0.7f);
    board.parkSlot (0);

    board.setParameter (0, 0.2f);   // the push at a block start while parked
    EXPECT_FLOAT_EQ (board.getParameter (0), 0.7f);
    Frames frames = noiseFrames (512), original = frames;
    board.process (frames.data(), 512);
    EXPECT_TRUE (bitIdentical (frames, original));

    board.setPedalType (0, 11);
    EXPECT_FLOAT_EQ (board.getParameter (0), 0.3f);   // the distortion's default Drive
    board.process (frames.data(), 512);
    EXPECT_FALSE (bitIdentical (frames, original));
}
