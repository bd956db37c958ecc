// 16-byte aligned buffers for frames and Float4 arrays.
#pragma once

#include "Float4.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace quelm
{

/** A block of the given size aligned to 16 bytes (or to a larger power of two, e.g. a
    64-byte cache line for eight-lane code); null when allocation fails. */
void* alignedAlloc (std::size_t bytes, std::size_t alignment = 16) noexcept;

/** Releases a block from alignedAlloc (null is allowed). */
void alignedFree (void* p) noexcept;

inline Float4* allocFloat4Array (std::size_t n) noexcept { return static_cast<Float4*> (alignedAlloc (16 * n)); }

/** Frees the block an owning pointer holds, when it holds one, and clears it. */
template <typename T>
void releaseAlignedBuffer (T** owner) noexcept
{
    if (*owner != nullptr)
    {
        alignedFree (*owner);
        *owner = nullptr;
    }
}

struct AlignedDeleter
{
    void operator() (void* p) const noexcept { alignedFree (p); }
};

/** Owning pointer to an aligned array of trivially copyable elements (Float4, float). */
template <typename T>
using AlignedArray = std::unique_ptr<T[], AlignedDeleter>;

/** A zero-filled aligned array of n elements, aligned to at least 16 bytes and to the
    element type's own alignment; null when allocation fails. */
template <typename T>
AlignedArray<T> makeAlignedArray (std::size_t n, std::size_t alignment = 16) noexcept
{
    static_assert (std::is_trivially_copyable<T>::value, "aligned arrays hold plain values");
    auto* p = static_cast<T*> (alignedAlloc (sizeof (T) * n, std::max (alignment, alignof (T))));
    if (p != nullptr)
        std::fill (p, p + n, T{});
    return AlignedArray<T> (p);
}

} // namespace quelm
