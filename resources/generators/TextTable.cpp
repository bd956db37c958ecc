/*
 * Loads a text file into rows of whitespace-separated cells, each remembering its physical line
 * number, then serves lookups and strict parsers over those rows. Every error goes through fail,
 * which throws std::runtime_error prefixed with the path and line, so callers get messages like
 * "table.txt:12: not a number: x". Parsers reject partial, out-of-range or non-finite text instead
 * of quietly accepting a prefix. splitFields and fileNameForResource are plain string helpers used
 * alongside the table.
 */
#include "TextTable.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quelm::generators
{

TextTable TextTable::load (const std::string& path)
{
    std::ifstream in (path);
    if (! in)
        throw std::runtime_error ("cannot read " + path);

    TextTable table;
    table.path = path;
    std::string line;

    // Counting starts at 1 and advances for blank and comment-only lines too, so reported line
    // numbers match the file as seen in an editor.
    for (int lineNumber = 1; std::getline (in, line); ++lineNumber)
    {
        // Everything from the first '#' is dropped, so no cell can contain '#'.
        if (const auto hash = line.find ('#'); hash != std::string::npos)
            line.erase (hash);

        std::istringstream words (line);
        TextRow row;
        row.lineNumber = lineNumber;

        for (std::string cell; words >> cell;)
            row.cells.push_back (cell);

        // Rows left empty are skipped, so every stored row has at least one cell, which find's use
        // of front() relies on.
        if (! row.cells.empty())
            table.rows.push_back (std::move (row));
    }

    return table;
}

const TextRow& TextTable::find (const std::string& key) const
{
    // Linear scan: if a key repeats, the first row wins.
    for (const auto& row : rows)
        if (row.cells.front() == key)
            return row;

    throw std::runtime_error (path + ": no row for " + key);
}

void TextTable::requireColumns (size_t columns) const
{
    for (const auto& row : rows)
        if (row.cells.size() != columns)
            fail (row, "expected " + std::to_string (columns) + " columns, found "
                           + std::to_string (row.cells.size()));
}

void TextTable::fail (const TextRow& row, const std::string& message) const
{
    throw std::runtime_error (path + ":" + std::to_string (row.lineNumber) + ": " + message);
}

const std::string& cellAt (const TextTable& table, const TextRow& row, size_t column)
{
    // Columns are zero-based here but reported one-based, e.g. column 3 missing gives "missing
    // column 4".
    if (column >= row.cells.size())
        table.fail (row, "missing column " + std::to_string (column + 1));
    return row.cells[column];
}

namespace
{
    /** convert is strtof or strtod: the whole cell must convert, to a finite value. */
    template <typename Real>
    Real parseReal (const TextTable& table, const TextRow& row, const std::string& cell,
                    Real (*convert) (const char*, char**))
    {
        char* end = nullptr;
        // errno is cleared first because the converters only set it on a range error, never reset
        // it.
        errno = 0;
        const Real value = convert (cell.c_str(), &end);

        // Rejects text with no digits, trailing characters ("1.5x"), range errors, and "inf" or
        // "nan", which the converters accept but isfinite refuses.
        if (end == cell.c_str() || *end != '\0' || errno != 0 || ! std::isfinite (value))
            table.fail (row, "not a number: " + cell);

        return value;
    }
}

float parseFloat (const TextTable& table, const TextRow& row, const std::string& cell)
{
    // Correctly rounded to float, not rounded twice through double.
    return parseReal<float> (table, row, cell, [] (const char* text, char** end) { return std::strtof (text, end); });
}

double parseDouble (const TextTable& table, const TextRow& row, const std::string& cell)
{
    return parseReal<double> (table, row, cell, [] (const char* text, char** end) { return std::strtod (text, end); });
}

int parseInt (const TextTable& table, const TextRow& row, const std::string& cell)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol (cell.c_str(), &end, 10);

    // Base 10, so "010" is ten and "0x10" fails; the ±1000000 bound also keeps the cast to int in
    // range.
    if (end == cell.c_str() || *end != '\0' || errno != 0 || value < -1000000 || value > 1000000)
        table.fail (row, "not an integer: " + cell);

    return (int) value;
}

std::vector<std::string> splitFields (const std::string& cell, char separator)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;

    for (;;)
    {
        const auto next = cell.find (separator, start);
        // When next is npos, substr takes the rest of the string; "a//b" gives {"a", "", "b"} and
        // an empty cell gives one empty field.
        fields.push_back (cell.substr (start, next - start));
        if (next == std::string::npos)
            return fields;
        start = next + 1;
    }
}

std::string fileNameForResource (const std::string& resourceName)
{
    auto fileName = resourceName;
    // Only the last underscore is replaced, so "A_b_c" becomes "A_b.c"; a name with no underscore
    // throws.
    const auto underscore = fileName.rfind ('_');
    if (underscore == std::string::npos)
        throw std::runtime_error ("resource name without a suffix: " + resourceName);
    fileName[underscore] = '.';
    return fileName;
}

} // namespace quelm::generators
