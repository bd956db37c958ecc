#include "AlignedMemory.h"

#include <cstdlib>

namespace quelm
{

void* alignedAlloc (std::size_t bytes) noexcept
{
    void* p = nullptr;
    if (posix_memalign (&p, 16, bytes == 0 ? 16 : bytes) != 0)
        return nullptr;
    return p;
}

void alignedFree (void* p) noexcept
{
    std::free (p);
}

} // namespace quelm
