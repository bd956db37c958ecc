// Build-time generator: the 108-byte ambience-character records.
// Usage: make_ambience <ambience.txt> <output directory>
//
// Values are written in their own units and stored normalised through the same
// parameter table the ambience loader reads them with.

#include "ByteWriter.h"
#include "RecordFiles.h"
#include "TextTable.h"

#include "engine/models/ReverbParameterSpecs.h"

#include <cmath>
#include <exception>
#include <iostream>

namespace quelm::generators
{
namespace
{
    // One float per reverb parameter plus a trailing unread word, four bytes each, so the size
    // check below passes only with 26 parameters.
    constexpr size_t ambienceRecordBytes = 108;

    float equaliserType (const TextTable& table, const TextRow& row, size_t column)
    {
        // A type is stored as its index in this list as a float, e.g. "peak" becomes 2.0.
        static const char* const names[] = { "highpass", "lowshelf", "peak", "highshelf", "lowpass" };
        const auto& cell = cellAt (table, row, column);

        for (int type = 0; type < 5; ++type)
            if (cell == names[type])
                return (float) type;

        table.fail (row, "unknown equaliser type " + cell);
    }

    std::vector<uint8_t> buildRecord (const TextTable& table, const TextRow& row)
    {
        // Rows the reverb does not read keep their table defaults; both equalisers are on.
        float values[numReverbParameters];
        // Defaults are turned from their stored form into float units so every slot, read or not,
        // goes through the same normalise step below.
        for (int r = 0; r < numReverbParameters; ++r)
            values[r] = ParameterSpec::storedToFloat (reverbParameterSpecs[r], reverbParameterSpecs[r].defaultValue);

        values[reverbPreEqBypass] = 0.0f;
        values[reverbPostEqBypass] = 0.0f;

        // Cell 0 is the resource name; columns 1 to 15 are guaranteed by requireColumns (16) in
        // run.
        values[reverbPreDelay] = floatAt (table, row, 1);
        values[reverbPreEqType] = equaliserType (table, row, 2);
        values[reverbPreEqFrequency] = floatAt (table, row, 3);
        values[reverbPreEqQ] = floatAt (table, row, 4);
        values[reverbPreEqGain] = floatAt (table, row, 5);
        values[reverbPostEqType] = equaliserType (table, row, 6);
        values[reverbPostEqFrequency] = floatAt (table, row, 7);
        values[reverbPostEqQ] = floatAt (table, row, 8);
        values[reverbPostEqGain] = floatAt (table, row, 9);
        values[reverbDamping] = floatAt (table, row, 10);
        values[reverbDiffusion] = floatAt (table, row, 11);
        values[reverbSpread] = floatAt (table, row, 12);
        values[reverbModRate] = floatAt (table, row, 13);
        values[reverbModDepth] = floatAt (table, row, 14);
        values[reverbEarlyLateMix] = floatAt (table, row, 15);

        ByteWriter out;
        for (int r = 0; r < numReverbParameters; ++r)
        {
            // normalise maps each value into 0 .. 1 by its spec; the negated test also catches
            // NaN, and the message names the offending parameter.
            const float word = ParameterSpec::normalise (reverbParameterSpecs[r], values[r]);
            if (! (word >= 0.0f && word <= 1.0f))
                table.fail (row, std::string (reverbParameterSpecs[r].name) + " is outside its range");
            out.putFloat (word);
        }

        out.putFloat (0.0f);   // the last word is never read

        // A size mismatch here means the parameter list and record layout disagree, not bad input,
        // hence logic_error.
        if (out.bytes.size() != ambienceRecordBytes)
            throw std::logic_error ("ambience record has the wrong size");

        return out.bytes;
    }

    void run (const std::string& sourcePath, const std::string& outputDirectory)
    {
        const auto table = TextTable::load (sourcePath);
        // Column counts are checked for every row before any file is written, but a range error in
        // a later row still stops after earlier records were written.
        table.requireColumns (16);

        // Each record is written to the row's first cell with its last '_' turned into '.', e.g.
        // "Name_ext" to "Name.ext"; a repeated name fails as "duplicate character".
        writeRecordPerRow (table, outputDirectory, "character",
                           [&table] (const TextRow& row) { return buildRecord (table, row); });
    }
}
} // namespace quelm::generators

int main (int argc, char** argv)
{
    // Exit codes: 2 for a wrong argument count, 1 for any thrown error, 0 on success.
    if (argc != 3)
    {
        std::cerr << "usage: make_ambience <ambience.txt> <output directory>\n";
        return 2;
    }

    try
    {
        // Table errors reach the catch below already carrying the source path and line number.
        quelm::generators::run (argv[1], argv[2]);
    }
    catch (const std::exception& e)
    {
        std::cerr << "make_ambience: " << e.what() << "\n";
        return 1;
    }

    return 0;
}
