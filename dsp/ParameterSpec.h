// Static parameter-table entry describing one parameter in its own units.
#pragma once

#include <cstdint>
#include <cstring>

namespace quelm
{

/** The 32-bit storage word of a float (its bit pattern). */
inline int32_t floatToStored (float x) noexcept
{
    int32_t word;
    std::memcpy (&word, &x, sizeof word);
    return word;
}

/** The 32-bit storage word of an integer (unchanged). */
constexpr int32_t intToStored (int32_t i) noexcept { return i; }

struct ParameterSpec
{
    enum Kind : int32_t { continuous = 0, choice = 1, onOff = 2 };

    int32_t index;
    int32_t kind;
    int32_t minimum;        // float bits when kind is continuous, an integer otherwise
    int32_t maximum;
    int32_t defaultValue;
    int32_t reserved;       // always 0
    const char* name;
    const char* unit;
    const char* description;
    const char* const* valueNames;   // one per integer value, null for continuous rows

    /** A continuous row: float bounds and default, no value names. */
    static ParameterSpec continuousRow (int32_t index, float minimum, float maximum, float defaultValue,
                                        const char* name, const char* unit, const char* description) noexcept
    {
        return { index, continuous, floatToStored (minimum), floatToStored (maximum),
                 floatToStored (defaultValue), 0, name, unit, description, nullptr };
    }

    /** A stored field as float: the float itself for continuous rows, the integer converted otherwise. */
    static float storedToFloat (const ParameterSpec& spec, int32_t field) noexcept
    {
        if (spec.kind == continuous)
        {
            float f;
            std::memcpy (&f, &field, sizeof f);
            return f;
        }
        return (float) field;
    }

    static float denormalise (const ParameterSpec& spec, float x) noexcept
    {
        const float lo = storedToFloat (spec, spec.minimum);
        const float hi = storedToFloat (spec, spec.maximum);
        return (hi - lo) * x + lo;
    }

    static float normalise (const ParameterSpec& spec, float v) noexcept
    {
        const float lo = storedToFloat (spec, spec.minimum);
        const float hi = storedToFloat (spec, spec.maximum);
        return (v - lo) / (hi - lo);
    }
};

} // namespace quelm
