/*
 * Builds per-lane power-law tables, entry i being (i / 65536)^exponent, and rewrites four such
 * tables as one band-major float array in which band 4L + s holds lane L of table s.
 */
#include "PowerTable.h"

#include <cstring>

namespace quelm
{

AlignedArray<Float4> buildPowerTable (Float4 exponent) noexcept
{
    auto table = makeAlignedArray<Float4> (powerTableSize);
    if (table == nullptr)
        return table;

    // Set directly, because log(0) is undefined.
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

} // namespace quelm
