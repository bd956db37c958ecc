// A loaded shaper-table set: the engine's band-major shaping tables with the start ramps
// already applied, and the set's band offsets. A set never changes once made, so every
// engine that loads the same embedded set shares one copy (4 MiB) for as long as any
// of them holds it; the sets used last stay a while longer (recentShaperTableSets), and
// the memory of the last set that went is kept for the next set made.
#pragma once

#include "PowerTable.h"
#include "dsp/AlignedMemory.h"
#include "dsp/Float4.h"

#include <cstddef>
#include <memory>

namespace quelm
{

struct ShaperTableSet
{
    AlignedArray<float> bandTables;   // band b's powerTableSize entries from b × powerTableSize
    Float4 bandOffsets[4];            // per row, as stored in the set (before the 0.12 scale)
};

using SharedShaperTables = std::shared_ptr<const ShaperTableSet>;

/** How many of the embedded sets used last the process keeps (4 MiB each) when no engine
    holds them any more: going back to one of them loads nothing. */
constexpr int recentShaperTableSets = 3;

/** The set from its inflated bytes (exactly shaperTableSetBytes); null otherwise or out of memory. */
SharedShaperTables makeShaperTableSet (const unsigned char* inflated, std::size_t size) noexcept;

/** The embedded sets' resource format ("_vtc"): one zstd frame whose content is
    shaperTableSetBytes bytes: the 16 bands' tables band-major, as the engine holds them
    (band 4L + s, lane L of table s, from entry band × powerTableSize), each entry a
    little-endian uint32: the bits of its float less those of the entry
    packedDifferenceStride before it in the band (the first ones as they are, modulo 2^32);
    then the four band offsets, one Float4 per row. The curves are smooth, so the
    differences are small and compress far better than the floats (a set decodes several
    times faster than from a zlib stream of its floats), and the decode writes the tables
    where the engine reads them. */
constexpr int packedDifferenceStride = 4;

/** Decodes a set in the resource format into destination (shaperTableSetBytes bytes): the
    band-major tables as stored, without the start ramps, then the 16 offset floats. False,
    with destination undefined, unless the data is exactly one frame holding exactly one set. */
bool unpackShaperTableSet (const void* packed, std::size_t size, float* destination) noexcept;

/** The set from data in the resource format; null when it is not one or out of memory. */
SharedShaperTables loadPackedShaperTableSet (const void* packed, std::size_t size) noexcept;

/** Embedded set index (0-18), shared with every other holder of it; null when missing or bad. */
SharedShaperTables sharedEmbeddedShaperTableSet (int index);

/** The set held under key (0-18: the embedded sets; AmpBandLayout::numTableSets: the linear
    tables) while anyone holds it or it is among the recent sets; otherwise make (key), which
    is then held (unless null). */
SharedShaperTables findOrMakeSharedShaperTables (int key, SharedShaperTables (*make) (int));

/** Linear tables in every band (entry i = i / 65536), the engine's tables before any load;
    shared likewise. Null when out of memory. */
SharedShaperTables sharedLinearShaperTables();

} // namespace quelm
