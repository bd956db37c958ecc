// Outside input: random state blobs and host values changed from another thread
// while blocks run. The plug-in must stay playable with finite output.

#include "ProcessorTestSupport.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

namespace quelm::test
{
namespace
{

// Overwrites one 4-byte-aligned word of the blob with a word from the fixed table. The offset is 4
// * (rng() % (size / 4)), so it always stays inside the blob: with size 10, size / 4 is 2 and the
// word lands at byte 0 or 4, never past byte 7.
void plantWord (std::vector<std::uint8_t>& blob, std::mt19937& rng)
{
    // Below 4 bytes, size / 4 would be 0 and the modulo would divide by zero.
    if (blob.size() < 4)
        return;

    const std::uint32_t words[] = { 0x7fc00000u, 0xffc00001u, 0x7f800000u, 0xff800000u, 0x7fffffffu,
                                    0x80000000u, 0xffffffffu, 0x00000017u, 0x0000000fu, 0x00000400u };
    const std::uint32_t w = words[rng() % (sizeof words / sizeof words[0])];
    const size_t at = 4 * (rng() % (blob.size() / 4));
    std::memcpy (blob.data() + at, &w, 4);
}

// In 120 rounds of random blobs, each restore must leave every host value in [0, 1], the models
// and pedal types valid, two finite blocks, and a saved state of 200 bytes.
TEST (Robustness, RandomStateBlobsLeaveAPlayablePlugIn)
{
    auto processor = makePreparedProcessor();
    std::mt19937 rng (20240517);
    long long position = 0;

    for (int round = 0; round < 120; ++round)
    {
        // Sizes run from 0 to 400, so empty blobs, short blobs and blobs longer than the 200-byte
        // layout all occur.
        const size_t size = rng() % 401;
        std::vector<std::uint8_t> blob (size);
        for (auto& b : blob)
            b = (std::uint8_t) rng();
        for (int k = 0; k < 6; ++k)
            plantWord (blob, rng);

        // The preset flag is chosen at random, so random bytes go through both the preset and the
        // host-state reading.
        processor->restoreState (blob.data(), (int) blob.size(), (rng() & 1) != 0);

        for (int i = 0; i < numHostParameters; ++i)
        {
            const float v = processor->getHostParameter (i)->get();
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << "round " << round << " parameter " << i;
        }
        ASSERT_TRUE (processor->getAmpModel() >= 0 && processor->getAmpModel() < 24);
        ASSERT_TRUE (processor->getCabinet() >= 0 && processor->getCabinet() < 10);
        ASSERT_TRUE (processor->getAmbienceCharacter() >= 0 && processor->getAmbienceCharacter() < 6);
        for (int slot = 0; slot < PedalBoard::numSlots; ++slot)
            ASSERT_TRUE (isValidPedalType (processor->pedalBoard.getSelectedType (slot)));

        const auto out = runBlocks (*processor, 2, testBlockSize, 2, &position);
        ASSERT_TRUE (allFinite (out)) << "round " << round;

        juce::MemoryBlock state;
        processor->getStateInformation (state);
        // Writing gives the full layout whatever size was last read.
        ASSERT_EQ (state.getSize(), 200u);
    }

    // Still a working amplifier after all that.
    processor->restoreState (nullptr, 0, false);
    // After the empty restore, a factory preset must still give audible output, with a peak above
    // 1e-3 over 40 blocks.
    processor->loadFactoryPreset (0, 0);
    const auto out = runBlocks (*processor, 40, testBlockSize, 2, &position);
    EXPECT_TRUE (allFinite (out));
    EXPECT_GT (peakOf (out, 0), 1.0e-3f);
}

// One thread sets host values, sometimes pedal types, and reads the tail length, while the main
// thread runs blocks of changing length.
TEST (Robustness, HostValuesChangedFromAnotherThreadWhileProcessing)
{
    auto processor = makePreparedProcessor();
    std::atomic<bool> stop { false };
    std::atomic<int> badTails { 0 };

    std::thread host ([&]
    {
        std::mt19937 rng (7);
        const float odd[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), -3.0f, 7.0f, 1.0e-40f };
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        while (! stop.load())
        {
            const int index = (int) (rng() % numHostParameters);
            // One value in eight comes from the odd set: NaN, both infinities, values outside [0,
            // 1], and 1e-40, which lies below the smallest normal float.
            const float value = rng() % 8 == 0 ? odd[rng() % 6] : unit (rng);
            processor->getHostParameter (index)->setValueNotifyingHost (value);
            // On about one pass in 64, a slot's pedal type also changes while blocks run.
            if (rng() % 64 == 0)
                processor->pedalBoard.setPedalType ((int) (rng() % 4), (int) (rng() % numPedalTypes));

            // Hosts ask for the tail from any thread, while blocks run.
            const double tail = processor->getTailLengthSeconds();
            // The negated test also counts a NaN tail as bad, because NaN > 0.0 is false.
            if (! (tail > 0.0 && std::isfinite (tail)))
                ++badTails;
        }
    });

    long long position = 0;
    bool finite = true;
    // Blocks are 64 + 37 * (block % 9) samples, which gives 64 to 360. The loop stops at the first
    // block that is not finite.
    for (int block = 0; block < 400 && finite; ++block)
        finite = allFinite (runBlocks (*processor, 1, 64 + 37 * (block % 9), 2, &position));

    // The flag is set before the join, so the host loop sees it and ends.
    stop = true;
    host.join();
    EXPECT_TRUE (finite);
    EXPECT_EQ (badTails.load(), 0);
}

} // namespace
} // namespace quelm::test
