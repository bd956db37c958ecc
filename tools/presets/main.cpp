// Renders every factory preset through the plug-in processor on the reference
// signal of its instrument and prints the level table: output RMS and peak per
// preset and each preset's distance from the median of all measured presets.
//
// Usage: quelm-preset-levels [--table [file]] [--only text] [--jobs n]
//   --table   restore the rows of the readable preset table (the source one when
//             no file is given) instead of the embedded resources
//   --only    measure only the presets whose "category / name" contains the text
//             (the median is then theirs)
//   --jobs    presets rendered at the same time (3 when not given)
//
// Exits with 1 when a preset is missing, gives NaN or Inf, peaks above 0 dBFS, lies
// more than 3 dB from the median or does not fit its category or name.

#include "PresetLevels.h"
#include "PresetRules.h"
#include "PresetToolRun.h"
#include "ReferenceSignals.h"

#include "PresetTable.h"

#include "engine/models/ModelNames.h"
#include "engine/processor/FactoryPresetTable.h"
#include "engine/processor/MainParameterSpecs.h"
#include "pedals/board/PedalTypes.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace quelm;
using namespace quelm::presets;

namespace
{

std::string describePedals (const PresetRow& row)
{
    std::string text;
    for (int slot = 0; slot < presetSlots; ++slot)
    {
        if (row.slotTypes[slot] == 0)
            continue;
        if (! text.empty())
            text += ", ";
        text += pedalTypeName (row.slotTypes[slot]);
        if (row.hostValues[firstBypassParameter + slot] > 0.5f)
            text += " (off)";
    }
    return text.empty() ? "-" : text;
}

std::string describeAmp (int ampIndex)
{
    return std::string (ampModelDisplayNames[ampIndex / 2]) + (ampIndex % 2 == 1 ? " drive" : " clean");
}

} // namespace

int main (int argc, char* argv[])
{
    PresetToolOptions options;
    if (! readPresetToolOptions (argc, argv, 1, options))
    {
        std::fprintf (stderr, "usage: quelm-preset-levels [--table [file]] [--only text] [--jobs n]\n");
        return 2;
    }
    const bool fromTable = options.fromTable;
    const int jobs = options.jobs;

    std::vector<PresetRow> rows;
    if (! readPresetRows ("quelm-preset-levels", options.tablePath, rows))
        return 1;

    const std::vector<float> signals[2] = { referenceSignal (Instrument::guitar, levelSampleRate),
                                            referenceSignal (Instrument::bass, levelSampleRate) };

    std::vector<const PresetRow*> measuredRows;
    for (const auto& row : rows)
        if (isSelected (options, row))
            measuredRows.push_back (&row);

    // Every preset plays through a new processor, so its modulation starts from the same
    // phase whichever preset another run measured before it; workers take every jobs-th.
    std::vector<PresetLevel> levels (measuredRows.size());
    auto work = [&] (size_t first)
    {
        for (size_t i = first; i < measuredRows.size(); i += (size_t) jobs)
        {
            PresetLevelMeter meter;
            const PresetRow& row = *measuredRows[i];
            const auto bytes = presetBytes (row);
            const bool bass = instrumentOfCategory (row.category) == Instrument::bass;
            levels[i] = meter.measure (row.category, row.position, signals[bass ? 1 : 0], fromTable ? &bytes : nullptr);
        }
    };
    runOnWorkers (jobs, work);

    const auto spread = spreadOf (levels);
    int failures = 0;

    std::printf ("Presets from %s, 48 kHz stereo, block %d; median RMS %.2f dBFS.\n\n",
                 fromTable ? options.tablePath.c_str() : "the embedded resources", levelBlockSize, spread.medianRmsDb);
    // The output knob scales the finished signal, so it moves a preset's level by exactly
    // its own ratio: "output at median" is where it would sit on the median.
    std::printf ("| category | preset | signal | amplifier | cabinet | ambience | pedals | RMS dBFS | vs median | peak dBFS | output at median | |\n");
    std::printf ("|---|---|---|---|---|---|---|---|---|---|---|---|\n");

    for (size_t i = 0; i < levels.size(); ++i)
    {
        const PresetRow& row = *measuredRows[i];
        const PresetLevel& level = levels[i];
        const double offset = level.rmsDb - spread.medianRmsDb;
        const bool ok = meetsLevelRule (level, spread.medianRmsDb);
        failures += ok ? 0 : 1;

        const double outputAtMedian = 100.0 * row.hostValues[ampOutputParameter] * std::pow (10.0, -offset / 20.0);

        std::printf ("| %s | %s | %s | %s | %s | %s | %s | %.2f | %+.2f | %.2f | %.1f%% | %s |\n",
                     presetCategoryNames[row.category], row.displayName.c_str(),
                     instrumentName (instrumentOfCategory (row.category)), describeAmp (row.ampIndex).c_str(),
                     cabinetDisplayNames[row.cabinetIndex], ambienceDisplayNames[row.ambienceIndex],
                     describePedals (row).c_str(), level.rmsDb, offset, level.peakDb, outputAtMedian,
                     ! level.loaded ? "MISSING" : (! level.finite ? "NOT FINITE" : (ok ? "ok" : "OUT")));
    }

    std::printf ("\n%zu presets, RMS from %+.2f to %+.2f dB around the median, %d outside the level rule.\n",
                 levels.size(), spread.lowestDb, spread.highestDb, failures);

    int misfits = 0;
    for (const PresetRow* row : measuredRows)
        for (const auto& problem : categoryFitProblems (*row))
        {
            std::printf ("%s / %s: %s\n", presetCategoryNames[row->category], row->displayName.c_str(), problem.c_str());
            ++misfits;
        }
    failures += misfits;
    return failures == 0 ? 0 : 1;
}
