// The board: parameter mapping and names, the type block, slot order and independence.
#include "PedalTestSupport.h"

#include "pedals/board/PedalBoard.h"
#include "dsp/Crossfade.h"
#include "pedals/delay/DelayPedal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

    /** A value pushed at a block start, taken up by that block (one frame here). */
    void push (int index, float value)
    {
        board.setParameter (index, value);
        Frames frame (1);
        board.process (frame.data(), 1);
    }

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
        push (25, value);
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
        push (6 + knob, 0.1f * (float) (knob + 1));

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
        push (0, value);
        EXPECT_EQ (board.getParameter (0), stored);
    }

    push (-1, 0.9f);
    push (28, 0.9f);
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
    EXPECT_EQ (delay.line.size, 49204);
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

    push (0, 0.8f);
    EXPECT_FLOAT_EQ (board.getParameter (0), 0.8f);
    EXPECT_FLOAT_EQ (board.getParameter (6), 0.05f);

    push (25, 1.0f);   // only slot 1 bypassed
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

TEST_F (PreparedBoard, OnlyAChosenDelayHoldsItsLine)
{
    const auto delayIn = [this] (int slot) -> PDLDelay& { return static_cast<PDLDelay&> (*board.getPedal (slot, 1)); };
    for (int slot = 0; slot < PedalBoard::numSlots; ++slot)
        EXPECT_EQ (delayIn (slot).line.ring, nullptr) << slot;

    board.setPedalType (2, 1);
    ASSERT_NE (delayIn (2).line.ring, nullptr);

    // A new rate resizes the chosen pedal's line and still makes none for the others.
    board.prepare (96000.0f);
    EXPECT_EQ (delayIn (2).line.size, 98404);
    EXPECT_EQ (delayIn (0).line.ring, nullptr);

    // Chosen through a saved state: reset makes the line.
    const std::int32_t types[4] = { 1, 0, 1, 0 };
    board.setState (types, 16);
    EXPECT_EQ (delayIn (0).line.size, 98404);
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
    push (0, 0.7f);
    board.parkSlot (0);

    push (0, 0.2f);   // the push at a block start while parked, dropped
    EXPECT_FLOAT_EQ (board.getParameter (0), 0.7f);
    Frames frames = noiseFrames (512), original = frames;
    board.process (frames.data(), 512);
    EXPECT_TRUE (bitIdentical (frames, original));

    board.setPedalType (0, 11);
    EXPECT_FLOAT_EQ (board.getParameter (0), 0.3f);   // the distortion's default Drive
    board.process (frames.data(), 512);
    EXPECT_FALSE (bitIdentical (frames, original));
}

//==============================================================================
// Changes of a playing slot crossfade over 10 ms.

namespace
{
/** Two boards fed the same sine: `changed` gets `change` before block `at`, `steady` not. */
struct TwoBoards
{
    PedalBoard changed, steady;
    Frames signal = sineFrames (16384, 220.0, 0.4f);   // room for two whole changes after the warm-up
    int position = 0;

    TwoBoards()
    {
        changed.prepare (testRate);
        steady.prepare (testRate);
    }

    /** Plays 256 frames on both boards; returns {changed, steady}. */
    std::pair<Frames, Frames> play()
    {
        Frames a (signal.begin() + position, signal.begin() + position + 256), b = a;
        changed.process (a.data(), 256);
        steady.process (b.data(), 256);
        position += 256;
        return { a, b };
    }
};
}

