#include "HeapUsage.h"

#include "dsp/AlignedMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace quelm::footprint
{

MemoryUse currentMemoryUse()
{
    MemoryUse use;
    const struct mallinfo2 info = mallinfo2();
    // The large zeroed blocks are pages mapped apart from the allocator: counted as heap too.
    use.heapBytes = info.uordblks + info.hblkhd + zeroedPageBytesInUse();

    std::ifstream statm ("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    if (statm >> pages >> resident)
        use.residentBytes = resident * (std::size_t) sysconf (_SC_PAGESIZE);
    return use;
}

void trimHeap()
{
    malloc_trim (0);
}

} // namespace quelm::footprint
