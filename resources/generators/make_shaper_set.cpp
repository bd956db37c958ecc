// Build-time generator: one shaper-table set, in the form the plug-in embeds, from its description.
// Usage: make_shaper_set <shaper_sets.txt> <set name> <output file>

#include "ByteWriter.h"
#include "ShaperSet.h"
#include "ShaperSetPacking.h"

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
        writeFile (argv[3], packShaperSet (inflated));
    }
    catch (const std::exception& e)
    {
        std::cerr << "make_shaper_set: " << e.what() << "\n";
        return 1;
    }

    return 0;
}
