// Build-time generator: one compressed shaper-table set from its description.
// Usage: make_shaper_set <shaper_sets.txt> <set name> <output file>

#include "ByteWriter.h"
#include "ShaperSet.h"

#include <zlib.h>

#include <exception>
#include <iostream>

int main (int argc, char** argv)
{
    using namespace quelm::generators;

    if (argc != 4)
    {
        std::cerr << "usage: make_shaper_set <shaper_sets.txt> <set name> <output file>\n";
        return 2;
    }

    try
    {
        const auto table = TextTable::load (argv[1]);
        const auto set = parseShaperSet (table, table.find (argv[2]));
        const auto inflated = buildInflatedShaperSet (set);

        std::vector<uint8_t> compressed (compressBound ((uLong) inflated.size()));
        uLongf compressedSize = (uLongf) compressed.size();

        if (compress2 (compressed.data(), &compressedSize, inflated.data(), (uLong) inflated.size(), 9) != Z_OK)
            throw std::runtime_error ("zlib could not compress " + set.name);

        compressed.resize (compressedSize);
        writeFile (argv[3], compressed);
    }
    catch (const std::exception& e)
    {
        std::cerr << "make_shaper_set: " << e.what() << "\n";
        return 1;
    }

    return 0;
}