TEST (PedalBoardChanges, ATypeChangeCrossfadesFromTheOutgoingPedalToTheIncomingOne)
{
    TwoBoards boards;
    PedalBoard::SlotSettings boost;
    boost.knobs[0] = 0.9f;
    boards.changed.setPedalType (0, 10, boost);   // a booster
    boards.steady.setPedalType (0, 10, boost);
    for (int b = 0; b < 4; ++b)
        boards.play();

    // From the booster to the empty slot (the dry frames) over the fade's 480 frames.
    boards.changed.setPedalType (0, 0);
    const int fade = Crossfade::lengthAt (testRate);
    Frames dry (boards.signal.begin() + boards.position, boards.signal.begin() + boards.position + 512);
    auto [first, boostedFirst] = boards.play();
    auto [second, boostedSecond] = boards.play();
    first.insert (first.end(), second.begin(), second.end());
    boostedFirst.insert (boostedFirst.end(), boostedSecond.begin(), boostedSecond.end());

    for (int i = 0; i < 512; ++i)
    {
        const float g = i < fade ? Crossfade::incomingGain (i, fade) : 1.0f;
        const float expected = boostedFirst[(size_t) i].getLane0() + g * (dry[(size_t) i].getLane0() - boostedFirst[(size_t) i].getLane0());
        ASSERT_NEAR (first[(size_t) i].getLane0(), expected, 1.0e-6f) << i;
    }
    EXPECT_EQ (first[(size_t) fade].getLane0(), dry[(size_t) fade].getLane0());   // the dry frames exactly after the fade
}

TEST (PedalBoardChanges, BypassFadesTheEffectOutAndTurnsRoundWhenItComesBackMidway)
{
    TwoBoards boards;
    PedalBoard::SlotSettings drive;
    drive.knobs[0] = 0.8f;
    boards.changed.setPedalType (1, 11, drive);   // a distortion
    for (int b = 0; b < 4; ++b)
        boards.play();

    // Bypassed for 256 frames (half way through the fade), then back on: no step anywhere.
    boards.changed.setParameter (25, 1.0f);
    auto [a, unusedA] = boards.play();
    boards.changed.setParameter (25, 0.0f);
    auto [b, unusedB] = boards.play();
    auto [c, unusedC] = boards.play();

    Frames all = a;
    all.insert (all.end(), b.begin(), b.end());
    all.insert (all.end(), c.begin(), c.end());
    float largestStep = 0.0f;
    for (size_t i = 1; i < all.size(); ++i)
        largestStep = std::max (largestStep, std::abs (all[i].getLane0() - all[i - 1].getLane0()));

    // A bypass that switched at once would step by the whole gap between the distorted and
    // the dry sine (about 0.3 here); faded, the steps stay those of the sound itself.
    EXPECT_LT (largestStep, 0.05f);
}

TEST (PedalBoardChanges, AFadeThatStartsWithAChainChangeGivesBothSoundsApart)
{
    // A preset change crossfades the whole chain after the board: the outgoing amplifier
    // must hear the booster alone and the incoming one the dry frames alone.
    TwoBoards boards;
    PedalBoard::SlotSettings boost;
    boost.knobs[0] = 0.9f;
    boards.changed.setPedalType (0, 10, boost);
    boards.steady.setPedalType (0, 10, boost);
    for (int b = 0; b < 4; ++b)
        boards.play();

    boards.changed.setPedalType (0, 0);
    const int fade = Crossfade::lengthAt (testRate);
    for (int position = 0; position < fade; position += 256)
    {
        const auto at = boards.signal.begin() + boards.position;
        Frames dry (at, at + 256), incoming = dry, boosted = dry;
        boards.changed.processInChange (incoming.data(), 256, position, fade);
        boards.steady.process (boosted.data(), 256);
        boards.position += 256;

        EXPECT_TRUE (bitIdentical (incoming, dry)) << position;
        const Frames outgoing (boards.changed.getOutgoingFrames(), boards.changed.getOutgoingFrames() + std::min (256, fade - position));
        EXPECT_TRUE (bitIdentical (outgoing, Frames (boosted.begin(), boosted.begin() + (long) outgoing.size()))) << position;
    }
}

/** A booster and an equaliser play on both boards; the changed one's booster goes out. */
void boosterOutEqualiserKept (TwoBoards& boards)
{
    PedalBoard::SlotSettings boost, equalise;
    boost.knobs[0] = 0.9f;
    equalise.knobs[0] = 0.8f;
    for (PedalBoard* board : { &boards.changed, &boards.steady })
    {
        board->setPedalType (0, 10, boost);
        board->setPedalType (1, 8, equalise);
    }
    for (int b = 0; b < 4; ++b)
        boards.play();

    boards.changed.setPedalType (0, 0);
}

