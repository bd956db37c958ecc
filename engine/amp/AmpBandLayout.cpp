/*
 * Holds the amplifier's constant band data: the 15 band edges, each band's four tone weights and
 * low-pass cutoff, and the names and low-band gains of the 19 shaper table sets. The per-band
 * tables are regrouped into the Float4 rows the engine reads: rowOf gathers one field of four
 * bands spaced four apart, and EdgeVectors packs the edges three to a vector.
 */
#include "AmpBandLayout.h"

namespace quelm
{

namespace
{
    constexpr float ampBandEdges[15] = { 63.2444f, 222.978f, 489.2f, 861.911f, 1341.11f, 1926.8f, 2618.98f,
                                         3417.64f, 4322.8f, 5334.44f, 6452.58f, 7677.2f, 9008.31f, 10445.9f,
                                         11990.0f };

    // Per band b = 0..15: LOW, MID A, MID B, HIGH weights and the low-pass cutoff.
    struct BandRow
    {
        float low, midA, midB, high, cutoff;
    };

    constexpr BandRow bandTable[16] = {
        { 1.0f,  0.0f,  0.0f,  0.0f,  180.0f },
        { 0.7f,  0.0f,  0.0f,  0.0f,  544.0f },
        { 0.4f,  0.2f,  0.0f,  0.0f,  1200.0f },
        { 0.03f, 0.8f,  0.0f,  0.0f,  2000.0f },
        { 0.0f,  0.3f,  0.01f, 0.0f,  2300.0f },
        { 0.0f,  0.02f, 0.6f,  0.0f,  2700.0f },
        { 0.0f,  0.0f,  1.0f,  0.0f,  4000.8f },
        { 0.0f,  0.0f,  0.1f,  0.5f,  5000.98f },
        { 0.0f,  0.0f,  0.02f, 0.61f, 5600.64f },
        { 0.0f,  0.0f,  0.0f,  0.85f, 6200.8f },
        { 0.0f,  0.0f,  0.0f,  0.6f,  7000.44f },
        { 0.0f,  0.0f,  0.0f,  0.5f,  8000.58f },
        { 0.0f,  0.0f,  0.0f,  0.5f,  9000.2f },
        { 0.0f,  0.0f,  0.0f,  0.4f,  12000.31f },
        { 0.0f,  0.0f,  0.0f,  0.3f,  14000.9f },
        { 0.0f,  0.0f,  0.0f,  0.2f,  18000.0f },
    };

    /** Row s gathers bands s, 4 + s, 8 + s, 12 + s. */
    template <typename Field>
    Float4 rowOf (int s, Field field) noexcept
    {
        // Example: s = 1 with &BandRow::low reads bands 1, 5, 9, 13, giving (0.7, 0, 0, 0).
        return Float4 (bandTable[s].*field, bandTable[4 + s].*field, bandTable[8 + s].*field, bandTable[12 + s].*field);
    }

    struct EdgeVectors
    {
        Float4 v[5];

        EdgeVectors() noexcept
        {
            for (int i = 0; i < 5; ++i)
                v[i] = Float4 (ampBandEdges[3 * i], ampBandEdges[3 * i + 1], ampBandEdges[3 * i + 2], 0.0f);
        }
    };
}

const char* const shaperTableSetNames[AmpBandLayout::numTableSets] = {
    "tubeamp_vtc", "cassette_vtc", "tandberg_vtc", "fendertubeclean_vtc", "fendertubedist_vtc",
    "preamp_tube_lowdist_vtc", "preamp_tube_highdist_vtc", "mesa_clean_pad_vtc", "mesa_clean_boost_vtc",
    "mesa_lo_pad_vtc", "mesa_lo_boost_vtc", "mesa_high_pad_vtc", "mesa_high_boost_vtc", "peavey_clean_vtc",
    "peavey_crunch_vtc", "peavey_crunch_x_vtc", "peavey_overdrive_vtc", "svr_clean_vtc", "svr_overdrive_vtc"
};

// Indexed like shaperTableSetNames; installing set index makes entry index the engine's low gain.
const float shaperTableSetGains[AmpBandLayout::numTableSets] = {
    1.0f, 0.7f, 1.0f, 1.0f, 1.0f, 1.6f, 4.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f
};

const Float4* AmpBandLayout::edges() noexcept
{
    // A function-local static: built once on the first call, and the returned pointer stays valid
    // for the rest of the program.
    static const EdgeVectors e;
    return e.v;
}

void AmpBandLayout::fillToneWeights (Float4 (&weights)[4][numRows]) noexcept
{
    for (int s = 0; s < numRows; ++s)
    {
        // weights[t][s] is tone t's weight on the four bands of row s.
        weights[toneLow][s] = rowOf (s, &BandRow::low);
        weights[toneMidA][s] = rowOf (s, &BandRow::midA);
        weights[toneMidB][s] = rowOf (s, &BandRow::midB);
        weights[toneHigh][s] = rowOf (s, &BandRow::high);
    }
}

void AmpBandLayout::fillLowPassCutoffs (Float4 (&cutoffs)[numRows]) noexcept
{
    for (int s = 0; s < numRows; ++s)
        cutoffs[s] = rowOf (s, &BandRow::cutoff);
}

} // namespace quelm
