#include "PowerTable.h"

#include <cstring>

namespace quelm
{

AlignedArray<Float4> buildPowerTable (Float4 exponent) noexcept
{
    auto table = makeAlignedArray<Float4> (powerTableSize);
    if (table == nullptr)
        return table;

    table[0] = Float4();
    for (int i = 1; i < powerTableSize; ++i)
    {
        const Float4 x ((float) i / 65536.0f);
        table[i] = Float4::exp (exponent * Float4::log (x));
    }
    return table;
}

void storeBandMajor (const Float4* const (&tables)[4], float* bandTables) noexcept
{
    for (int s = 0; s < 4; ++s)
        for (int lane = 0; lane < 4; ++lane)
        {
            float* column = bandTables + (std::size_t) (4 * lane + s) * powerTableSize;
            for (int i = 0; i < powerTableSize; ++i)
                column[i] = tables[s][i].lane (lane);
        }
}

ShaperTables unpackShaperTables (const unsigned char* inflated) noexcept
{
    static_assert (sizeof (Float4) == 16, "a table entry is four little-endian floats");
    constexpr std::size_t tableBytes = powerTableSize * sizeof (Float4);

    ShaperTables result;
    for (int t = 0; t < 4; ++t)
    {
        auto table = AlignedArray<Float4> (static_cast<Float4*> (alignedAlloc (tableBytes)));
        if (table == nullptr)
            return ShaperTables();

        std::memcpy (table.get(), inflated + t * tableBytes, tableBytes);
        result.tables[t] = std::move (table);
    }

    for (int s = 0; s < 4; ++s)
    {
        float f[4];
        std::memcpy (f, inflated + 4 * tableBytes + s * sizeof (Float4), sizeof f);
        result.bandOffsets[s] = Float4 (f[0], f[1], f[2], f[3]);
    }
    return result;
}

} // namespace quelm