TEST (PedalBoardChanges, ASlotThatKeepsItsPedalJoinsBothSoundsAtTheChangesGain)
{
    // A pedal that plays on through a preset change cannot play two sounds: it plays their
    // crossfade, which starts as the outgoing sound, so both amplifiers hear it unbroken.
    TwoBoards boards;
    boosterOutEqualiserKept (boards);
    const int fade = Crossfade::lengthAt (testRate);
    Frames frames (boards.signal.begin() + boards.position, boards.signal.begin() + boards.position + 256), steady = frames;
    boards.changed.processInChange (frames.data(), 256, 0, fade);
    boards.steady.process (steady.data(), 256);

    EXPECT_TRUE (bitIdentical (frames, Frames (boards.changed.getOutgoingFrames(), boards.changed.getOutgoingFrames() + 256)));
    EXPECT_NEAR (frames[0].getLane0(), steady[0].getLane0(), 1.0e-4f);       // the booster's sound at first
    float apart = 0.0f;                                                      // half way to the dry one
    for (size_t i = 128; i < 256; ++i)
        apart = std::max (apart, std::abs (frames[i].getLane0() - steady[i].getLane0()));
    EXPECT_GT (apart, 0.01f);
}

struct SecondSwitch
{
    const char* what;
    void (*apply) (PedalBoard&);
    bool outgoingPedalComesBack;   // the slot returns to the pedal the outgoing sound plays
};

class SwitchInsideAChange : public ::testing::TestWithParam<SecondSwitch>
{
};

TEST_P (SwitchInsideAChange, LeavesTheOutgoingSoundAsItWas)
{
    // A preset change takes a booster out (bypassed), and the slot switches again inside the
    // change, at 192 kHz where a change lasts 9600 frames. The outgoing sound, the only one
    // heard in the change's lead, must go on with the booster as if nothing had happened;
    // long blocks after the change play as ever.
    constexpr float rate = 192000.0f;
    constexpr int bypassOfSlot0 = PedalBoard::numSlots * PedalBoard::knobsPerSlot;
    PedalBoard changed, steady;
    PedalBoard::SlotSettings boost;
    boost.knobs[0] = 0.9f;
    for (PedalBoard* board : { &changed, &steady })
    {
        board->prepare (rate);
        board->setPedalType (0, 10, boost);
    }

    const Frames signal = sineFrames (32768, 220.0, 0.4f, rate);
    int at = 0;
    const auto next = [&] (int n) { return Frames (signal.begin() + at, signal.begin() + at + n); };
    for (; at < 1024; at += 256)
    {
        Frames a = next (256), b = a;
        changed.process (a.data(), 256);
        steady.process (b.data(), 256);
    }

    changed.setParameter (bypassOfSlot0, 1.0f);
    const int fade = Crossfade::lengthAt (rate), lead = Crossfade::leadAt (rate);
    for (int position = 0; position < lead + fade; position += 512, at += 512)
    {
        if (position == lead / 2 / 512 * 512)
            GetParam().apply (changed);

        Frames frames = next (512), heard = frames;
        changed.processInChange (frames.data(), 512, position, fade, lead);
        steady.process (heard.data(), 512);

        const int inChange = std::min (512, lead + fade - position);
        const Frames outgoing (changed.getOutgoingFrames(), changed.getOutgoingFrames() + inChange);
        const bool exact = position + 512 <= lead || ! GetParam().outgoingPedalComesBack;
        if (exact)
        {
            EXPECT_TRUE (bitIdentical (outgoing, Frames (heard.begin(), heard.begin() + inChange))) << position;
        }
    }

    for (int b = 0; b < 3; ++b, at += 4096)
    {
        Frames frames = next (4096);
        changed.process (frames.data(), 4096);
        EXPECT_TRUE (allFinite (frames));
    }
}

