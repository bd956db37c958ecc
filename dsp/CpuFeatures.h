// What the processor running us can do, for the code paths that need more than SSE2.
#pragma once

namespace quelm
{

/** True when this processor and its operating system run AVX2 code (never FMA: a fused
    multiply-add would change the bits, so no path uses it). */
inline bool processorHasAvx2() noexcept
{
#if defined (__GNUC__) && (defined (__x86_64__) || defined (__i386__))
    // Also false where the operating system does not keep the 256-bit registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
#else
    return false;
#endif
}

} // namespace quelm
