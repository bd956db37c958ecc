/*
 * Checks the equaliser's table of vector parameter specs and the scalar ParameterSpec conversions.
 * The expected table has eight rows of four lanes. The first test compares every row field by
 * field and checks that denormalising 0 and 1 lands exactly on each lane's bounds. The second test
 * traces specific normalise and denormalise results. The last test builds a continuous spec and a
 * choice spec by hand, showing that bounds are stored as float bits or as integers by kind and
 * read back through storedToFloat.
 */
#include "dsp/EqParameterTable.h"
#include "dsp/ParameterSpec.h"

#include <gtest/gtest.h>

#include <string>

using namespace quelm;

namespace
{
// Expected names, units and ranges for the four lanes of one VectorParameterSpec row.
struct Row
{
    const char* names[4];
    const char* units[4];
    float minimum[4], maximum[4], defaultValue[4];
};

// Sized by numRows, so more initialisers than rows will not compile. Row r covers parameter
// indices 4r to 4r + 3; "P1 F", for instance, is parameter 8.
const Row expectedRows[EqParameterTable::numRows] = {
    { { "F1 Bypass", "F2 Bypass", "F3 Bypass", "F4 Bypass" }, { "", "", "", "" }, { 0, 0, 0, 0 }, { 1, 1, 1, 1 }, { 0, 0, 0, 0 } },
    { { "F5 Bypass", "F6 Bypass", "F7 Bypass", "F8 Bypass" }, { "", "", "", "" }, { 0, 0, 0, 0 }, { 1, 1, 1, 1 }, { 0, 0, 1, 1 } },
    { { "P1 F", "P2 F", "P3 F", "P4 F" }, { "Hz", "Hz", "Hz", "Hz" },
      { 20, 20, 20, 20 }, { 20000, 20000, 20000, 20000 }, { 100, 250, 750, 2500 } },
    { { "P1 Q", "P2 Q", "P3 Q", "P4 Q" }, { "", "", "", "" },
      { 0.1f, 0.1f, 0.1f, 0.1f }, { 36, 36, 36, 36 }, { 0.6f, 0.3f, 0.3f, 0.2f } },
    { { "P1 Gain", "P2 Gain", "P3 Gain", "P4 Gain" }, { "dB", "dB", "dB", "dB" },
      { -24, -24, -24, -24 }, { 24, 24, 24, 24 }, { 0, 0, 0, 0 } },
    { { "LS Freq", "HS Freq", "HP Freq", "LP Freq" }, { "Hz", "Hz", "Hz", "Hz" },
      { 20, 20, 20, 20 }, { 20000, 20000, 20000, 20000 }, { 75, 7500, 20, 20000 } },
    { { "LS Q", "HS Q", "HP Q", "LP Q" }, { "", "", "", "" },
      { 0.1f, 0.1f, 0.1f, 0.1f }, { 36, 36, 36, 36 }, { 1, 1, 0.71f, 0.71f } },
    { { "LS Gain", "HS Gain", "Output Gain", "Unused 1" }, { "dB", "dB", "", "" },
      { -24, -24, -24, 0 }, { 24, 24, 24, 1 }, { 0, 0, 0, 0.2f } },
};
}

