#include "ShaperSetPacking.h"

#include "BandAnchors.h"
#include "ShaperSet.h"

#include <zstd.h>

#include <stdexcept>

namespace quelm::generators
{

namespace
{
    constexpr int differenceStride = 4;   // each entry less the entry four before it in its band
    constexpr size_t tableSectionBytes = (size_t) 4 * shaperTableEntries * 16;

    // Level 19 of 22: the sets compress about as well as at the ultra levels, in half the time.
    constexpr int compressionLevel = 19;

    uint32_t readWord (const uint8_t* p)
    {
        return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
    }

    void writeWord (uint8_t* p, uint32_t word)
    {
        for (int k = 0; k < 4; ++k)
            p[k] = (uint8_t) (word >> (8 * k));
    }
}

std::vector<uint8_t> packShaperSet (const std::vector<uint8_t>& inflated)
{
    if (inflated.size() != inflatedShaperSetBytes)
        throw std::runtime_error ("a shaper-table set must hold " + std::to_string (inflatedShaperSetBytes) + " bytes");

    // Band 4L + t is lane L of table t; its entries go one after another.
    std::vector<uint8_t> bands (inflated.size());
    for (int band = 0; band < numBands; ++band)
    {
        const int table = band % 4, lane = band / 4;
        uint8_t* column = bands.data() + (size_t) band * shaperTableEntries * 4;
        for (int i = 0; i < shaperTableEntries; ++i)
        {
            const uint32_t bits = readWord (inflated.data() + ((size_t) table * shaperTableEntries + (size_t) i) * 16 + 4 * (size_t) lane);
            const uint32_t before = i >= differenceStride ? readWord (inflated.data() + ((size_t) table * shaperTableEntries + (size_t) (i - differenceStride)) * 16 + 4 * (size_t) lane) : 0u;
            writeWord (column + 4 * (size_t) i, bits - before);
        }
    }
    std::copy (inflated.begin() + (std::ptrdiff_t) tableSectionBytes, inflated.end(), bands.begin() + (std::ptrdiff_t) tableSectionBytes);

    std::vector<uint8_t> packed (ZSTD_compressBound (bands.size()));
    const size_t size = ZSTD_compress (packed.data(), packed.size(), bands.data(), bands.size(), compressionLevel);
    if (ZSTD_isError (size))
        throw std::runtime_error (std::string ("zstd could not compress a shaper-table set: ") + ZSTD_getErrorName (size));
    packed.resize (size);
    return packed;
}

} // namespace quelm::generators
