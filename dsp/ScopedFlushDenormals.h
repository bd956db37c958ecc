// Flush-to-zero and denormals-are-zero for the lifetime of the object.
#pragma once

#include <xmmintrin.h>

namespace quelm
{

/** Decaying feedback loops would otherwise crawl through denormal values, which are slow
    and never reach zero; flushed, a silent tail ends in exact zeros. */
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept : saved (_mm_getcsr())
    {
        _mm_setcsr (saved | flushToZero | denormalsAreZero);
    }

    ~ScopedFlushDenormals() { _mm_setcsr (saved); }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
    static constexpr unsigned int flushToZero = 0x8000;
    static constexpr unsigned int denormalsAreZero = 0x0040;
    unsigned int saved;
};

} // namespace quelm