INSTANTIATE_TEST_SUITE_P (PedalBoardChanges, SwitchInsideAChange, ::testing::Values (
    SecondSwitch { "BackToTheOutgoingPedal", [] (PedalBoard& b) { b.setParameter (PedalBoard::numSlots * PedalBoard::knobsPerSlot, 0.0f); }, true },
    SecondSwitch { "ToAnotherPedal", [] (PedalBoard& b) { b.setPedalType (0, 8); }, false }),
    [] (const ::testing::TestParamInfo<SecondSwitch>& info) { return std::string (info.param.what); });

TEST (PedalBoardChanges, ThroughTheLeadOfAChangeAKeptPedalPlaysTheOutgoingSound)
{
    // The incoming chain plays unheard before its crossfade: a pedal kept through the change
    // hears the outgoing sound until then, exactly as if nothing had changed.
    TwoBoards boards;
    boosterOutEqualiserKept (boards);
    const int fade = Crossfade::lengthAt (testRate), lead = Crossfade::leadAt (testRate);
    float apart = 0.0f;   // once the crossfade has begun
    for (int position = 0; position < lead + fade; position += 256)
    {
        const auto at = boards.signal.begin() + boards.position;
        Frames frames (at, at + 256), steady = frames;
        boards.changed.processInChange (frames.data(), 256, position, fade, lead);
        boards.steady.process (steady.data(), 256);
        boards.position += 256;

        const int inLead = std::clamp (lead - position, 0, 256);
        EXPECT_TRUE (bitIdentical (Frames (frames.begin(), frames.begin() + inLead), Frames (steady.begin(), steady.begin() + inLead)))
            << position;
        for (size_t i = (size_t) inLead; i < 256; ++i)
            apart = std::max (apart, std::abs (frames[i].getLane0() - steady[i].getLane0()));
    }
    EXPECT_GT (apart, 0.01f);
}

//==============================================================================
// A preset's pedals (restoreSlots) wait for the chain change that brings the rest of the
// preset, and a stream of restores never touches the outgoing sound.

namespace
{
PedalBoard::SlotSettings knobsOf (float first)
{
    PedalBoard::SlotSettings settings;
    settings.knobs[0] = first;
    return settings;
}

/** The restore of one slot's type with its first knob (the other slots empty). */
void restoreSlotZero (PedalBoard& board, PedalType type, float knob)
{
    const PedalType types[PedalBoard::numSlots] = { type, 0, 0, 0 };
    const PedalBoard::SlotSettings settings[PedalBoard::numSlots] = { knobsOf (knob), {}, {}, {} };
    board.restoreSlots (types, settings);
}

/** Both boards play a booster in slot 0 for four blocks. */
void boosterOnBoth (TwoBoards& boards)
{
    for (PedalBoard* board : { &boards.changed, &boards.steady })
        board->setPedalType (0, 10, knobsOf (0.9f));
    for (int b = 0; b < 4; ++b)
        boards.play();
}

/** One block of a chain change on `changed` against `steady` playing on: {incoming, outgoing, steady}. */
std::array<Frames, 3> playInChange (TwoBoards& boards, int position)
{
    const int fade = Crossfade::lengthAt (testRate), lead = Crossfade::leadAt (testRate);
    const auto at = boards.signal.begin() + boards.position;
    Frames incoming (at, at + 256), steady = incoming;
    boards.changed.processInChange (incoming.data(), 256, position, fade, lead);
    boards.steady.process (steady.data(), 256);
    boards.position += 256;
    const int n = std::min (256, lead + fade - position);
    return { incoming, Frames (boards.changed.getOutgoingFrames(), boards.changed.getOutgoingFrames() + n),
             Frames (steady.begin(), steady.begin() + n) };
}
}

