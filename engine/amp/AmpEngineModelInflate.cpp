// The one place the engine meets the framework: inflating a table set.
#include "AmpEngine.h"

#include <juce_core/juce_core.h>

#include <new>

namespace quelm
{

bool AmpEngine::loadModelFromCompressed (int index, const void* data, std::size_t size)
{
    if (index < 0 || index >= numTableSets || data == nullptr || size == 0)
        return false;

    try
    {
        auto inflated = makeAlignedArray<unsigned char> (shaperTableSetBytes);
        if (inflated == nullptr)
            return false;

        juce::MemoryInputStream source (data, size, false);
        juce::GZIPDecompressorInputStream stream (&source, false, juce::GZIPDecompressorInputStream::zlibFormat,
                                                  (juce::int64) shaperTableSetBytes);

        const int wanted = (int) shaperTableSetBytes;
        if (stream.read (inflated.get(), wanted) != wanted)
            return false;

        // A longer stream is not a table set either.
        char extra;
        if (stream.read (&extra, 1) != 0)
            return false;

        return loadModelFromInflated (index, inflated.get(), shaperTableSetBytes);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

} // namespace quelm
