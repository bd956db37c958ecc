// Decoding an embedded shaper-table set (the format is described in ShaperTableSet.h).
#include "ShaperTableSet.h"

#include "AmpBandLayout.h"

#include <emmintrin.h>
#include <zstd.h>

namespace quelm
{

namespace
{
    static_assert (packedDifferenceStride == 4, "the sums below add four entries at a time");

    /** A band's stored differences become its floats' bits again: entry i adds entry i - 4. */
    void sumDifferences (float* band) noexcept
    {
        auto* entries = reinterpret_cast<__m128i*> (band);
        __m128i sum = _mm_setzero_si128();
        for (int i = 0; i < powerTableSize / 4; ++i)
        {
            sum = _mm_add_epi32 (sum, _mm_loadu_si128 (entries + i));
            _mm_storeu_si128 (entries + i, sum);
        }
    }
}

bool unpackShaperTableSet (const void* packed, std::size_t size, float* destination) noexcept
{
    if (packed == nullptr || size == 0 || destination == nullptr)
        return false;

    // Exactly one frame that says it holds exactly one set.
    if (ZSTD_findFrameCompressedSize (packed, size) != size
        || ZSTD_getFrameContentSize (packed, size) != (unsigned long long) shaperTableSetBytes)
        return false;

    const std::size_t written = ZSTD_decompress (destination, shaperTableSetBytes, packed, size);
    if (ZSTD_isError (written) || written != shaperTableSetBytes)
        return false;

    for (int band = 0; band < AmpBandLayout::numBands; ++band)
        sumDifferences (destination + (std::size_t) band * powerTableSize);
    return true;
}

} // namespace quelm
