// Reading the embedded model records in tests.
#pragma once

#include "RecordReaders.h"
#include "embedded/ResourceLookup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quelm::testing
{

/** Word w (4 bytes) of a record as a float. */
inline float wordOf (const ResourceData& r, int w) { return readFloatLE (r.data + 4 * w); }

/** A value rounded to n significant digits, as text: equal texts mean equal roundings. */
inline std::string significant (double value, int digits)
{
    char text[64];
    std::snprintf (text, sizeof text, "%.*e", digits - 1, value);
    return text;
}

inline std::string fixed (double value, int decimals)
{
    char text[64];
    std::snprintf (text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace quelm::testing
