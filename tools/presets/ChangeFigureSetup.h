// What the preset change figures share: their options, block sizes and input levels, and
// the contrasting preset pairs they play besides the list's neighbours.
#pragma once

#include "PresetTable.h"
#include "PresetToolRun.h"

#include <string>
#include <utility>
#include <vector>

namespace quelm::presets
{

constexpr int changeFigureBlockSizes[] = { 32, 64, 512 };
constexpr double changeFigureLevels[] = { -18.0, -6.0 };   // input peaks, dBFS

struct ChangeFigureOptions
{
    PresetToolOptions tool;
    int blockSize = 0;    // --block: one of changeFigureBlockSizes; 0: all of them
    std::string input;    // --input: "sine", "riff" (the bass line too) or, empty, both
    // --no-ambience, --no-pedals: every preset played without its ambience (mix 0) or with
    // every pedal bypassed, to tell what the stateful stages add to a figure.
    bool noAmbience = false, noPedals = false;
};

/** Reads [--block n] [--input sine|riff] [--no-ambience] [--no-pedals] and the preset tools'
    options from argv[first] on; false on anything else. */
bool readChangeFigureOptions (int argc, char* argv[], int first, ChangeFigureOptions& options);

/** Takes out of every row what --no-ambience and --no-pedals ask for, and says so on stdout. */
void removeStagesAsAsked (const ChangeFigureOptions& options, std::vector<PresetRow>& table);

/** The block sizes the options keep. */
std::vector<int> chosenBlocks (const ChangeFigureOptions& options);

/** True when every preset is a bass preset: it plays the bass line, not the riff. */
bool allBass (const std::vector<const PresetRow*>& presets);

/** True when --only keeps one of the presets. */
bool involves (const std::vector<const PresetRow*>& presets, const PresetToolOptions& options);

/** Pairs that differ most in what a change has to hide: clean and high gain, bass and keys. */
std::vector<std::pair<const PresetRow*, const PresetRow*>> contrastingRows (const std::vector<PresetRow>& table);

/** Lists the contrasting pairs and why each was chosen. */
void printContrastingPairs();

} // namespace quelm::presets
