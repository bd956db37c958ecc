// Zeroed blocks: zero and aligned whether they come from the heap or are pages of their
// own, and zero again when the memory of a block used before comes back.
#include "dsp/AlignedMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace quelm;

namespace
{
struct ZeroedCase
{
    std::size_t bytes, alignment;
};

bool allZero (const void* p, std::size_t bytes)
{
    const auto* b = static_cast<const unsigned char*> (p);
    for (std::size_t i = 0; i < bytes; ++i)
        if (b[i] != 0)
            return false;
    return true;
}
}

TEST (AlignedMemory, ZeroedBlocksAreZeroAlignedAndZeroAgainWhenReused)
{
    const ZeroedCase cases[] = { { 1, 16 }, { 4000, 16 }, { zeroedPagesFrom - 16, 16 }, { zeroedPagesFrom, 16 },
                                 { 320000, 16 }, { 1000, 64 }, { 26688, 64 }, { 2048000, 64 }, { 0, 16 } };

    for (const auto& c : cases)
    {
        // Each round fills the block and lets it go: the next one may be that memory again.
        for (int round = 0; round < 3; ++round)
        {
            void* p = allocZeroed (c.bytes, c.alignment);
            ASSERT_NE (p, nullptr) << c.bytes;
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p) % c.alignment, 0u) << c.bytes << " aligned to " << c.alignment;
            EXPECT_TRUE (allZero (p, c.bytes)) << c.bytes << " round " << round;
            std::memset (p, 0xa5, c.bytes);
            releaseZeroed (p, c.bytes, c.alignment);
        }
    }
}

TEST (AlignedMemory, ArraysOfEverySizeAreZeroAndAligned)
{
    for (std::size_t n : { std::size_t { 33 }, zeroedPagesFrom / 16, std::size_t { 128000 } })
    {
        for (int round = 0; round < 2; ++round)
        {
            auto array = makeAlignedArray<Float4> (n, 64);
            ASSERT_NE (array, nullptr);
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (array.get()) % 64, 0u);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_TRUE (simdIsZero (array[i])) << n << " element " << i;
            std::fill (array.get(), array.get() + n, Float4 (1.0f));
        }
    }

    EXPECT_EQ (makeAlignedArray<Float4> (SIZE_MAX / 8), nullptr);   // the size does not fit
}
