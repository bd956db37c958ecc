// 16-byte aligned buffers for frames and Float4 arrays, and zeroed blocks that leave memory
// fresh from the system untouched until it is used.
#pragma once

#include "Float4.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

/** A zeroed block of the given size, aligned to 16 bytes or to a larger power of two up to
    4096; release it with releaseZeroed, the same size and alignment. Memory fresh from the
    system is zero already and is not touched here, so that its pages cost nothing until
    they are first used: a block of zeroedPagesFrom bytes or more (or aligned beyond what
    the heap gives) is pages of its own, which never held anything; a smaller one comes
    from the heap, which clears what it hands out again. Null when allocation fails. */
void* allocZeroed (std::size_t bytes, std::size_t alignment = 16) noexcept;

/** Releases a block from allocZeroed (null is allowed). */
void releaseZeroed (void* p, std::size_t bytes, std::size_t alignment = 16) noexcept;

/** Zeroed blocks of this size or more are pages mapped for them alone. */
constexpr std::size_t zeroedPagesFrom = 16384;

/** Bytes held now in such pages, which the heap's own counts miss. */
std::size_t zeroedPageBytesInUse() noexcept;

/** Brings a block's pages into memory as they are (each read and written back), off the
    audio thread: its first use there then costs no page fault. */
void touchPages (void* p, std::size_t bytes) noexcept;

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
    std::size_t zeroedBytes = 0;   // size and alignment of a block from allocZeroed; 0: from alignedAlloc
    std::size_t zeroedAlignment = 16;

    void operator() (void* p) const noexcept
    {
        if (zeroedBytes != 0)
            releaseZeroed (p, zeroedBytes, zeroedAlignment);
        else
            alignedFree (p);
    }
};

/** Owning pointer to an aligned array of trivially copyable elements (Float4, float). */
template <typename T>
using AlignedArray = std::unique_ptr<T[], AlignedDeleter>;

/** A zero-filled aligned array of n elements (all bytes zero, as T{} is for the plain types
    it holds), aligned to at least 16 bytes and to the element type's own alignment; null
    when allocation fails. A large array is left untouched until used (allocZeroed). */
template <typename T>
AlignedArray<T> makeAlignedArray (std::size_t n, std::size_t alignment = 16) noexcept
{
    static_assert (std::is_trivially_copyable<T>::value, "aligned arrays hold plain values");
    if (n > SIZE_MAX / sizeof (T))
        return nullptr;
    const std::size_t bytes = std::max<std::size_t> (sizeof (T) * n, 1);
    alignment = std::max (alignment, alignof (T));
    return AlignedArray<T> (static_cast<T*> (allocZeroed (bytes, alignment)), AlignedDeleter { bytes, alignment });
}

} // namespace quelm
