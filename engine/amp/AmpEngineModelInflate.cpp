// The one place the engine meets the framework: inflating a table set.
#include "ShaperTableSet.h"

#include <juce_core/juce_core.h>

#include <new>

namespace quelm
{

SharedShaperTables inflateShaperTableSet (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;

    try
    {
        ShaperTableSetBuilder builder;
        if (! builder.isValid())
            return nullptr;

        juce::MemoryInputStream source (data, size, false);
        juce::GZIPDecompressorInputStream stream (&source, false, juce::GZIPDecompressorInputStream::zlibFormat,
                                                  (juce::int64) shaperTableSetBytes);

        // Piece by piece into the tables; one byte more than a set holds is read to refuse
        // longer streams.
        unsigned char piece[16384];
        std::size_t total = 0;
        while (total <= shaperTableSetBytes)
        {
            const int got = stream.read (piece, (int) sizeof piece);
            if (got <= 0)
                break;
            builder.append (piece, (std::size_t) got);
            total += (std::size_t) got;
        }

        return builder.finish();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace quelm
