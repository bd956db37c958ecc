#include "AlignedMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

namespace
{
    constexpr std::size_t pageBytes = 4096;
    std::atomic<std::size_t> zeroedPageBytes { 0 };

    std::size_t wholePages (std::size_t bytes) noexcept { return (bytes + pageBytes - 1) & ~(pageBytes - 1); }

    // AddressSanitizer watches heap blocks only: under it every block comes from the heap.
   #if defined (__SANITIZE_ADDRESS__)
    constexpr bool checkedHeap = true;
   #elif defined (__has_feature)
    constexpr bool checkedHeap = __has_feature (address_sanitizer);
   #else
    constexpr bool checkedHeap = false;
   #endif

    // calloc's blocks are aligned for any plain type, Float4 included.
    constexpr std::size_t heapAlignment = alignof (std::max_align_t);
    static_assert (heapAlignment >= alignof (Float4), "calloc's blocks hold Float4");

    bool isMapped (std::size_t bytes, std::size_t alignment) noexcept
    {
        // The heap hands out memory used before and then clears all of a block, played or
        // not, and it clears memory fresh from the system too unless it has just grown for
        // the block: large blocks are pages of their own, which start zero and never were
        // used; so are blocks aligned beyond what calloc gives.
        return ! checkedHeap && (bytes >= zeroedPagesFrom || alignment > heapAlignment);
    }
}

void* allocZeroed (std::size_t bytes, std::size_t alignment) noexcept
{
    if (alignment > pageBytes || (alignment & (alignment - 1)) != 0 || bytes > SIZE_MAX - pageBytes)
        return nullptr;
    bytes = std::max<std::size_t> (bytes, 1);

    if (! isMapped (bytes, alignment))
    {
        if (alignment <= heapAlignment)
            return std::calloc (bytes, 1);

        void* p = alignedAlloc (bytes, alignment);
        if (p != nullptr)
            std::memset (p, 0, bytes);
        return p;
    }

    const std::size_t mapped = wholePages (bytes);
    void* p = mmap (nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    zeroedPageBytes.fetch_add (mapped, std::memory_order_relaxed);
    return p;
}

void releaseZeroed (void* p, std::size_t bytes, std::size_t alignment) noexcept
{
    if (p == nullptr)
        return;
    bytes = std::max<std::size_t> (bytes, 1);

    if (! isMapped (bytes, alignment))
    {
        std::free (p);
        return;
    }

    const std::size_t mapped = wholePages (bytes);
    munmap (p, mapped);
    zeroedPageBytes.fetch_sub (mapped, std::memory_order_relaxed);
}

std::size_t zeroedPageBytesInUse() noexcept
{
    return zeroedPageBytes.load (std::memory_order_relaxed);
}

void touchPages (void* p, std::size_t bytes) noexcept
{
    if (p == nullptr || bytes == 0)
        return;

    constexpr std::size_t page = 4096;
    auto* const bytesOf = static_cast<volatile unsigned char*> (p);
    for (std::size_t k = 0; k < bytes; k += page)
        bytesOf[k] = bytesOf[k];
    bytesOf[bytes - 1] = bytesOf[bytes - 1];
}

} // namespace quelm
