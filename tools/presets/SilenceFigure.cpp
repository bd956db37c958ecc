/*
 * Produces the silence figure. Each contrasting pair that involves the selected presets is taken
 * at every level and block size. For each, the program measures how long both presets ring after a
 * note, then plays a change in that pause with the note again 0, 10 or 30 ms after the request. It
 * prints a table and the per-delay medians and returns 0 when the 10 ms goal is met, otherwise 3.
 * The notes are made once per instrument and level and only read by the workers. measurePauses
 * must finish before playPairs, which reads each pair's pause.
 */
#include "SilenceFigure.h"

#include "PresetFigures.h"
#include "PresetLevels.h"
#include "ReferenceSignals.h"
#include "SilenceChange.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <vector>

namespace quelm::presets
{
namespace
{

constexpr double rate = levelSampleRate;
constexpr double noteDelaysMs[] = { 0, 10, 30 };
constexpr double goalNoteDelayMs = 10;
// The goal: the median error against the new preset alone, at the 10 ms delay, must be at or below
// this.
constexpr double goalErrorDb = -20.0;
constexpr double longestSilenceSeconds = 20.0;   // the longest reverb of the pairs dies away in about 16 s

/** A contrasting pair at one input level and block size. */
struct PairCase
{
    const PresetRow *a, *b;
    Instrument instrument;
    double levelDb;
    int blockSize;
    double pause = 0.0;   // until both presets alone are silent, seconds
    bool silent = true;   // both fell silent within longestSilenceSeconds
};

/** One way of a pair with the note at one delay after the request. */
struct SilenceRun
{
    const PresetRow *from = nullptr, *to = nullptr;
    double delayMs = 0.0;
    // Points into the pairs vector, so that vector must not grow or be replaced while runs are in
    // use.
    const PairCase* pair = nullptr;
    NoteAfterSilence result;
};

constexpr size_t delays = std::size (noteDelaysMs);

std::vector<PairCase> chosenPairs (const ChangeFigureOptions& options, const std::vector<PresetRow>& table)
{
    std::vector<PairCase> pairs;
    for (const auto& [a, b] : contrastingRows (table))
        if (involves ({ a, b }, options.tool))
            for (double level : changeFigureLevels)
                for (int block : chosenBlocks (options))
                    pairs.push_back ({ a, b, allBass ({ a, b }) ? Instrument::bass : Instrument::guitar, level, block });
    return pairs;
}

/** Each pair's pause: until both presets alone, each on its own processor, are silent. */
void measurePauses (std::vector<PairCase>& pairs, const std::map<std::pair<Instrument, double>, std::vector<float>>& notes,
                    int jobs)
{
    // Each worker writes only the pairs at its own stride, so no two threads touch the same
    // PairCase. The notes map is only read.
    runOnWorkers (jobs, [&] (std::size_t first)
    {
        for (std::size_t i = first; i < pairs.size(); i += (std::size_t) jobs)
        {
            auto& p = pairs[i];
            for (const PresetRow* row : { p.a, p.b })
            {
                const double quiet = silenceAfterNote (*row, notes.at ({ p.instrument, p.levelDb }), p.blockSize,
                                                       longestSilenceSeconds);
                p.silent = p.silent && quiet >= 0.0;
                // A preset that does not fall silent counts as the longest silence. The pause is
                // the longer of the two presets' times.
                p.pause = std::max (p.pause, quiet < 0.0 ? longestSilenceSeconds : quiet);
            }
        }
    });
}

/** Runs [pair][delay][way], both ways of a pair at a delay played together. */
std::vector<SilenceRun> playPairs (const std::vector<PairCase>& pairs,
                                   const std::map<std::pair<Instrument, double>, std::vector<float>>& notes, int jobs)
{
    // Run 2 · i + way, where i = pair · 3 + delay index. Example: pair 1 at 30 ms (index 2) gives
    // i = 5, so runs 10 (a → b) and 11 (b → a).
    std::vector<SilenceRun> runs (pairs.size() * delays * 2);
    runOnWorkers (jobs, [&] (std::size_t first)
    {
        for (std::size_t i = first; i < pairs.size() * delays; i += (std::size_t) jobs)
        {
            const auto& p = pairs[i / delays];
            const double delay = noteDelaysMs[i % delays];
            const auto [ab, ba] = measureChangesInSilence (*p.a, *p.b, notes.at ({ p.instrument, p.levelDb }),
                                                           p.pause + 0.01, delay / 1000.0, p.blockSize);
            runs[2 * i] = { p.a, p.b, delay, &p, ab };
            runs[2 * i + 1] = { p.b, p.a, delay, &p, ba };
        }
    });
    return runs;
}

void printRows (const std::vector<SilenceRun>& runs)
{
    std::printf ("| change | level dBFS | block | pause s | error to new dB at 0 / 10 / 30 ms | error to old dB at 0 / 10 / 30 ms |\n"
                 "|---|---|---|---|---|---|\n");
    for (size_t pair = 0; pair < runs.size() / (2 * delays); ++pair)
        for (size_t way = 0; way < 2; ++way)
        {
            // This is the delay-0 run of this direction; it supplies the labels and the pair data
            // that all three delays share.
            const SilenceRun& first = runs[pair * 2 * delays + way];
            const PairCase& p = *first.pair;
            std::printf ("| %s -> %s | %+.0f | %d | %.2f%s |", presetLabel (*first.from).c_str(), presetLabel (*first.to).c_str(),
                         p.levelDb, p.blockSize, p.pause, p.silent ? "" : " (not silent)");
            for (bool toNew : { true, false })
            {
                for (size_t d = 0; d < delays; ++d)
                {
                    // The run for delay d in this direction sits at pair · 6 + 2 · d + way.
                    const auto& r = runs[pair * 2 * delays + 2 * d + way].result;
                    std::printf ("%s%.1f", d == 0 ? " " : " / ", toNew ? r.errorToNewDb : r.errorToOldDb);
                }
                std::printf (" |");
            }
            std::printf ("\n");
        }
    std::printf ("\n");
}

/** The line of one delay; true when it is the goal's delay and the goal is met. */
bool reportDelay (double delay, const std::vector<SilenceRun>& runs)
{
    std::vector<double> toNew, toOld;
    const SilenceRun* worst = nullptr;
    for (const auto& run : runs)
        if (run.delayMs == delay)
        {
            toNew.push_back (run.result.errorToNewDb);
            toOld.push_back (run.result.errorToOldDb);
            // The worst run is the one with the highest error against the new preset.
            if (worst == nullptr || run.result.errorToNewDb > worst->result.errorToNewDb)
                worst = &run;
        }
    const double median = medianOf (toNew);
    const bool isGoal = delay == goalNoteDelayMs, met = median <= goalErrorDb;
    char goal[48] = "";
    if (isGoal)
        std::snprintf (goal, sizeof goal, " (median <= %.1f)", goalErrorDb);
    std::printf ("%s note %.0f ms after the request, its first 50 ms against the new preset alone, dB%s: median %.2f, "
                 "worst %.2f (%s -> %s, %+.0f dBFS, block %d); against the old preset alone: median %.2f%s\n",
                 isGoal ? "GOAL" : "    ", delay, goal, median, worst->result.errorToNewDb,
                 presetLabel (*worst->from).c_str(), presetLabel (*worst->to).c_str(), worst->pair->levelDb,
                 worst->pair->blockSize, medianOf (toOld), isGoal ? (met ? ": PASS" : ": FAIL") : "");
    // Only the goal delay can report a pass.
    return isGoal && met;
}

} // namespace

int runSilenceFigure (const ChangeFigureOptions& options, const std::vector<PresetRow>& table)
{
    auto pairs = chosenPairs (options, table);
    // No matching pair is reported as a message and counts as success.
    if (pairs.empty())
    {
        std::printf ("No contrasting pair involves a preset matching \"%s\".\n", options.tool.only.c_str());
        return 0;
    }

    std::map<std::pair<Instrument, double>, std::vector<float>> notes;
    for (const auto& p : pairs)
        notes.emplace (std::pair (p.instrument, p.levelDb), noteFromSilence (p.instrument, rate, p.levelDb));
    measurePauses (pairs, notes, options.tool.jobs);
    const auto runs = playPairs (pairs, notes, options.tool.jobs);

    std::printf ("silence: a note (the riff's open E minor chord strummed once, or a fingered low E where both "
                 "presets are bass presets; half a second, faded out over its last 20 ms) through the first preset, "
                 "then digital silence at the input until both presets alone have stayed below -120 dBFS, measured "
                 "per pair, level and block size; the request lands on a block boundary then, and the same note "
                 "starts 0, 10 or 30 ms later. Error: the note's first 50 ms, output less the new preset alone "
                 "(a processor that loaded it before the first note and played the same input), against it. "
                 "Restored on another thread between blocks at 48 kHz.\n\n");
    printContrastingPairs();
    std::printf ("\n");
    printRows (runs);

    bool met = false;
    for (double delay : noteDelaysMs)
        met = reportDelay (delay, runs) || met;
    int notSilent = 0;
    for (const auto& p : pairs)
        notSilent += p.silent ? 0 : 1;
    std::printf ("%d pair runs whose presets did not fall below -120 dBFS within %.0f s (measured after that long).\n",
                 notSilent, longestSilenceSeconds);
    std::printf ("silence: %d of 1 goals met over %zu runs.\n", met ? 1 : 0, runs.size());
    // 3 signals that the goal was not met.
    return met ? 0 : 3;
}

} // namespace quelm::presets
