// The amplifier's sixteen bands as four Float4 rows: lane L of row s is band 4L + s.
#pragma once

#include "dsp/Float4.h"

namespace quelm
{

struct AmpBandLayout
{
    static constexpr int numRows = 4;
    static constexpr int numBands = 16;
    static constexpr int numTableSets = 19;

    /** The 15 band edges (Hz) as five Float4 of three edges each (e0-e2, e3-e5, ..., e12-e14); lane 3 is 0. */
    static const Float4* edges() noexcept;

    /** toneWeights[t][s]: tone t (LOW, MID A, MID B, HIGH) on row s. */
    static void fillToneWeights (Float4 (&weights)[4][numRows]) noexcept;

    /** The low-pass cutoff (Hz) of every band, per row. */
    static void fillLowPassCutoffs (Float4 (&cutoffs)[numRows]) noexcept;
};

enum ToneRow
{
    toneLow = 0,
    toneMidA = 1,
    toneMidB = 2,
    toneHigh = 3
};

/** Resource names of the 19 shaper-table sets, by table-set index. */
extern const char* const shaperTableSetNames[AmpBandLayout::numTableSets];

/** The low-band gain each table set brings (bands 0 and 1). */
extern const float shaperTableSetGains[AmpBandLayout::numTableSets];

} // namespace quelm
