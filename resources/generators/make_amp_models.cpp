// Build-time generator: the 272-byte amplifier-model records.
// Usage: make_amp_models <amp_models.txt> <amp_equalisers.txt> <amp_band_drive.txt> <amp_band_level.txt>
//                        <output directory>
//
// Equaliser values are written in Hz, Q and dB and stored normalised through the
// same parameter table the equaliser reads them with.

#include "BandAnchors.h"
#include "ByteWriter.h"
#include "RecordFiles.h"
#include "TextTable.h"

#include "dsp/EqParameterTable.h"

#include <exception>
#include <iostream>

namespace quelm::generators
{
namespace
{
    // With the equaliser's eight rows of four floats (128 bytes), 16 band pairs (128 bytes), three
    // gain and mix floats (12 bytes) and one int (4 bytes), a record comes to 272 bytes.
    constexpr size_t ampModelRecordBytes = 272;
    // Set indices run from 0 to 18, and buildRecord rejects any index outside that range.
    constexpr int numShaperSets = 19;

    // Plain values of the equaliser's 8 rows of four lanes.
    struct EqualiserValues
    {
        // Row use as filled by parseEqualiser: 0 is the peak bypass; 1 is the bypass for the two
        // shelves and the two filters; 2, 3 and 4 are peak Hz, Q and dB; 5 and 6 are Hz and Q for
        // the shelves and filters; row 7 holds the shelf gains in lanes 0 and 1, the output gain
        // in lane 2 and the spare word in lane 3.
        float plain[8][4];
    };

    // A value outside lo..hi is reported against the row through table.fail, with the cell text in
    // the message.
    float inRange (const TextTable& table, const TextRow& row, const std::string& text, float lo, float hi)
    {
        const float value = parseFloat (table, row, text);
        if (value < lo || value > hi)
            table.fail (row, text + " is outside " + std::to_string (lo) + " .. " + std::to_string (hi));
        return value;
    }

    /** A section cell: "off", or "Hz/Q/dB" (peaks, shelves) or "Hz/Q" (high-pass, low-pass).
        A section that is off keeps the table's defaults for its values. */
    void parseSection (const TextTable& table, const TextRow& row, size_t column,
                       int bypassRow, int lane, int frequencyRow, int qRow, int gainRow, int gainLane,
                       EqualiserValues& eq)
    {
        const auto& cell = cellAt (table, row, column);

        // An "off" section sets only its bypass word to 1; its other values keep the defaults
        // already filled in.
        if (cell == "off")
        {
            eq.plain[bypassRow][lane] = 1.0f;
            return;
        }

        const auto fields = splitFields (cell, '/');
        // A section with a gain row needs three fields, such as "800/0.7/-3"; one without needs
        // two, such as "80/0.7".
        const size_t expected = gainRow >= 0 ? 3 : 2;
        if (fields.size() != expected)
            table.fail (row, "section " + cell + " needs " + std::to_string (expected) + " values");

        eq.plain[bypassRow][lane] = 0.0f;
        eq.plain[frequencyRow][lane] = parseFloat (table, row, fields[0]);
        eq.plain[qRow][lane] = parseFloat (table, row, fields[1]);
        if (gainRow >= 0)
            eq.plain[gainRow][gainLane] = parseFloat (table, row, fields[2]);
    }

    EqualiserValues parseEqualiser (const TextTable& table, const TextRow& row)
    {
        const auto* specs = EqParameterTable::rows();
        EqualiserValues eq;

        // Defaults are filled in first, so a section that is off, and any word no section writes,
        // still hold a valid plain value.
        for (int r = 0; r < EqParameterTable::numRows; ++r)
            for (int lane = 0; lane < 4; ++lane)
                eq.plain[r][lane] = specs[r].defaultValue.lane (lane);

        for (int peak = 0; peak < 4; ++peak)
            parseSection (table, row, 1 + (size_t) peak, 0, peak, 2, 3, 4, peak, eq);

        parseSection (table, row, 5, 1, 0, 5, 6, 7, 0, eq);     // low shelf
        parseSection (table, row, 6, 1, 1, 5, 6, 7, 1, eq);     // high shelf
        // The filters pass −1 as the gain row, so they take only two fields and leave row 7 alone.
        parseSection (table, row, 7, 1, 2, 5, 6, -1, 0, eq);    // high-pass
        parseSection (table, row, 8, 1, 3, 5, 6, -1, 0, eq);    // low-pass

        // These are written after the sections; the sections' gains touch only lanes 0 and 1 of
        // row 7, so nothing here is overwritten.
        eq.plain[7][2] = floatAt (table, row, 9);    // output gain
        eq.plain[7][3] = floatAt (table, row, 10);   // the spare word
        return eq;
    }

