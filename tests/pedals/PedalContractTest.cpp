// What every pedal type promises the board, checked on each row of the type table.
#include "PedalTestSupport.h"

#include "pedals/board/PedalTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

using namespace quelm;
using namespace quelm::test;

namespace
{
// Expected name and default of one knob; defaults are compared with EXPECT_EQ, so they must match
// the pedal's value exactly, not just approximately.
struct ParameterRow
{
    const char* name;
    float defaultValue;
};

// listName is what pedalTypeName gives for the type id, and name is what the built pedal's getName
// gives; the two can differ, as in "Treemolo" and "Tremolo". A non-null snapCheckSkipReason makes
// SnapSmoothingLeavesNoRamp skip that type and report the reason.
struct TypeRow
{
    const char* listName;
    const char* name;
    std::vector<ParameterRow> parameters;
    const char* snapCheckSkipReason = nullptr;
};

const std::vector<TypeRow>& typeTable()
{
    // A row's position is its type id, because every test reads typeTable()[type]. Rows must stay
    // in id order, and numPedalTypes must not exceed the 15 rows, or the lookups read past the
    // end.
    static const std::vector<TypeRow> rows = {
        { "Empty", "EMPTY", {} },
        { "Delay", "Delay", { { "Time", 0.05f }, { "Feedback", 0.2f }, { "HP", 0.0f }, { "LP", 0.35f }, { "Haas", 0.5f }, { "Mix", 0.3f } } },
        { "Chorus", "Chorus", { { "Speed", 0.5f }, { "Amount", 0.5f }, { "Stereo", 0.5f }, { "Mix", 0.5f } } },
        { "Flanger", "Flanger", { { "Speed", 0.5f }, { "Amount", 0.5f }, { "Feedback", 0.6f }, { "Tone", 0.7f }, { "Mix", 0.6f } } },
        { "Phaser", "Phaser", { { "LFO Freq", 0.25f }, { "LFO Depth", 0.5f }, { "Center", 0.5f }, { "Feedback", 0.3f }, { "Mix", 0.5f }, { "Stages", 0.8f } } },
        { "Reverb", "Reverb", { { "Width", 0.7f }, { "Damping", 0.5f }, { "Size", 0.4f }, { "Mix", 0.3f } }, "the framework reverb ramps its own gains" },
        { "Vibrato", "Vibrato", { { "Amount", 0.5f }, { "Frequency", 0.4f }, { "Duty", 0.5f }, { "Phase", 0.0f } } },
        { "Treemolo", "Tremolo", { { "Depth", 0.5f }, { "Frequency", 0.4f }, { "Duty", 0.5f }, { "Phase", 0.0f } } },
        { "Equalizer", "Equalizer", { { "100 Hz", 0.5f }, { "250 Hz", 0.5f }, { "600 Hz", 0.5f }, { "2.2 kHz", 0.5f }, { "3.8 kHz", 0.5f }, { "7.2 kHz", 0.5f } } },
        { "Compressor", "Compressor", { { "Sustain", 0.0f }, { "Output", 0.5f }, { "Type", 0.0f } } },
        { "Booster", "Booster", { { "Boost", 0.3f }, { "Bass", 0.0f }, { "Treble", 0.0f } } },
        { "Distortion", "Distortion", { { "Drive", 0.3f }, { "Tone", 0.5f }, { "Output", 0.7f } } },
        { "Distortion+", "Distortion+", { { "Input", 0.5f }, { "Drive", 0.3f }, { "Output", 0.8f }, { "Harmonics", 0.5f }, { "Type", 0.0f } } },
        { "Gate", "Gate", { { "Threshold", 0.0f }, { "Release", 0.3f } } },
        { "Multiband Gate", "Gate", { { "Threshold Bass", 0.0f }, { "Threshold Low Mid", 0.0f }, { "Threshold High Mid", 0.0f }, { "Threshold Treble", 0.0f }, { "Release", 0.3f } } },
    };
    return rows;
}

/** Values away from the defaults that keep each pedal audible. */
float testValue (int index) { return 0.15f + 0.13f * (float) index; }

// Runs once per type id. SetUp only calls init and sets no sample rate, so the pedal it builds
// serves the name and knob checks; the audio tests build their own through preparedWithTestValues.
class PedalContract : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        pedal = createPedal (GetParam());
        pedal->init();
    }

    const TypeRow& row() const { return typeTable()[(std::size_t) GetParam()]; }

    /** A pedal of this type, selected at the test rate with every parameter at its test value. */
    std::unique_ptr<Pedal> preparedWithTestValues()
    {
        auto p = createPedal (GetParam());
        p->init();
        p->setSampleRate (testRate);
        // Knob i gets 0.15 + 0.13·i, so knob 0 gets 0.15 and knob 5 gets 0.80; all six stay inside
        // 0 to 1.
        for (int i = 0; i < p->getNumParameters(); ++i)
            p->setParameter (i, testValue (i));
        // Knobs are set before reset and snapSmoothing, the order the board uses, so playback
        // starts at the test values with no ramp from the defaults.
        p->reset();
        p->snapSmoothing();
        return p;
    }

    std::unique_ptr<Pedal> pedal;
};
}

