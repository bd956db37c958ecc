/*
 * Builds the sine tables the LFO reads and hands every LFO of the same length the same table. Each
 * length is made once, under a lock, and kept in a static map. init points an LFO at its table and
 * zeroes its phase and increment.
 */
#include "SineTableLfo.h"

#include "AlignedMemory.h"

#include <cmath>
#include <map>
#include <mutex>

namespace quelm
{

namespace
{
    AlignedArray<Float4> makeSineTable (unsigned int numEntries) noexcept
    {
        AlignedArray<Float4> table (allocFloat4Array (numEntries));
        if (table != nullptr)
            for (unsigned int j = 0; j < numEntries; ++j)
            {
                // Entry j sits at j/numEntries of one cycle, so numEntries = 4 gives a
                // quarter-cycle step and values 0.5, 1, 0.5, 0.
                const float angle = (float) j / (float) numEntries * 6.2831855f;
                table[j] = Float4 (std::sin (angle) * 0.5f + 0.5f);
            }
        return table;
    }

    /** One table per length for the whole program (a plug-in uses two lengths). */
    const Float4* sharedSineTable (unsigned int numEntries)
    {
        static std::mutex mutex;
        static std::map<unsigned int, AlignedArray<Float4>> tables;

        const std::lock_guard<std::mutex> lock (mutex);
        auto& table = tables[numEntries];
        // A failed allocation leaves a null entry in the map, so the next call for that length
        // tries again.
        if (table == nullptr)
            table = makeSineTable (numEntries);
        return table.get();
    }
}

SineTableLfo& SineTableLfo::init (unsigned int numEntries)
{
    size = Float4 ((float) numEntries);
    table = sharedSineTable (numEntries);
    phase = Float4();
    increment = Float4();
    return *this;
}

} // namespace quelm
