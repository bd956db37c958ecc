// Reads the data sources: whitespace-separated rows, '#' starts a comment.
#pragma once

#include <string>
#include <vector>

namespace quelm::generators
{

struct TextRow
{
    int lineNumber = 0;
    std::vector<std::string> cells;
};

struct TextTable
{
    std::string path;
    std::vector<TextRow> rows;

    /** Throws std::runtime_error when the file cannot be read. */
    static TextTable load (const std::string& path);

    /** The row whose first cell is key; throws when there is none. */
    const TextRow& find (const std::string& key) const;

    /** Throws unless every row has exactly columns cells. */
    void requireColumns (size_t columns) const;

    [[noreturn]] void fail (const TextRow& row, const std::string& message) const;
};

/** Cell column of row; throws when the row is too short. */
const std::string& cellAt (const TextTable& table, const TextRow& row, size_t column);

/** Strict number parsing: the whole text must be a finite number; errors name the row. */
float parseFloat (const TextTable& table, const TextRow& row, const std::string& text);
double parseDouble (const TextTable& table, const TextRow& row, const std::string& text);
int parseInt (const TextTable& table, const TextRow& row, const std::string& text);

inline float floatAt (const TextTable& t, const TextRow& r, size_t c) { return parseFloat (t, r, cellAt (t, r, c)); }
inline double doubleAt (const TextTable& t, const TextRow& r, size_t c) { return parseDouble (t, r, cellAt (t, r, c)); }
inline int intAt (const TextTable& t, const TextRow& r, size_t c) { return parseInt (t, r, cellAt (t, r, c)); }

/** Splits "a/b/c" at the slashes. */
std::vector<std::string> splitFields (const std::string& cell, char separator);

/** "AmericanClean1_pmp" → "AmericanClean1.pmp": the embedding turns the file name's last '.' into '_'. */
std::string fileNameForResource (const std::string& resourceName);

} // namespace quelm::generators
