/*
 * Builds the equaliser's parameter descriptions once into a function-local static table and hands
 * out its eight rows as one read-only array. Each row's firstIndex is four above the previous one,
 * so row r covers parameters 4r .. 4r + 3 in lane order. The reference at the end of the anonymous
 * namespace builds the table during static initialisation instead of on the first call to rows().
 */
#include "EqParameterTable.h"

namespace quelm
{

namespace
{
    struct EqTable
    {
        VectorParameterSpec rows[EqParameterTable::numRows];

        EqTable() noexcept
        {
            const Float4 hzMin (20.0f), hzMax (20000.0f);
            const Float4 qMin (0.1f), qMax (36.0f);
            const Float4 dbMin (-24.0f), dbMax (24.0f);
            const Float4 off (0.0f), on (1.0f);
            const char* const none = "";

            rows[0] = { 0, 4, off, on, Float4 (0, 0, 0, 0),
                        { "F1 Bypass", "F2 Bypass", "F3 Bypass", "F4 Bypass" },
                        { none, none, none, none }, { none, none, none, none } };
            // Defaults are in lane units: F5 and F6 bypass start at 0, while F7 and F8 start at 1,
            // the top of their 0..1 range.
            rows[1] = { 4, 4, off, on, Float4 (0, 0, 1, 1),
                        { "F5 Bypass", "F6 Bypass", "F7 Bypass", "F8 Bypass" },
                        { none, none, none, none }, { none, none, none, none } };
            rows[2] = { 8, 4, hzMin, hzMax, Float4 (100, 250, 750, 2500),
                        { "P1 F", "P2 F", "P3 F", "P4 F" },
                        { "Hz", "Hz", "Hz", "Hz" }, { none, none, none, none } };
            rows[3] = { 12, 4, qMin, qMax, Float4 (0.6f, 0.3f, 0.3f, 0.2f),
                        { "P1 Q", "P2 Q", "P3 Q", "P4 Q" },
                        { none, none, none, none }, { none, none, none, none } };
            rows[4] = { 16, 4, dbMin, dbMax, Float4 (0, 0, 0, 0),
                        { "P1 Gain", "P2 Gain", "P3 Gain", "P4 Gain" },
                        { "dB", "dB", "dB", "dB" }, { none, none, none, none } };
            // The high-pass and low-pass defaults sit at the ends of the range, so normalise gives
            // 0 and 1 for them, e.g. (20 − 20) ÷ 19980 = 0.
            rows[5] = { 20, 4, hzMin, hzMax, Float4 (75, 7500, 20, 20000),
                        { "LS Freq", "HS Freq", "HP Freq", "LP Freq" },
                        { "Hz", "Hz", "Hz", "Hz" }, { none, none, none, none } };
            rows[6] = { 24, 4, qMin, qMax, Float4 (1, 1, 0.71f, 0.71f),
                        { "LS Q", "HS Q", "HP Q", "LP Q" },
                        { none, none, none, none }, { none, none, none, none } };
            // Output Gain is handled in dB although its unit text is empty; lane 3 has no effect.
            rows[7] = { 28, 4, Float4 (-24, -24, -24, 0), Float4 (24, 24, 24, 1), Float4 (0, 0, 0, 0.2f),
                        { "LS Gain", "HS Gain", "Output Gain", "Unused 1" },
                        { "dB", "dB", none, none }, { none, none, none, none } };
        }
    };

    const EqTable& eqTable() noexcept
    {
        // Constructed once, on the first call; every later call returns the same object.
        static const EqTable table;
        return table;
    }

    // Initialising this reference calls eqTable() at load; nothing reads it, hence maybe_unused.
    [[maybe_unused]] const EqTable& builtAtLoad = eqTable();
}

const VectorParameterSpec* EqParameterTable::rows() noexcept
{
    return eqTable().rows;
}

} // namespace quelm
