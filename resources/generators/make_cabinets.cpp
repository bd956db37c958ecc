// Build-time generator: the 192-byte cabinet records.
// Usage: make_cabinets <cabinets.txt> <output directory>

#include "BandAnchors.h"
#include "ByteWriter.h"
#include "RecordFiles.h"
#include "TextTable.h"

#include <algorithm>
#include <exception>
#include <iostream>

namespace quelm::generators
{
namespace
{
    constexpr size_t cabinetRecordBytes = 192;

    // The delay stage's lines hold 20000 frames; 100 ms stays inside them up to 192 kHz.
    constexpr double maximumDelayMs = 100.0;

    // The delay stage adds this to every delay it is given.
    constexpr double stageMinimumDelayMs = 0.027;

    // Name, delay anchors, mix anchors, the resonances and filters, then the cone's breakup.
    constexpr size_t resonanceColumn = 1 + 2 * numAnchors;
    constexpr size_t breakupColumn = resonanceColumn + 16;
    constexpr size_t cabinetColumns = breakupColumn + 2;

    /** A speaker cone stops moving as one piece above its breakup frequency, and the
        parts of it cancel each other: every band whose middle lies above `breakupHz`
        sends `depth` of its own signal through a delay of half a period at its middle,
        so the two halves cancel there and the highs fall off far faster than the
        cabinet's low-pass alone makes them. Depth 0.5 cancels completely. */
    void applyBreakup (std::array<double, numBands>& delaysMs, std::array<double, numBands>& mixesPercent,
                       double breakupHz, double depth)
    {
        if (breakupHz <= 0.0)
            return;
        for (int band = 0; band < numBands; ++band)
        {
            const double centre = bandCentreHz (band);
            if (centre < breakupHz)
                continue;
            delaysMs[(size_t) band] = std::max (0.0, 1000.0 / (2.0 * centre) - stageMinimumDelayMs);
            mixesPercent[(size_t) band] = 100.0 * depth;
        }
    }

    std::array<double, numBands> bandsFrom (const TextTable& table, const TextRow& row, size_t firstColumn,
                                            double lo, double hi, Interpolation mode)
    {
        std::array<double, numAnchors> anchors {};
        for (size_t i = 0; i < numAnchors; ++i)
        {
            anchors[i] = doubleAt (table, row, firstColumn + i);
            if (anchors[i] < lo || anchors[i] > hi)
                table.fail (row, "value outside " + std::to_string (lo) + " .. " + std::to_string (hi));
        }
        return interpolateBands (anchors, mode);
    }

    float checked (const TextTable& table, const TextRow& row, size_t column, float lo, float hi)
    {
        const float value = floatAt (table, row, column);
        if (value < lo || value > hi)
            table.fail (row, cellAt (table, row, column) + " is outside " + std::to_string (lo) + " .. "
                                 + std::to_string (hi));
        return value;
    }

    std::vector<uint8_t> buildRecord (const TextTable& table, const TextRow& row)
    {
        auto delaysMs = bandsFrom (table, row, 1, 0.0, maximumDelayMs, Interpolation::geometric);
        auto mixesPercent = bandsFrom (table, row, 1 + numAnchors, 0.0, 100.0, Interpolation::linear);
        applyBreakup (delaysMs, mixesPercent, checked (table, row, breakupColumn, 0.0f, 20000.0f),
                      checked (table, row, breakupColumn + 1, 0.0f, 100.0f) / 100.0);
        ByteWriter out;

        // Unit j serves row j of the engine frame; lane L is band 4·L + j.
        for (int unit = 0; unit < 4; ++unit)
            for (int lane = 0; lane < 4; ++lane)
                out.putFloat ((float) (delaysMs[(size_t) (4 * lane + unit)] / 1000.0));

        for (int unit = 0; unit < 4; ++unit)
            for (int lane = 0; lane < 4; ++lane)
                out.putFloat ((float) (mixesPercent[(size_t) (4 * lane + unit)] / 100.0));

        // The resonator's line holds 64000 frames of two periods: 10 Hz is safe up to 192 kHz.
        for (size_t lane = 0; lane < 4; ++lane)
            out.putFloat (checked (table, row, resonanceColumn + lane, 10.0f, 20000.0f));
        for (size_t lane = 0; lane < 4; ++lane)
            out.putFloat (checked (table, row, resonanceColumn + 4 + lane, 0.0f, 0.95f));
        for (size_t lane = 0; lane < 4; ++lane)
            out.putFloat (checked (table, row, resonanceColumn + 8 + lane, 0.0f, 4.0f));

        out.putFloat (checked (table, row, resonanceColumn + 12, 20.0f, 20000.0f));   // low-pass Hz
        out.putFloat (checked (table, row, resonanceColumn + 13, 0.1f, 10.0f));       // low-pass Q
        out.putFloat (checked (table, row, resonanceColumn + 14, 20.0f, 20000.0f));   // high-pass Hz
        out.putFloat (checked (table, row, resonanceColumn + 15, 0.1f, 10.0f));       // high-pass Q

        if (out.bytes.size() != cabinetRecordBytes)
            throw std::logic_error ("cabinet record has the wrong size");

        return out.bytes;
    }

    void run (const std::string& sourcePath, const std::string& outputDirectory)
    {
        const auto table = TextTable::load (sourcePath);
        table.requireColumns (cabinetColumns);

        writeRecordPerRow (table, outputDirectory, "cabinet",
                           [&table] (const TextRow& row) { return buildRecord (table, row); });
    }
}
} // namespace quelm::generators

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: make_cabinets <cabinets.txt> <output directory>\n";
        return 2;
    }

    try
    {
        quelm::generators::run (argv[1], argv[2]);
    }
    catch (const std::exception& e)
    {
        std::cerr << "make_cabinets: " << e.what() << "\n";
        return 1;
    }

    return 0;
}