TEST (PedalTypeNames, ListNamesAndUnknownIds)
{
    for (int type = 0; type < numPedalTypes; ++type)
        EXPECT_STREQ (pedalTypeName (type), typeTable()[(std::size_t) type].listName);

    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    for (int type : { -1, 15, 1000, -2147483647 - 1 })
        EXPECT_STREQ (pedalTypeName (type), "Unknown");
}

TEST (PedalTypeNames, IdsOutsideTheTableBuildTheEmptyPedal)
{
    // Out-of-range ids must still yield a pedal, which is dereferenced at once, and it must be the
    // empty one.
    for (int type : { -1, 15, 99 })
        EXPECT_STREQ (createPedal (type)->getName(), "EMPTY");
}

TEST_P (PedalContract, NamesCountsAndDefaults)
{
    EXPECT_STREQ (pedal->getName(), row().name);
    const int n = (int) row().parameters.size();
    // ASSERT ends the test on a count mismatch, so the loop below never indexes past the row's
    // parameters.
    ASSERT_EQ (pedal->getNumParameters(), n);

    for (int i = 0; i < n; ++i)
    {
        EXPECT_STREQ (pedal->getParameterName (i), row().parameters[(std::size_t) i].name);
        EXPECT_EQ (pedal->getDefaultParameter (i), row().parameters[(std::size_t) i].defaultValue);
        EXPECT_EQ (pedal->getParameter (i), pedal->getDefaultParameter (i)) << "index " << i;
    }
    // Asking for the name one past the last knob must give an empty string.
    EXPECT_STREQ (pedal->getParameterName (n), "");
}

TEST_P (PedalContract, KnobIndicesBeyondTheCountAreHarmless)
{
    const int n = pedal->getNumParameters();
    std::vector<float> before;
    for (int i = 0; i < n; ++i)
        before.push_back (pedal->getParameter (i));

    // Knobs n to 5 are past this type's count, up to six knobs in all. Writes to them must be
    // dropped, and reads must give 0.
    for (int i = n; i < 6; ++i)
    {
        pedal->setParameter (i, 0.77f);
        EXPECT_EQ (pedal->getParameter (i), 0.0f);
    }
    // The ignored writes must not reach the real knobs either.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ (pedal->getParameter (i), before[(std::size_t) i]);
}

TEST_P (PedalContract, SilenceGivesSilence)
{
    auto p = preparedWithTestValues();
    // One second of zeros at the 48 kHz test rate.
    Frames frames ((std::size_t) testRate);
    processInBlocks (*p, frames, 512);

    // The comparison is bitwise against value-initialised zeros, so -0.0 or any small residue
    // fails.
    EXPECT_TRUE (bitIdentical (frames, Frames (frames.size())));
}

TEST_P (PedalContract, TailDecaysWithoutDenormals)
{
    const ScopedFlushDenormals audioThreadMode;
    auto p = preparedWithTestValues();

    // A 0.1 s burst (4800 frames), then 3 s of silence (144000 frames).
    Frames burst = noiseFrames (4800);
    processInBlocks (*p, burst, 512);
    Frames tail ((std::size_t) (3 * testRate));
    processInBlocks (*p, tail, 512);

    EXPECT_TRUE (allNormalOrZero (burst));
    EXPECT_TRUE (allNormalOrZero (tail));
    const auto end = tail.size();
    // The last 0.1 s of the tail must stay below 1e-4 in all four lanes, including lanes 2 and 3,
    // which the input leaves at zero.
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_LT (peak (tail, lane, end - 4800, end), 1.0e-4) << "lane " << lane;
}

