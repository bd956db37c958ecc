// Turns the factory preset table into 188-byte preset resources:
//   quelm_make_presets <table> <output folder>
// Every factory preset must have its row, in the order of the factory preset
// tables (category, display name and resource at the same position); every
// value must lie in its range.

#include "ByteWriter.h"
#include "PresetTable.h"

#include <cstdio>
#include <stdexcept>
#include <string>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: quelm_make_presets <table> <output folder>\n");
        return 2;
    }

    try
    {
        using namespace quelm::presets;

        const std::string path = argv[1];
        const auto rows = readPresetTable (path);
        checkPresetTableComplete (rows, path);

        for (const PresetRow& row : rows)
        {
            const auto bytes = presetBytes (row);
            if (bytes.size() != presetBytesSize)
                throw std::logic_error ("a preset must be 188 bytes");
            quelm::generators::writeFile (std::string (argv[2]) + "/" + row.resource + ".amp", bytes);
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "quelm_make_presets: %s\n", e.what());
        return 1;
    }

    return 0;
}
