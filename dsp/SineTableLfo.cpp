#include "SineTableLfo.h"

#include "AlignedMemory.h"

#include <cmath>

namespace quelm
{

SineTableLfo::~SineTableLfo()
{
    alignedFree (table);
}

SineTableLfo& SineTableLfo::init (unsigned int numEntries)
{
    releaseAlignedBuffer (&table);
    size = Float4 ((float) numEntries);
    table = allocFloat4Array (numEntries);

    if (table != nullptr)
        for (unsigned int j = 0; j < numEntries; ++j)
        {
            const float angle = (float) j / (float) numEntries * 6.2831855f;
            table[j] = Float4 (std::sin (angle) * 0.5f + 0.5f);
        }

    phase = Float4();
    increment = Float4();
    return *this;
}

} // namespace quelm