TEST_P (PedalContract, ZeroFrameBlockChangesNothing)
{
    auto withEmptyBlock = preparedWithTestValues();
    auto reference = preparedWithTestValues();

    Frames a = noiseFrames (1024, 0.5f, 3), b = a;
    processInBlocks (*withEmptyBlock, a, 256);
    processInBlocks (*reference, b, 256);

    // A parameter change followed by an empty block must not make it jump.
    for (int i = 0; i < withEmptyBlock->getNumParameters(); ++i)
    {
        withEmptyBlock->setParameter (i, 0.9f);
        reference->setParameter (i, 0.9f);
    }
    // Zero-length blocks are given both a real pointer and nullptr; neither may move any ramp or
    // state forward.
    withEmptyBlock->process (a.data(), 0);
    withEmptyBlock->process (nullptr, 0);

    Frames c = noiseFrames (2048, 0.5f, 4), d = c;
    processInBlocks (*withEmptyBlock, c, 256);
    processInBlocks (*reference, d, 256);
    // After the empty blocks the two pedals must still produce identical output, so the empty
    // blocks changed nothing.
    EXPECT_TRUE (bitIdentical (c, d));
}

TEST_P (PedalContract, SnapSmoothingLeavesNoRamp)
{
    if (row().snapCheckSkipReason != nullptr)
        GTEST_SKIP() << row().snapCheckSkipReason;

    // New values whose ramps have not started or not ended, then snapped ...
    auto snapped = createPedal (GetParam());
    // Prepared at the defaults; the test values set after this are pending ramps until the snap.
    prepareAsSelected (*snapped);
    for (int i = 0; i < snapped->getNumParameters(); ++i)
        snapped->setParameter (i, testValue (i));
    snapped->snapSmoothing();

    // ... play exactly like a pedal that never had other values.
    auto fresh = preparedWithTestValues();

    Frames a = noiseFrames (4096, 0.5f, 6), b = a;
    processInBlocks (*snapped, a, 512);
    processInBlocks (*fresh, b, 512);
    // Bitwise equality with a pedal prepared directly at the test values shows the snap left no
    // trace of the old values.
    EXPECT_TRUE (bitIdentical (a, b));
}

TEST_P (PedalContract, AnyBlockLengthUpToTheMaximum)
{
    auto p = preparedWithTestValues();
    // Covers the edges: zero frames, single and odd lengths, and maxPedalFrames. Seeding with n
    // gives each length different noise.
    for (int n : { 0, 1, 3, 64, 257, 4096, maxPedalFrames })
    {
        Frames frames = noiseFrames (n, 0.5f, (std::uint32_t) n);
        p->process (frames.data(), n);
        for (const auto& f : frames)
            for (int lane = 0; lane < 4; ++lane)
                ASSERT_TRUE (std::isfinite (f.lane (lane))) << "block of " << n;
    }
}

TEST_P (PedalContract, BypassFlagIsOnlyAFlag)
{
    auto flagged = preparedWithTestValues();
    auto plain = preparedWithTestValues();

    // The bypass flag is only stored; process must ignore it.
    flagged->setBypassed (true);
    EXPECT_TRUE (flagged->isBypassed());
    EXPECT_FALSE (plain->isBypassed());

    Frames a = noiseFrames (1000), b = a;
    flagged->process (a.data(), 1000);
    plain->process (b.data(), 1000);
    EXPECT_TRUE (bitIdentical (a, b));

    // At this point a already equals b, so this check shows processBypassed leaves the buffer
    // unchanged.
    flagged->processBypassed (a.data(), 1000);
    EXPECT_TRUE (bitIdentical (a, b));
}

INSTANTIATE_TEST_SUITE_P (EveryType, PedalContract, testing::Range (0, numPedalTypes),
                          [] (const testing::TestParamInfo<int>& info)
                          {
                              std::string name = typeTable()[(std::size_t) info.param].name;
                              // Test names may hold only letters, digits and underscores, so other
                              // characters are removed: "Distortion+" becomes "12_Distortion".
                              // Rows 13 and 14 both build "Gate", and the index prefix keeps their
                              // names apart.
                              name.erase (std::remove_if (name.begin(), name.end(), [] (char c) { return ! std::isalnum ((unsigned char) c); }),
                                          name.end());
                              return std::to_string (info.param) + "_" + name;
                          });
