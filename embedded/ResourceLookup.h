#pragma once

#include <cstddef>

namespace quelm
{

// The bytes of one embedded resource. Resources are read-only, live as long
// as the program, and start on a 16-byte boundary.
struct ResourceData
{
    const unsigned char* data;
    std::size_t size;
};

// Looks up an embedded resource by name. A resource's name is its file name
// with the last '.' replaced by '_': cab_big.cbt is "cab_big_cbt",
// knob_huge2x.png is "knob_huge2x_png", GC_American_3.amp is
// "GC_American_3_amp". Returns {nullptr, 0} for a null or unknown name.
// Safe to call from any thread, the audio thread included (no allocation,
// no lock).
ResourceData findResource (const char* name) noexcept;

} // namespace quelm
