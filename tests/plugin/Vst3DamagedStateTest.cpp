// A saved VST3 state damaged where a disk or a sync tool may damage a session: in the
// trailer the framework's wrapper writes after the processor's own 200 bytes (a zero
// word, its private data, the data's size, a marker). Loaded through the component's own
// interface, such a state must never take the host down nor read outside the blob, and
// the processor's own part still loads.

#include "Vst3HostCalls.h"

#include "engine/processor/StateStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using namespace quelm::test;

using Blob = std::vector<char>;

constexpr size_t processorStateSize = (size_t) quelm::StateLayout::hostStateSize;
constexpr size_t markerSize = 15;                            // "JUCEPrivateData"
constexpr size_t sizeFieldFromEnd = markerSize + 8;          // the 8-byte size before the marker
constexpr size_t savedStateSize = processorStateSize + 60;    // 29 bytes of private data

void flipTopBit (Blob& blob, size_t fromEnd) { blob[blob.size() - fromEnd] ^= (char) 0x80; }

void setPrivateDataSize (Blob& blob, std::uint64_t size)
{
    for (size_t i = 0; i < 8; ++i)
        blob[blob.size() - sizeFieldFromEnd + i] = (char) (size >> (8 * i));
}

/** The most private data a blob can hold: all of it but the two words and the marker. */
std::uint64_t largestPrivateDataSize (const Blob& blob) { return blob.size() - markerSize - 16; }

struct Damage
{
    const char* label;
    void (*apply) (Blob&);
};

const Damage damages[] = {
    { "Byte20FromTheEndFlipped", [] (Blob& b) { flipTopBit (b, 20); } },
    { "Byte21FromTheEndFlipped", [] (Blob& b) { flipTopBit (b, 21); } },
    { "Byte17FromTheEndFlipped", [] (Blob& b) { flipTopBit (b, 17); } },
    { "Byte16FromTheEndFlipped", [] (Blob& b) { flipTopBit (b, 16); } },
    { "Byte23FromTheEndFlipped", [] (Blob& b) { flipTopBit (b, 23); } },   // still inside the blob
    { "SizeIs1000", [] (Blob& b) { setPrivateDataSize (b, 1000); } },
    { "SizeIs0x10000", [] (Blob& b) { setPrivateDataSize (b, 0x10000); } },
    { "SizeIs0x1000000", [] (Blob& b) { setPrivateDataSize (b, 0x1000000); } },
    { "SizeIs0x80000000", [] (Blob& b) { setPrivateDataSize (b, 0x80000000); } },
    { "SizeIs0xffffffff", [] (Blob& b) { setPrivateDataSize (b, 0xffffffff); } },
    { "SizeIsAllOnes", [] (Blob& b) { setPrivateDataSize (b, ~(std::uint64_t) 0); } },
    { "SizeOneMoreThanTheBlobHolds", [] (Blob& b) { setPrivateDataSize (b, largestPrivateDataSize (b) + 1); } },
    { "SizeAllTheBlobHolds", [] (Blob& b) { setPrivateDataSize (b, largestPrivateDataSize (b)); } },
    { "MarkerOnlyInAShortBlob", [] (Blob& b) { b.erase (b.begin(), b.end() - (long) (markerSize + 8)); } },
};

Blob processorPart (const Blob& state) { return { state.begin(), state.begin() + (long) processorStateSize }; }

/** The built VST3 and a state it saved with a processor part of its own. */
class Vst3SavedState : public testing::Test
{
protected:
    static void SetUpTestSuite() { JuceRuntimeSuite::start(); }
    static void TearDownTestSuite() { JuceRuntimeSuite::stop(); }

    void SetUp() override
    {
        juce::String error;
        loaded = quelm::host::loadPlugin (juce::File (QUELM_TEST_VST3_BUNDLE), hostSampleRate, hostBlockSize, error);
        ASSERT_NE (loaded.instance, nullptr) << error;
        component = vst3Component (*loaded.instance);
        ASSERT_NE (component, nullptr);

        initial = saveVst3State (*component);
        ASSERT_EQ (loadVst3State (*component, distinctProcessorState()), Steinberg::kResultOk);
        saved = saveVst3State (*component);
        ASSERT_EQ (saved.size(), savedStateSize) << "the wrapper's trailer changed";
        ASSERT_NE (processorPart (saved), processorPart (initial));

        // The session is loaded into an instance that plays something else.
        ASSERT_EQ (loadVst3State (*component, initial), Steinberg::kResultOk);
    }

    void TearDown() override { loaded.instance.reset(); }

    quelm::host::LoadedPlugin loaded;
    Steinberg::Vst::IComponent* component = nullptr;
    Blob initial, saved;
};

TEST_F (Vst3SavedState, EachDamageLoadsTheProcessorsOwnPartAndNothingOutsideTheBlob)
{
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE (damage.label);
        ASSERT_EQ (loadVst3State (*component, initial), Steinberg::kResultOk);

        Blob damaged = saved;
        damage.apply (damaged);
        loadVst3State (*component, damaged);

        const Blob now = saveVst3State (*component);
        ASSERT_EQ (now.size(), saved.size());
        if (damaged.size() >= processorStateSize)
        {
            EXPECT_EQ (processorPart (now), processorPart (saved));
        }
    }
}

TEST_F (Vst3SavedState, AnUndamagedStateStillLoadsWhole)
{
    EXPECT_EQ (loadVst3State (*component, saved), Steinberg::kResultOk);
    EXPECT_EQ (saveVst3State (*component), saved);
}

TEST_F (Vst3SavedState, AnyOneTrailerByteDamagedLeavesTheProcessorsPartWhole)
{
    // Damage anywhere in the trailer: the marker (then it is no trailer), the zero word,
    // the private data itself or its size.
    for (size_t fromEnd = 1; fromEnd <= saved.size() - processorStateSize; ++fromEnd)
        for (int mask : { 0x01, 0x80, 0xff })
        {
            ASSERT_EQ (loadVst3State (*component, initial), Steinberg::kResultOk);

            Blob damaged = saved;
            damaged[damaged.size() - fromEnd] ^= (char) mask;
            loadVst3State (*component, damaged);

            EXPECT_EQ (processorPart (saveVst3State (*component)), processorPart (saved))
                << "byte " << fromEnd << " from the end, XOR " << mask;
        }
}

} // namespace
