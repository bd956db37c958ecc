// One record file per table row, named after the row's resource name (its first cell).
#pragma once

#include "ByteWriter.h"
#include "TextTable.h"

#include <set>
#include <string>

namespace quelm::generators
{

/** buildRecord (row) gives each row's bytes; a resource name given twice fails on its
    second row, the message naming it as a duplicate what. */
template <typename BuildRecord>
void writeRecordPerRow (const TextTable& table, const std::string& outputDirectory, const std::string& what,
                        BuildRecord buildRecord)
{
    std::set<std::string> seen;
    for (const auto& row : table.rows)
    {
        const auto& name = row.cells[0];
        if (! seen.insert (name).second)
            table.fail (row, "duplicate " + what + " " + name);

        writeFile (outputDirectory + "/" + fileNameForResource (name), buildRecord (row));
    }
}

} // namespace quelm::generators
