// Shaping tables: 65536 Float4 entries, lane L of table s shaping band 4L + s.
// Entry i is the output for an input magnitude of i / 65534; odd-symmetric on lookup.
#pragma once

#include "dsp/AlignedMemory.h"
#include "dsp/Float4.h"

#include <cstddef>
#include <cstdint>

namespace quelm
{

constexpr int powerTableSize = 65536;

/** The inflated size of a shaper-table set: four tables and four Float4 band offsets. */
constexpr std::size_t shaperTableSetBytes = 4u * powerTableSize * sizeof (Float4) + 4u * sizeof (Float4);

/** Entry 0 is 0, entry i is exp (exponent × log (i / 65536)) per lane; null when out of memory. */
AlignedArray<Float4> buildPowerTable (Float4 exponent) noexcept;

/** Per lane: entry trunc (65534 × min (|x|, 1)), negated where x < 0. NaN reads the last entry. */
inline Float4 lookupPowerTable (const Float4* table, Float4 x) noexcept
{
    const Float4 a = Float4::min (Float4::abs (x), Float4 (1.0f));
    const Float4 entry = Float4::gatherPerLane (table, Float4 (65534.0f) * a);

    const SimdVec negative = _mm_and_ps (_mm_cmplt_ps (x.v, _mm_setzero_ps()), _mm_set1_ps (-0.0f));
    return _mm_xor_ps (entry.v, negative);
}

/** lookupPowerTable on the engine's band-major tables (band b's entries from b × powerTableSize):
    lane L of row s reads the column of band 4L + s. The same entries, the same result. */
inline Float4 lookupBandTables (const float* bandTables, int row, Float4 x) noexcept
{
    const Float4 a = Float4::min (Float4::abs (x), Float4 (1.0f));
    alignas (16) int32_t i[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (i), _mm_cvttps_epi32 ((Float4 (65534.0f) * a).v));

    const float* column = bandTables + (std::size_t) row * powerTableSize;
    constexpr std::size_t laneStep = 4u * powerTableSize;
    const Float4 entry (column[i[0]], column[laneStep + i[1]], column[2 * laneStep + i[2]], column[3 * laneStep + i[3]]);

    const SimdVec negative = _mm_and_ps (_mm_cmplt_ps (x.v, _mm_setzero_ps()), _mm_set1_ps (-0.0f));
    return _mm_xor_ps (entry.v, negative);
}

/** Writes four tables of Float4 entries (table s, lane L = band 4L + s) band-major into bandTables. */
void storeBandMajor (const Float4* const (&tables)[4], float* bandTables) noexcept;

} // namespace quelm