TEST (PedalBoardRequests, RestoredPedalsWaitForTheChangeThatAdoptsThem)
{
    TwoBoards boards;
    boosterOnBoth (boards);

    restoreSlotZero (boards.changed, 11, 0.6f);   // a distortion
    EXPECT_EQ (boards.changed.getSelectedType (0), 11);   // what the views and a saved state show, at once
    EXPECT_TRUE (boards.changed.hasSlotsAwaitingChain());
    for (int b = 0; b < 4; ++b)
    {
        const auto [changed, steady] = boards.play();
        EXPECT_TRUE (bitIdentical (changed, steady)) << b;   // no half of the preset is heard
    }

    // Adopted with a change: the outgoing sound keeps the booster, the incoming one has the distortion.
    boards.changed.adoptChainSlots();
    const auto [incoming, outgoing, steady] = playInChange (boards, 0);
    EXPECT_FALSE (boards.changed.hasSlotsAwaitingChain());
    EXPECT_TRUE (bitIdentical (outgoing, steady));
    EXPECT_FALSE (bitIdentical (Frames (incoming.begin(), incoming.begin() + 256), steady));
}

TEST (PedalBoardRequests, APedalKeptWithOtherKnobsPlaysTheIncomingSoundOnItsTwin)
{
    // Both presets have a booster in slot 0, with other knob values: the incoming sound gets
    // the booster's twin, prepared with its values, and the outgoing booster plays on
    // unbroken to the change's end.
    TwoBoards boards;
    boosterOnBoth (boards);
    Pedal* const outgoingBooster = boards.changed.getPedal (0, 10);
    restoreSlotZero (boards.changed, 10, 0.2f);
    EXPECT_TRUE (boards.changed.hasSlotsAwaitingChain());
    EXPECT_NE (boards.changed.getPedal (0, 10), outgoingBooster);
    EXPECT_FLOAT_EQ (boards.changed.getPedal (0, 10)->getParameter (0), 0.2f);
    EXPECT_FLOAT_EQ (outgoingBooster->getParameter (0), 0.9f);

    boards.changed.adoptChainSlots();
    const int fade = Crossfade::lengthAt (testRate), lead = Crossfade::leadAt (testRate);
    for (int position = 0; position < lead + fade; position += 256)
    {
        boards.changed.setParameter (0, 0.2f);   // the host's value, pushed at every block start
        const auto [incoming, outgoing, steady] = playInChange (boards, position);
        EXPECT_TRUE (bitIdentical (outgoing, steady)) << position;
        if (position == 0)
        {
            EXPECT_FALSE (bitIdentical (Frames (incoming.begin(), incoming.begin() + 256), steady));
        }
    }
}

TEST (PedalBoardRequests, AKeptPedalTakesKnobsMovedInTheLeadWhenTheCrossfadeStarts)
{
    // A preset keeps the booster as it is, and the host moves its knob inside the change's
    // lead: through the lead the booster still plays the outgoing value, and the new one
    // comes in with the crossfade.
    TwoBoards boards;
    boosterOnBoth (boards);
    restoreSlotZero (boards.changed, 10, 0.9f);
    EXPECT_FALSE (boards.changed.hasSlotsAwaitingChain());   // the same pedal plays on

    boards.changed.adoptChainSlots();
    const int fade = Crossfade::lengthAt (testRate), lead = Crossfade::leadAt (testRate);
    float apart = 0.0f;   // once the crossfade has begun
    for (int position = 0; position < lead + fade; position += 256)
    {
        boards.changed.setParameter (0, 0.2f);
        const auto [incoming, outgoing, steady] = playInChange (boards, position);
        const int inLead = std::clamp (lead - position, 0, 256);
        const Frames heardBefore (steady.begin(), steady.begin() + inLead);
        EXPECT_TRUE (bitIdentical (Frames (incoming.begin(), incoming.begin() + inLead), heardBefore)) << position;
        EXPECT_TRUE (bitIdentical (Frames (outgoing.begin(), outgoing.begin() + inLead), heardBefore)) << position;
        for (size_t i = (size_t) inLead; i < steady.size(); ++i)
            apart = std::max (apart, std::abs (incoming[i].getLane0() - steady[i].getLane0()));
    }
    EXPECT_GT (apart, 0.01f);
}

