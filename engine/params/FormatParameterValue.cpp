/*
 * Turns a value in a row's own units into its display text. Switch and choice rows show their
 * value name or whole number, "ms" rows show whole milliseconds, and "%" rows show the value times
 * 100. Every other row shows a number with fewer decimal places as it grows, followed by its unit.
 */
#include "FormatParameterValue.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace quelm
{

namespace
{
    /** Nearest integer, halves away from zero, held inside the int range. */
    int roundToInt (float v) noexcept
    {
        // Rounding in double and clamping before the cast keeps large floats out of an
        // out-of-range conversion, e.g. 3e10 gives 2147483647.
        const double r = std::round ((double) v);
        if (r >= 2147483647.0)
            return 2147483647;
        if (r <= -2147483648.0)
            return -2147483647 - 1;
        return (int) r;
    }

    std::string printInt (const char* format, int n, const char* suffix)
    {
        char text[32];
        std::snprintf (text, sizeof text, format, n);
        return std::string (text) + suffix;
    }

    bool unitIs (const ParameterSpec& spec, const char* unit) noexcept
    {
        return spec.unit != nullptr && std::strcmp (spec.unit, unit) == 0;
    }
}

std::string formatParameterValue (const ParameterSpec& spec, float value)
{
    const bool finite = std::isfinite (value);

    if (spec.kind == ParameterSpec::choice || spec.kind == ParameterSpec::onOff)
    {
        const int n = finite ? roundToInt (value) : 0;

        if (spec.valueNames != nullptr)
        {
            // One name per integer from minimum to maximum; an outside value reads as the nearest end.
            const int count = spec.maximum - spec.minimum + 1;
            // E.g. Pre EQ Type (0..4) at 6.4 rounds to 6 and clamps to entry 4, the last name. A
            // null name or an empty range falls back to the number.
            int entry = n - spec.minimum;
            entry = entry < 0 ? 0 : (entry >= count ? count - 1 : entry);
            if (count > 0 && spec.valueNames[entry] != nullptr)
                return spec.valueNames[entry];
        }

        return printInt ("%d", n, "");
    }

    if (finite && unitIs (spec, "ms"))
        return printInt ("%d", roundToInt (value), " ms");

    // Scaled by 100, so 0.5 shows "50%".
    if (finite && unitIs (spec, "%"))
        return printInt ("%d", roundToInt (value * 100.0f), "%");

    const char* unit = spec.unit != nullptr ? spec.unit : "";
    const float magnitude = std::fabs (value);
    char text[64];

    // Places fall with size: 2.871815 dB shows "2.87 dB", -17.512512 dB shows "-17.5 dB",
    // 13825.726 Hz shows "13826 Hz". NaN and infinity take the two-place form, and a missing unit
    // still leaves the space.
    if (magnitude < 10.0f || ! finite)
        std::snprintf (text, sizeof text, "%.2f", (double) value);
    else if (magnitude < 100.0f)
        std::snprintf (text, sizeof text, "%.1f", (double) value);
    else
        std::snprintf (text, sizeof text, "%i", roundToInt (value));

    return std::string (text) + " " + unit;
}

} // namespace quelm
