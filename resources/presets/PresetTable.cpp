/*
 * Parses the readable factory preset table into PresetRow values and turns each row into preset
 * bytes. readRows drops '#' comments, joins lines that end in a backslash and splits each row on
 * '|'. parsePreset then checks the eleven fields against the factory preset tables, the model name
 * lists, the main parameter specs and the pedal types, and fills the normalised host values. One
 * set of resource names is shared across all rows, so a duplicate is caught wherever it appears.
 * make_presets runs checkPresetTableComplete on readPresetTable's result before calling
 * presetBytes on each row.
 */
#include "PresetTable.h"

#include "ByteWriter.h"

#include "engine/models/ModelNames.h"
#include "engine/processor/FactoryPresetTable.h"
#include "engine/processor/MainParameterSpecs.h"
#include "pedals/board/PedalTypes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace quelm::presets
{
namespace
{

// Slot s owns the board parameters from firstBoardParameter + 6·s, so slot 1 starts at
// firstBoardParameter + 6.
constexpr int knobsPerSlot = 6;   // board parameters per slot

// The order must match the main parameter indices, because parseKnobs pairs word 2·i with
// knobNames[i] and with mainParameterSpecs[i].
const char* const knobNames[numMainParameters] = {
    "gain", "output", "mix", "decay", "room", "low", "mid", "high", "presence", "boost", "width", "bypass",
};

// For a row continued over several lines, lineNumber is the line it starts on, and every message
// about the row names that line.
struct Row
{
    int lineNumber = 0;
    std::vector<std::string> fields;
};

// Strips spaces, tabs and carriage returns from both ends; a string made only of these becomes
// empty.
std::string trim (const std::string& s)
{
    const auto first = s.find_first_not_of (" \t\r");
    if (first == std::string::npos)
        return {};
    return s.substr (first, s.find_last_not_of (" \t\r") - first + 1);
}

// getline drops an empty last part, so the check after the loop adds it back: "a | b |" gives
// three parts, "a", "b" and "". An empty string gives no parts.
std::vector<std::string> split (const std::string& s, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in (s);
    while (std::getline (in, part, separator))
        parts.push_back (trim (part));
    if (! s.empty() && s.back() == separator)
        parts.push_back ({});
    return parts;
}

std::vector<std::string> words (const std::string& s)
{
    std::vector<std::string> result;
    std::istringstream in (s);
    for (std::string w; in >> w;)
        result.push_back (w);
    return result;
}

// Compares ASCII case-insensitively, character by character; the unsigned char casts keep tolower
// defined for bytes above 127.
bool sameText (const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower ((unsigned char) a[i]) != std::tolower ((unsigned char) b[i]))
            return false;
    return true;
}

// Messages read "path:line: message", using the line on which the row starts.
[[noreturn]] void fail (const std::string& path, const Row& row, const std::string& message)
{
    throw std::runtime_error (path + ":" + std::to_string (row.lineNumber) + ": " + message);
}

std::vector<Row> readRows (const std::string& path)
{
    std::ifstream in (path);
    if (! in)
        throw std::runtime_error ("cannot read " + path);

    std::vector<Row> rows;
    std::string line, pending;
    int lineNumber = 0, rowStart = 0;

    while (std::getline (in, line))
    {
        ++lineNumber;
        // Everything from '#' onwards is a comment, with no escape, so no field can contain '#'.
        const auto hash = line.find ('#');
        if (hash != std::string::npos)
            line.erase (hash);
        line = trim (line);

        // Blank lines between rows are skipped. A blank line after a continuation ends that row,
        // because it does not itself continue.
        if (pending.empty() && line.empty())
            continue;
        if (pending.empty())
            rowStart = lineNumber;

        const bool continues = ! line.empty() && line.back() == '\\';
        if (continues)
            line.pop_back();
        // Joined lines are separated by a space: "a | b \" followed by "c" gives the fields "a"
        // and "b  c".
        pending += " " + line;

        if (! continues)
        {
            rows.push_back ({ rowStart, split (trim (pending), '|') });
            pending.clear();
        }
    }

    // A file whose last row still ends in a backslash is rejected rather than parsed short.
    if (! pending.empty())
        throw std::runtime_error (path + ": the last row ends in a continuation");
    return rows;
}

// The whole text must be consumed, so "1.5x" and "" fail, and isfinite rejects "inf" and "nan",
// which strtod accepts.
double parseNumber (const std::string& path, const Row& row, const std::string& text, const std::string& what)
{
    char* end = nullptr;
    const double value = std::strtod (text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || ! std::isfinite (value))
        fail (path, row, what + ": \"" + text + "\" is not a number");
    return value;
}

/** "49.4%" → 0.494, "-3.6dB" → -3.6 (with the unit the knob expects). */
double parseValue (const std::string& path, const Row& row, const std::string& text, const std::string& unit,
                   const std::string& what)
{
    // Text no longer than the unit, such as a bare "%", fails here before any number is parsed.
    if (text.size() <= unit.size() || text.compare (text.size() - unit.size(), unit.size(), unit) != 0)
        fail (path, row, what + ": \"" + text + "\" must end in " + unit);

    const double number = parseNumber (path, row, text.substr (0, text.size() - unit.size()), what);
    // Only percentages are scaled; dB values come back as written.
    return unit == "%" ? number / 100.0 : number;
}

float normalisedInRange (const std::string& path, const Row& row, double normalised, const std::string& what)
{
    // The ranges come from float bounds (decay's 0.9 is 0.89999998), so the ends get a
    // little room before they are clamped.
    if (normalised < -1.0e-6 || normalised > 1.0 + 1.0e-6)
        fail (path, row, what + " is outside its range");
    // A value up to 1e-6 past either end is clamped, so 1.0000005 becomes 1.0, while 1.00001 is
    // rejected.
    return (float) std::min (std::max (normalised, 0.0), 1.0);
}

// Returns the first name that matches case-insensitively, or -1 when none does.
int findName (const char* const* names, int count, const std::string& name)
{
    for (int i = 0; i < count; ++i)
        if (sameText (names[i], name))
            return i;
    return -1;
}

// The channel is the word after the last space, so amplifier names may contain spaces. Amplifier
// index 3 with "drive" gives 2·3 + 1 = 7, and with "clean" gives 6.
int parseAmplifier (const std::string& path, const Row& row, const std::string& field)
{
    const auto space = field.find_last_of (' ');
    if (space == std::string::npos)
        fail (path, row, "amplifier \"" + field + "\" needs clean or drive after the name");

    const std::string channel = field.substr (space + 1);
    const int amplifier = findName (ampModelDisplayNames, numAmplifiers, trim (field.substr (0, space)));
    if (amplifier < 0 || ! (sameText (channel, "clean") || sameText (channel, "drive")))
        fail (path, row, "unknown amplifier \"" + field + "\"");
    return 2 * amplifier + (sameText (channel, "drive") ? 1 : 0);
}

// Knob names must appear in the fixed order and match case-sensitively, unlike the other names in
// the table.
void parseKnobs (const std::string& path, const Row& row, const std::string& field, PresetRow& preset)
{
    const auto w = words (field);
    if (w.size() != 2 * numMainParameters)
        fail (path, row, "the knobs field needs twelve names with a value each");

    for (int i = 0; i < numMainParameters; ++i)
    {
        if (w[2 * (size_t) i] != knobNames[i])
            fail (path, row, std::string ("knob ") + std::to_string (i + 1) + " must be " + knobNames[i]);

        const ParameterSpec& spec = mainParameterSpecs[i];
        // The amplifier's low-to-presence knobs take dB; every other main knob takes %.
        const std::string unit = i >= ampLowParameter && i <= ampPresenceParameter ? "dB" : "%";
        const double value = parseValue (path, row, w[2 * (size_t) i + 1], unit, knobNames[i]);
        const double minimum = ParameterSpec::storedToFloat (spec, spec.minimum);
        const double maximum = ParameterSpec::storedToFloat (spec, spec.maximum);
        // Maps the value linearly onto the spec's range. For a knob spanning −12 to 12 dB,
        // "-3.6dB" gives (−3.6 + 12) / 24 = 0.35.
        preset.hostValues[i] = normalisedInRange (path, row, (value - minimum) / (maximum - minimum), knobNames[i]);
    }
}

void parseSlot (const std::string& path, const Row& row, const std::string& field, int slot, PresetRow& preset)
{
    auto w = words (field);
    const std::string what = "slot " + std::to_string (slot + 1);

    bool bypassed = false;
    // A trailing "bypassed" is removed before the type name is looked up, so it is never read as a
    // knob value.
    if (! w.empty() && sameText (w.back(), "bypassed"))
    {
        bypassed = true;
        w.pop_back();
    }

    // Type names may have blanks ("Multiband Gate"): the longest known prefix wins.
    int type = -1;
    size_t nameWords = 0;
    // Tries the longest run of leading words first and stops at the first length that names a
    // type. "Multiband Gate 50%" fails with three words and matches with two. An empty field never
    // matches and fails.
    for (size_t n = w.size(); n > 0 && type < 0; --n)
    {
        std::string name;
        for (size_t k = 0; k < n; ++k)
            name += (k > 0 ? " " : "") + w[k];
        for (int t = 0; t < numPedalTypes; ++t)
            if (sameText (pedalTypeName (t), name))
            {
                type = t;
                nameWords = n;
            }
    }
    if (type < 0)
        fail (path, row, what + ": unknown pedal type in \"" + field + "\"");

    // Values beyond the pedal's own knobs would be stored but never heard.
    const size_t knobs = w.size() - nameWords;
    const int pedalKnobs = createPedal ((PedalType) type)->getNumParameters();
    if (knobs > (size_t) pedalKnobs)
        fail (path, row, what + ": " + pedalTypeName (type) + " has " + std::to_string (pedalKnobs) + " knobs");

    for (size_t k = 0; k < knobs; ++k)
    {
        const double value = parseValue (path, row, w[nameWords + k], "%", what + " knob " + std::to_string (k + 1));
        // Slot 2, knob 3 lands at firstBoardParameter + 2·6 + 2 = firstBoardParameter + 14. A
        // "75%" value arrives as 0.75.
        preset.hostValues[firstBoardParameter + slot * knobsPerSlot + (int) k]
            = normalisedInRange (path, row, value, what + " knob " + std::to_string (k + 1));
    }

    preset.hostValues[firstBypassParameter + slot] = bypassed ? 1.0f : 0.0f;
    preset.slotTypes[slot] = type;
}

PresetRow parsePreset (const std::string& path, const Row& row, std::set<std::string>& seen)
{
    // presetSlots is 4, so a row needs 7 + 4 = 11 fields.
    if (row.fields.size() != 7 + presetSlots)
        fail (path, row, "a row has eleven fields separated by '|'");

    const auto& f = row.fields;
    const int category = findName (presetCategoryNames, numPresetCategories, f[0]);
    if (category < 0)
        fail (path, row, "unknown category \"" + f[0] + "\"");

    int position = -1;
    // Display names match exactly and case-sensitively; if a name occurred twice in a category,
    // its later position would win.
    for (int i = 0; i < presetCounts[category]; ++i)
        if (f[1] == presetDisplayNames[category][i])
            position = i;
    if (position < 0)
        fail (path, row, "\"" + f[1] + "\" is not a preset of " + f[0]);
    if (f[2] != presetResourceNames[category][position])
        fail (path, row, "\"" + f[1] + "\" is stored as " + presetResourceNames[category][position] + ", not " + f[2]);
    // The set persists across rows, so a resource name may appear only once in the whole table.
    if (! seen.insert (f[2]).second)
        fail (path, row, f[2] + " appears twice");

    PresetRow preset;
    preset.lineNumber = row.lineNumber;
    preset.category = category;
    preset.position = position;
    preset.displayName = f[1];
    preset.resource = f[2];
    preset.ampIndex = parseAmplifier (path, row, f[3]);

    preset.cabinetIndex = findName (cabinetDisplayNames, numCabinets, f[4]);
    if (preset.cabinetIndex < 0)
        fail (path, row, "unknown cabinet \"" + f[4] + "\"");

    preset.ambienceIndex = findName (ambienceDisplayNames, numAmbienceCharacters, f[5]);
    if (preset.ambienceIndex < 0)
        fail (path, row, "unknown ambience \"" + f[5] + "\"");

    parseKnobs (path, row, f[6], preset);
    for (int slot = 0; slot < presetSlots; ++slot)
        parseSlot (path, row, f[7 + (size_t) slot], slot, preset);

    return preset;
}

} // namespace

