#include "AlignedMemory.h"

#include <algorithm>
#include <cstdlib>

namespace quelm
{

void* alignedAlloc (std::size_t bytes, std::size_t alignment) noexcept
{
    void* p = nullptr;
    if (posix_memalign (&p, std::max<std::size_t> (alignment, 16), bytes == 0 ? 16 : bytes) != 0)
        return nullptr;
    return p;
}

void alignedFree (void* p) noexcept
{
    std::free (p);
}

} // namespace quelm