    /** The 16 per-band dB values of a row (band 0 first), each within ±60 dB. */
    std::array<float, numBands> bandValues (const TextTable& table, const TextRow& row)
    {
        std::array<float, numBands> values {};
        for (size_t band = 0; band < numBands; ++band)
            values[band] = inRange (table, row, cellAt (table, row, 1 + band), -60.0f, 60.0f);
        return values;
    }

    struct ModelTables
    {
        TextTable models, equalisers, drive, level;
    };

    std::vector<uint8_t> buildRecord (const ModelTables& t, const TextRow& model)
    {
        const auto& name = model.cells[0];
        const auto& models = t.models;
        // Each model's equaliser, drive and level rows are looked up by the model's name, not by
        // row position.
        const auto& equaliser = t.equalisers.find (name);
        const auto eq = parseEqualiser (t.equalisers, equaliser);
        const auto* specs = EqParameterTable::rows();
        ByteWriter out;

        for (int r = 0; r < EqParameterTable::numRows; ++r)
        {
            const Float4 plain (eq.plain[r][0], eq.plain[r][1], eq.plain[r][2], eq.plain[r][3]);
            const Float4 normalised = VectorParameterSpec::normalise (specs[r], plain);
            for (int lane = 0; lane < 4; ++lane)
            {
                const float word = normalised.lane (lane);
                // The negated test also rejects NaN, which fails every comparison.
                if (! (word >= 0.0f && word <= 1.0f))
                    t.equalisers.fail (equaliser, std::string (specs[r].names[lane]) + " is outside its range");
                out.putFloat (word);
            }
        }

        const int setIndex = intAt (models, model, 1);
        if (setIndex < 0 || setIndex >= numShaperSets)
            models.fail (model, "table set outside 0 .. 18");

        // Only filterMix is range-checked here; the two gains are written as read.
        const float filterMix = inRange (models, model, cellAt (models, model, 2), 0.0f, 1.0f);
        const float preGainDb = floatAt (models, model, 3);
        const float postGainDb = floatAt (models, model, 4);
        const auto bandPreDb = bandValues (t.drive, t.drive.find (name));
        const auto bandPostDb = bandValues (t.level, t.level.find (name));

        // Group g holds rows g of the engine's layout: (pre, post) for bands g, 4 + g, 8 + g, 12 + g.
        for (int group = 0; group < 4; ++group)
            for (int lane = 0; lane < 4; ++lane)
            {
                // For example, group 1, lane 2 writes band 4·2 + 1 = 9.
                const auto band = (size_t) (4 * lane + group);
                out.putFloat (bandPreDb[band]);
                out.putFloat (bandPostDb[band]);
            }

        out.putFloat (filterMix);
        out.putFloat (preGainDb);
        out.putFloat (postGainDb);
        out.putInt32 (setIndex);

        // Guards the layout: a change to the equaliser rows or to the number of bands shows up
        // here, not as a misread record.
        if (out.bytes.size() != ampModelRecordBytes)
            throw std::logic_error ("amplifier record has the wrong size");

        return out.bytes;
    }

    void run (char** paths)
    {
        // paths[0..3] are the four tables in usage order, and paths[4] is the output directory.
        const ModelTables t { TextTable::load (paths[0]), TextTable::load (paths[1]),
                              TextTable::load (paths[2]), TextTable::load (paths[3]) };
        t.models.requireColumns (5);
        t.equalisers.requireColumns (11);
        t.drive.requireColumns (1 + numBands);
        t.level.requireColumns (1 + numBands);

        // The row counts must be equal, and buildRecord finds each model's row in the other three
        // tables by name.
        for (const auto* other : { &t.equalisers, &t.drive, &t.level })
            if (other->rows.size() != t.models.rows.size())
                throw std::runtime_error (other->path + " lists a different number of models");

        // Writes one record per model row; the lambda holds t by reference, which is valid for the
        // whole call.
        writeRecordPerRow (t.models, paths[4], "model", [&t] (const TextRow& model) { return buildRecord (t, model); });
    }
}
} // namespace quelm::generators

int main (int argc, char** argv)
{
    // Exit code 2 means wrong usage, 1 means a table or record fault, and 0 means success.
    if (argc != 6)
    {
        std::cerr << "usage: make_amp_models <amp_models.txt> <amp_equalisers.txt> <amp_band_drive.txt> "
                     "<amp_band_level.txt> <output directory>\n";
        return 2;
    }

    try
    {
        // Skips the program name, so paths[0] is the first table.
        quelm::generators::run (argv + 1);
    }
    catch (const std::exception& e)
    {
        std::cerr << "make_amp_models: " << e.what() << "\n";
        return 1;
    }

    return 0;
}