// Parsing stops at the first faulty row, because each check throws.
std::vector<PresetRow> readPresetTable (const std::string& path)
{
    std::set<std::string> seen;
    std::vector<PresetRow> presets;
    for (const Row& row : readRows (path))
        presets.push_back (parsePreset (path, row, seen));
    return presets;
}

void checkPresetTableComplete (const std::vector<PresetRow>& rows, const std::string& path)
{
    // The browser lists the presets by position, so the table keeps their order too.
    size_t next = 0;
    // The rows must follow the tables exactly. With a first category of three presets, rows 0 to 2
    // must be that category's positions 0 to 2, and row 3 must be the next category's position 0.
    for (int c = 0; c < numPresetCategories; ++c)
    {
        for (int i = 0; i < presetCounts[c]; ++i, ++next)
        {
            const std::string wanted = std::string (presetCategoryNames[c]) + " / " + presetDisplayNames[c][i];
            if (next >= rows.size())
                throw std::runtime_error (path + ": " + wanted + " is missing");
            if (rows[next].category != c || rows[next].position != i)
                throw std::runtime_error (path + ":" + std::to_string (rows[next].lineNumber) + ": expected "
                                          + wanted + " here");
        }
    }
    // Runs after every expected preset has been matched, so any leftover row is an extra.
    if (next != rows.size())
        throw std::runtime_error (path + ": more rows than factory presets");
}

std::string presetLabel (const PresetRow& row)
{
    return std::string (presetCategoryNames[row.category]) + " / " + row.displayName;
}

// Matches the category and name exactly. The returned pointer points into rows and is valid only
// while that vector is unchanged.
const PresetRow* findPresetRow (const std::vector<PresetRow>& rows, const std::string& category, const std::string& name)
{
    for (const auto& row : rows)
        if (presetCategoryNames[row.category] == category && row.displayName == name)
            return &row;
    return nullptr;
}

// Writes the host values first, then the amplifier, cabinet and ambience indices, then the slot
// types, in that fixed order.
std::vector<std::uint8_t> presetBytes (const PresetRow& row)
{
    generators::ByteWriter out;
    for (float value : row.hostValues)
        out.putFloat (value);
    out.putInt32 (row.ampIndex);
    out.putInt32 (row.cabinetIndex);
    out.putInt32 (row.ambienceIndex);
    for (int type : row.slotTypes)
        out.putInt32 (type);
    return out.bytes;
}

} // namespace quelm::presets
