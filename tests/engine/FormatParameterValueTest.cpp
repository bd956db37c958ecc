/*
 * Checks formatParameterValue against specs built in place: a continuous spec over -1000..1000 in
 * a chosen unit, an on/off switch with two names, and a choice without names. The cases show that
 * the number of digits depends on the unit and the size of the value: "%" scales by 100 with no
 * decimals; dB uses two decimals (3.50) but one at -12.25; Hz uses one decimal below 100 and none
 * above; ms is whole. Out-of-range, huge, NaN and infinite values must still produce a text.
 */
#include "engine/params/FormatParameterValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quelm
{
namespace
{

// Indexed by the switch value: 0 gives the first name and 1 the second.
const char* const onOffNames[] = { "Enabled", "Disabled" };

ParameterSpec continuousSpec (const char* unit)
{
    return { 0, ParameterSpec::continuous, floatToStored (-1000.0f), floatToStored (1000.0f), floatToStored (0.0f),
             0, "Test", unit, "", nullptr };
}

struct TextCase
{
    ParameterSpec spec;
    float value;
    const char* text;
};

class FormatParameterValueCases : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (FormatParameterValueCases, PrintsTheValueInItsUnit)
{
    const auto& c = GetParam();
    EXPECT_EQ (formatParameterValue (c.spec, c.value), c.text);
}

const ParameterSpec onOff { 1, ParameterSpec::onOff, 0, 1, 0, 0, "Switch", "", "", onOffNames };
// A choice from 0 to 4 with no names, so its value is printed as a number; 2.5 prints as "3".
const ParameterSpec unnamedChoice { 2, ParameterSpec::choice, 0, 4, 2, 0, "Type", "", "", nullptr };

INSTANTIATE_TEST_SUITE_P (
    Texts, FormatParameterValueCases,
    ::testing::Values (TextCase { continuousSpec ("%"), 0.5f, "50%" }, TextCase { continuousSpec ("dB"), 3.5f, "3.50 dB" },
                       TextCase { continuousSpec ("Hz"), 12000.0f, "12000 Hz" },
                       TextCase { continuousSpec ("ms"), 19.98f, "20 ms" }, TextCase { onOff, 1.0f, "Disabled" },
                       TextCase { onOff, 0.4f, "Enabled" }, TextCase { continuousSpec ("dB"), -0.004f, "-0.00 dB" },
                       TextCase { continuousSpec ("Hz"), 99.96f, "100.0 Hz" },
                       TextCase { continuousSpec ("Hz"), 100.5f, "101 Hz" },
                       TextCase { continuousSpec ("dB"), -12.25f, "-12.2 dB" },
                       TextCase { continuousSpec (""), 0.6f, "0.60 " }, TextCase { unnamedChoice, 2.5f, "3" }));

TEST (FormatParameterValue, OutsideValuesGiveATextAndNoFault)
{
    EXPECT_EQ (formatParameterValue (onOff, 7.0f), "Disabled");
    EXPECT_EQ (formatParameterValue (onOff, -3.0f), "Enabled");
    // 3e12 Hz prints as the largest int, so the integer conversion saturates.
    EXPECT_EQ (formatParameterValue (continuousSpec ("Hz"), 3e12f), "2147483647 Hz");
    EXPECT_FALSE (formatParameterValue (continuousSpec ("ms"), NAN).empty());
    EXPECT_FALSE (formatParameterValue (continuousSpec ("%"), INFINITY).empty());
}

} // namespace
} // namespace quelm
