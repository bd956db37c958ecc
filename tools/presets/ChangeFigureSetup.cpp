/*
 * Sets up the preset change figures. It reads their own flags and hands every other argument to
 * the shared preset tool parser. It can edit the table's rows so that every preset plays with its
 * ambience mix at 0 or with every pedal bypassed, picks the block sizes to run, and resolves a
 * fixed list of contrasting preset pairs to rows of the table. A pair whose preset is missing is
 * reported on stderr and left out.
 */
#include "ChangeFigureSetup.h"

#include "ReferenceSignals.h"

#include "engine/processor/MainParameterSpecs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace quelm::presets
{
namespace
{

/** Preset pairs that differ most in what a change has to hide, by category. */
struct ContrastingPair
{
    const char* why;
    const char* categoryA;
    const char* nameA;
    const char* categoryB;
    const char* nameB;
};

// Each entry names two presets by category and display name, with a reason printed by
// printContrastingPairs; contrastingRows looks both up in the table.
const ContrastingPair contrastingPairs[] = {
    { "clean <-> high gain", "Guitar Clean", "British 1", "Guitar Distorted", "American Extreme" },
    { "clean <-> high gain", "Guitar Clean", "American 1", "Guitar Distorted", "Djenty" },
    { "clean <-> high gain", "Guitar Clean", "Vintage 1", "Guitar Distorted", "Extreme Scooped" },
    { "clean with pedals <-> high gain", "Guitar FX", "Bright Strat Dry", "Guitar Distorted", "Old British" },
    { "long reverb <-> high gain with a gate", "Guitar FX", "Ambient Pick", "Guitar Distorted", "Distorted Death" },
    { "clean <-> booster into crunch", "Guitar FX", "Country Twang", "Guitar FX", "Modern Crunch" },
    { "bass clean <-> keys clean", "Bass Clean", "American 1", "Keys Clean", "American 1" },
    { "bass drive <-> keys drive", "Bass Overdrive", "Heavy Lows", "Keys Overdrive", "Garage 1" },
    { "bass effects <-> keys effects", "Bass FX", "The Tovikrask 1", "Keys FX", "Organ" },
    { "bass distortion <-> keys clean", "Bass Overdrive", "Distorted", "Keys Clean", "British 1" },
    { "bass clean <-> keys ambience", "Bass Clean", "Jazz Box Plain", "Keys FX", "Space" },
    { "bass clean <-> bass high gain", "Bass Clean", "Modern Pop", "Bass FX", "Something Broke" },
};

} // namespace

bool readChangeFigureOptions (int argc, char* argv[], int first, ChangeFigureOptions& options)
{
    // argv[0] stays at the front, so readPresetToolOptions sees an argv of the same shape and
    // starts at 1; whatever this loop does not take is judged by that parser.
    std::vector<char*> rest { argv[0] };
    for (int i = first; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--block") == 0 && i + 1 < argc)
        {
            // atoi reads non-numbers as 0, and 0 is not in changeFigureBlockSizes, so it fails;
            // "all sizes" is asked for only by leaving out --block.
            options.blockSize = std::atoi (argv[++i]);
            const auto* end = std::end (changeFigureBlockSizes);
            if (std::find (std::begin (changeFigureBlockSizes), end, options.blockSize) == end)
                return false;
        }
        else if (std::strcmp (argv[i], "--input") == 0 && i + 1 < argc)
        {
            options.input = argv[++i];
            // Left empty, the input means both sine and riff.
            if (options.input != "sine" && options.input != "riff")
                return false;
        }
        else if (std::strcmp (argv[i], "--no-ambience") == 0)
            options.noAmbience = true;
        else if (std::strcmp (argv[i], "--no-pedals") == 0)
            options.noPedals = true;
        else
            rest.push_back (argv[i]);
    }
    return readPresetToolOptions ((int) rest.size(), rest.data(), 1, options.tool);
}

// Edits host values in place: the ambience mix parameter becomes 0, and each slot's bypass
// parameter becomes 1.
void removeStagesAsAsked (const ChangeFigureOptions& options, std::vector<PresetRow>& table)
{
    for (auto& row : table)
    {
        if (options.noAmbience)
            row.hostValues[ambienceMixParameter] = 0.0f;
        if (options.noPedals)
            for (int slot = 0; slot < presetSlots; ++slot)
                row.hostValues[firstBypassParameter + slot] = 1.0f;
    }
    // With both flags this prints "Every preset played with its ambience mix at 0 and every pedal
    // bypassed."
    if (options.noAmbience || options.noPedals)
        std::printf ("Every preset played%s%s.\n\n", options.noAmbience ? " with its ambience mix at 0" : "",
                     options.noPedals ? (options.noAmbience ? " and every pedal bypassed" : " with every pedal bypassed") : "");
}

std::vector<int> chosenBlocks (const ChangeFigureOptions& options)
{
    // A nonzero size has already been checked against changeFigureBlockSizes; 0 gives 32, 64 and
    // 512.
    if (options.blockSize != 0)
        return { options.blockSize };
    return { std::begin (changeFigureBlockSizes), std::end (changeFigureBlockSizes) };
}

bool allBass (const std::vector<const PresetRow*>& presets)
{
    // An empty list counts as all bass.
    return std::all_of (presets.begin(), presets.end(),
                        [] (const PresetRow* r) { return instrumentOfCategory (r->category) == Instrument::bass; });
}


std::vector<std::pair<const PresetRow*, const PresetRow*>> contrastingRows (const std::vector<PresetRow>& table)
{
    std::vector<std::pair<const PresetRow*, const PresetRow*>> v;
    for (const auto& pair : contrastingPairs)
    {
        // The pairs point into table, so they stay valid only while table is neither resized nor
        // destroyed.
        const PresetRow* a = findPresetRow (table, pair.categoryA, pair.nameA);
        const PresetRow* b = findPresetRow (table, pair.categoryB, pair.nameB);
        if (a != nullptr && b != nullptr)
            v.push_back ({ a, b });
        else
            std::fprintf (stderr, "quelm-preset-figures: no preset %s / %s or %s / %s\n", pair.categoryA, pair.nameA,
                          pair.categoryB, pair.nameB);
    }
    return v;
}

void printContrastingPairs()
{
    std::printf ("Contrasting pairs:\n");
    for (const auto& pair : contrastingPairs)
        std::printf ("  %s: %s / %s and %s / %s\n", pair.why, pair.categoryA, pair.nameA, pair.categoryB, pair.nameB);
}

bool involves (const std::vector<const PresetRow*>& presets, const PresetToolOptions& options)
{
    // An empty list never involves a selected preset.
    return std::any_of (presets.begin(), presets.end(), [&] (const PresetRow* r) { return isSelected (options, *r); });
}

} // namespace quelm::presets