TEST (EqParameterTable, RowsHoldTheEqualiserParameters)
{
    const VectorParameterSpec* rows = EqParameterTable::rows();
    for (int row = 0; row < EqParameterTable::numRows; ++row)
    {
        const auto& spec = rows[row];
        const auto& want = expectedRows[row];
        // Rows are contiguous blocks of four parameter indices: row 2 starts at 8 and row 7 at 28.
        EXPECT_EQ (spec.firstIndex, 4 * row);
        EXPECT_EQ (spec.laneCount, 4);
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_EQ (std::string (spec.names[lane]), want.names[lane]) << row << "/" << lane;
            EXPECT_EQ (std::string (spec.units[lane]), want.units[lane]) << row << "/" << lane;
            // No parameter in the table carries a description.
            EXPECT_EQ (std::string (spec.descriptions[lane]), "") << row << "/" << lane;
            EXPECT_EQ (spec.minimum.lane (lane), want.minimum[lane]) << row << "/" << lane;
            EXPECT_EQ (spec.maximum.lane (lane), want.maximum[lane]) << row << "/" << lane;
            EXPECT_EQ (spec.defaultValue.lane (lane), want.defaultValue[lane]) << row << "/" << lane;
        }

        // Normalised 0 and 1 are the bounds of every lane.
        const Float4 lo = VectorParameterSpec::denormalise (spec, Float4 (0.0f));
        // Exact equality at both ends: a normalised 1 must give the maximum itself, not a value
        // rounded near it.
        const Float4 hi = VectorParameterSpec::denormalise (spec, Float4 (1.0f));
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_EQ (lo.lane (lane), want.minimum[lane]) << row << "/" << lane;
            EXPECT_EQ (hi.lane (lane), want.maximum[lane]) << row << "/" << lane;
        }
    }
}

TEST (EqParameterTable, NormalisedDefaults)
{
    const VectorParameterSpec* rows = EqParameterTable::rows();
    const Float4 peakFrequencies = VectorParameterSpec::normalise (rows[2], rows[2].defaultValue);
    // The frequency range is 20 to 20000, so its span is 19980, and the 100 Hz default of lane 0
    // normalises to 80 / 19980.
    EXPECT_EQ (peakFrequencies.lane (0), (100.0f - 20.0f) / 19980.0f);
    // The LP Freq default equals its maximum, so it normalises to exactly 1.
    EXPECT_EQ (VectorParameterSpec::normalise (rows[5], rows[5].defaultValue).lane (3), 1.0f);   // LP Freq
    // Unused 1 spans 0 to 1, so its normalised default equals the stored 0.2.
    EXPECT_EQ (VectorParameterSpec::normalise (rows[7], rows[7].defaultValue).lane (3), 0.2f);   // Unused 1
    // The gain row spans -24 to 24, so 12 dB maps to (12 + 24) / 48 = 0.75.
    EXPECT_EQ (VectorParameterSpec::normalise (rows[4], Float4 (12.0f)).lane (0), 0.75f);
    // Half of the Q range 0.1 to 36, written in the same order of operations so the float result
    // matches exactly.
    EXPECT_EQ (VectorParameterSpec::denormalise (rows[3], Float4 (0.5f)).lane (0), (36.0f - 0.1f) * 0.5f + 0.1f);
}

TEST (ParameterSpec, BoundsAreFloatBitsOrIntegersByKind)
{
    // A continuous spec stores its bounds and default through floatToStored. It passes nullptr for
    // the name list, which only the choice spec fills.
    const ParameterSpec continuous { 0, ParameterSpec::continuous, floatToStored (-24.0f), floatToStored (24.0f),
                                     floatToStored (6.0f), 0, "Gain", "dB", "", nullptr };
    EXPECT_EQ (ParameterSpec::storedToFloat (continuous, continuous.defaultValue), 6.0f);
    // A quarter of the way from -24 to 24 is -24 + 12 = -12; likewise 12 normalises to 0.75.
    EXPECT_EQ (ParameterSpec::denormalise (continuous, 0.25f), -12.0f);
    EXPECT_EQ (ParameterSpec::normalise (continuous, 12.0f), 0.75f);

    const char* const names[] = { "A", "B", "C", "D", "E" };
    // A choice spec stores integer bounds 0 to 4 through intToStored, with one name for each of
    // the five choices.
    const ParameterSpec choice { 1, ParameterSpec::choice, intToStored (0), intToStored (4), intToStored (2), 0,
                                 "Mode", "", "", names };
    EXPECT_EQ (ParameterSpec::storedToFloat (choice, choice.defaultValue), 2.0f);
    // Half of the range 0 to 4 is choice 2, and choice 3 normalises to 3 / 4 = 0.75.
    EXPECT_EQ (ParameterSpec::denormalise (choice, 0.5f), 2.0f);
    EXPECT_EQ (ParameterSpec::normalise (choice, 3.0f), 0.75f);
}
