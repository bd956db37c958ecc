// Four-lane LFO reading one sine cycle (mapped to 0..1) with linear interpolation.
#pragma once

#include "Float4.h"

namespace quelm
{

struct SineTableLfo
{
    const Float4* table = nullptr;   // size entries, 16-byte aligned, shared (see init)
    Float4 phase;              // read position per lane, in [0, size)
    Float4 increment;          // entries per sample: frequency × size ÷ sample rate
    Float4 size;

    SineTableLfo() = default;
    SineTableLfo (const SineTableLfo&) = delete;
    SineTableLfo& operator= (const SineTableLfo&) = delete;

    /** Points the LFO at the sine table of numEntries entries and starts phase and increment
        at 0. The tables never change once made, so every LFO of a length shares one, made
        by the first init of that length and kept for the life of the program; table is null
        when it could not be made. Call at construction of the owner, not on the audio thread. */
    SineTableLfo& init (unsigned int numEntries);

    /** The value at phase, then the phase advances. */
    Float4 tick() noexcept
    {
        const Float4 value = readAt (phase);
        advance();
        return value;
    }

    /** The value at phase + offset × size (offset in cycles, 0 <= offset < 1); the phase
        advances exactly as in tick(), the offset does not accumulate. */
    Float4 tickWithPhaseOffset (Float4 offset) noexcept
    {
        const Float4 p = Float4::wrapAbove (offset * size + phase, size);
        const Float4 value = readAt (p);
        advance();
        return value;
    }

private:
    Float4 readAt (Float4 p) const noexcept
    {
        Float4 i = Float4::truncate (p);
        Float4::assignIfLessOrEqual (i, i, Float4(), Float4());
        const Float4 frac = p - i;
        const Float4 n = Float4::wrapAbove (i + Float4 (1.0f), size);
        const Float4 a = Float4::gatherPerLane (table, i);
        const Float4 b = Float4::gatherPerLane (table, n);
        return (Float4 (1.0f) - frac) * a + frac * b;
    }

    void advance() noexcept { phase = Float4::wrapAbove (phase + increment, size); }
};

} // namespace quelm
