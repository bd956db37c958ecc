// A loaded shaper-table set: the engine's band-major shaping tables with the start ramps
// already applied, and the set's band offsets. A set never changes once made, so every
// engine that loads the same embedded set shares one copy (4 MiB) for as long as any
// of them holds it; the sets used last stay a while longer (recentShaperTableSets).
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

/** Receives the inflated bytes of a set in pieces and scatters them into band-major tables,
    so that a load never holds the whole inflated set or a second copy of the tables. */
class ShaperTableSetBuilder
{
public:
    /** Allocates the tables; isValid() is false when memory ran out. */
    ShaperTableSetBuilder();

    bool isValid() const noexcept { return set != nullptr && set->bandTables != nullptr; }

    /** The next size bytes of the inflated set (any split; at most shaperTableSetBytes in all). */
    void append (const unsigned char* bytes, std::size_t size) noexcept;

    /** After exactly shaperTableSetBytes bytes: applies the start ramps and hands the set over;
        null for any other count. */
    SharedShaperTables finish() noexcept;

private:
    std::unique_ptr<ShaperTableSet> set;
    std::size_t received = 0;
    unsigned char partial[16] {};   // an entry split between two pieces
};

/** The set from its inflated bytes (exactly shaperTableSetBytes); null otherwise or out of memory. */
SharedShaperTables makeShaperTableSet (const unsigned char* inflated, std::size_t size) noexcept;

/** The set from a zlib stream that inflates to exactly shaperTableSetBytes; null otherwise. */
SharedShaperTables inflateShaperTableSet (const void* compressed, std::size_t size);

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
