#include "HeapCallCounter.h"

#include <cstddef>

namespace
{
    thread_local bool counting = false;
    thread_local long heapCalls = 0;

    void noteHeapCall() noexcept
    {
        if (counting)
            ++heapCalls;
    }
}

namespace quelm::test
{

void startCountingHeapCalls() noexcept
{
    heapCalls = 0;
    counting = true;
}

long stopCountingHeapCalls() noexcept
{
    counting = false;
    return heapCalls;
}

} // namespace quelm::test

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// A sanitizer owns the heap and reports every allocation and free to hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onAllocate) (const volatile void*, std::size_t),
                                                          void (*onFree) (const volatile void*));

namespace
{
    void onAllocate (const volatile void*, std::size_t) { noteHeapCall(); }
    void onFree (const volatile void*) { noteHeapCall(); }

    [[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocate, onFree);
}

#else

// The C library's allocator stays behind these: they count and pass each call on. The
// standard operator new allocates through malloc, so it is counted too.
extern "C"
{
    void* __libc_malloc (std::size_t) noexcept;
    void* __libc_calloc (std::size_t, std::size_t) noexcept;
    void* __libc_realloc (void*, std::size_t) noexcept;
    void* __libc_memalign (std::size_t, std::size_t) noexcept;
    void __libc_free (void*) noexcept;

    void* malloc (std::size_t size) noexcept
    {
        noteHeapCall();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteHeapCall();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, std::size_t size) noexcept
    {
        noteHeapCall();
        return __libc_realloc (block, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        noteHeapCall();
        return __libc_memalign (alignment, size);
    }

    void free (void* block) noexcept
    {
        if (block != nullptr)
            noteHeapCall();
        __libc_free (block);
    }
}

#endif
