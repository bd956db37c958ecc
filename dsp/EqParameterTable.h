// The amplifier equaliser's 32 parameters, described as 8 rows of four lanes.
#pragma once

#include "Float4.h"

#include <cstdint>

namespace quelm
{

/** One row of four parameters handled together as a Float4. */
struct VectorParameterSpec
{
    int32_t firstIndex;        // parameter index of lane 0
    int32_t laneCount;         // 4 in every row
    Float4 minimum;
    Float4 maximum;
    Float4 defaultValue;       // in the lanes' units
    const char* names[4];
    const char* units[4];
    const char* descriptions[4];

    /** (maximum - minimum) × x + minimum per lane. */
    static Float4 denormalise (const VectorParameterSpec& spec, Float4 x) noexcept
    {
        return (spec.maximum - spec.minimum) * x + spec.minimum;
    }

    /** (v - minimum) ÷ (maximum - minimum) per lane. */
    static Float4 normalise (const VectorParameterSpec& spec, Float4 v) noexcept
    {
        return (v - spec.minimum) / (spec.maximum - spec.minimum);
    }
};

/** Rows: bypass F1-F4, bypass F5-F8, peak frequencies, peak Qs, peak gains,
    shelf/pass frequencies, shelf/pass Qs, shelf gains with the output gain.
    Parameter index i is lane i % 4 of row i / 4. */
struct EqParameterTable
{
    static constexpr int numRows = 8;
    static constexpr int numParameters = 32;

    /** The module-wide read-only table, built before any plug-in instance exists. */
    static const VectorParameterSpec* rows() noexcept;
};

} // namespace quelm
