// Process-wide memory figures from the C library and the kernel.
#pragma once

#include <cstddef>

namespace quelm::footprint
{

struct MemoryUse
{
    std::size_t heapBytes = 0;       // allocated through malloc (arena and mapped blocks) and allocZeroed
    std::size_t residentBytes = 0;   // the process's resident set
};

MemoryUse currentMemoryUse();

/** Returns freed arena memory to the system, so that resident figures compare. */
void trimHeap();

} // namespace quelm::footprint