struct SecondRestore
{
    const char* what;
    PedalType type;   // slot 0's type in the restore made inside the change's lead
};

class RestoreInsideALead : public ::testing::TestWithParam<SecondRestore>
{
};

TEST_P (RestoreInsideALead, LeavesTheOutgoingPedalPlayingAsItWas)
{
    // A change takes the booster out; inside its lead a newer restore asks for the booster
    // again (it still plays the outgoing sound, so it is taken as it is, never prepared) or
    // for a third pedal. The change starts again with it, and the outgoing sound goes on
    // with its booster, bit for bit, through both leads.
    TwoBoards boards;
    boosterOnBoth (boards);
    restoreSlotZero (boards.changed, 0, 0.0f);
    boards.changed.adoptChainSlots();

    const int lead = Crossfade::leadAt (testRate);
    for (int position = 0; position < lead / 2; position += 256)
    {
        const auto [incoming, outgoing, steady] = playInChange (boards, position);
        EXPECT_TRUE (bitIdentical (outgoing, steady)) << position;
    }

    restoreSlotZero (boards.changed, GetParam().type, 0.5f);
    boards.changed.adoptChainSlots();
    for (int position = 0; position < lead; position += 256)
    {
        const auto [incoming, outgoing, steady] = playInChange (boards, position);
        EXPECT_TRUE (bitIdentical (outgoing, steady)) << position;
    }
}

INSTANTIATE_TEST_SUITE_P (PedalBoardRequests, RestoreInsideALead, ::testing::Values (
    SecondRestore { "BackToTheOutgoingPedal", 10 },
    SecondRestore { "ToAThirdPedal", 8 }),
    [] (const ::testing::TestParamInfo<SecondRestore>& info) { return std::string (info.param.what); });

TEST (PedalBoardRequests, TwoRestoresBetweenBlocksLeaveThePlayingPedalWhole)
{
    // A → B → A between two blocks: B's distortion is prepared, then A's booster, which still
    // plays, is taken back as it is. The booster must play on unbroken: the preparation of
    // another pedal in its slot is no reason to drop it.
    TwoBoards boards;
    boosterOnBoth (boards);
    restoreSlotZero (boards.changed, 11, 0.6f);
    restoreSlotZero (boards.changed, 10, 0.9f);

    boards.changed.adoptChainSlots();
    const int lead = Crossfade::leadAt (testRate);
    for (int position = 0; position < lead; position += 256)
    {
        const auto [incoming, outgoing, steady] = playInChange (boards, position);
        EXPECT_TRUE (bitIdentical (outgoing, steady)) << position;
        EXPECT_TRUE (bitIdentical (Frames (incoming.begin(), incoming.begin() + 256), steady)) << position;
    }
}

TEST (PedalBoardRequests, ARequestInACrossfadeForTheOutgoingPedalTakesItAsItIs)
{
    // A → B → A with the step back landing in B's crossfade, where B plays the booster's
    // twin and A's booster still plays the outgoing sound: A's booster is taken as it is
    // (never prepared again), so once the next change starts it goes on with A's sound,
    // exactly as a booster that never stopped.
    TwoBoards boards;
    boosterOnBoth (boards);
    restoreSlotZero (boards.changed, 10, 0.2f);   // B: the twin, with another value
    boards.changed.adoptChainSlots();
    const int fade = Crossfade::lengthAt (testRate), lead = Crossfade::leadAt (testRate);
    int position = 0;
    for (; position < lead + fade; position += 256)
    {
        if (position >= lead && position < lead + 256)
            restoreSlotZero (boards.changed, 10, 0.9f);   // A again, in the crossfade
        playInChange (boards, position);
    }

    boards.changed.adoptChainSlots();
    for (position = 0; position < lead; position += 256)
    {
        boards.changed.setParameter (0, 0.9f);
        const auto [incoming, outgoing, steady] = playInChange (boards, position);
        EXPECT_TRUE (bitIdentical (Frames (incoming.begin(), incoming.begin() + 256), steady)) << position;
    }
}
