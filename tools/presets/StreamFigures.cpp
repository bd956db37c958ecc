/*
 * Runs the change figures that act like a player: it builds cases of preset sequences with request
 * offsets, expands each case over the chosen inputs and block sizes, renders every run, measures
 * it against the same presets played alone, and prints tables and one line per goal.
 * runStreamFigure reads the options and the table and hands "silence" to runSilenceFigure; each
 * other name goes to runCaseFigure. runCaseFigure filters the cases, builds the runs and calls
 * playRuns. playRuns first renders each distinct (preset, input, block) alone run once, then
 * renders the changed runs in parallel. Workers share the inputs() vector, which is built before
 * they start, and each writes only to its own runs.
 */
#include "StreamFigures.h"

#include "ChangeFigureSetup.h"
#include "PresetFigures.h"
#include "PresetLevels.h"
#include "PresetStreams.h"
#include "PresetToolRun.h"
#include "ReferenceSignals.h"
#include "SilenceFigure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace quelm::presets
{
namespace
{

constexpr double rate = levelSampleRate;
constexpr double requestOnSine = 0.7;     // the sine has settled
// The riff and the bass line from a little before their power chord and low E (2 s in), to
// spare each run the notes before: the first request comes where it comes in the whole
// riff, inside the held E5 chord (on the bass line's octave E).
constexpr double instrumentFrom = 1.9, instrumentTo = 3.0;
// Offset inside the excerpt, not the whole riff: 2.3 - 1.9 = 0.4 s after the excerpt starts, which
// is 2.3 s into the riff.
constexpr double requestOnRiff = 2.3 - instrumentFrom;
// With 10 requests this gives offsets 0, 0.02, ... 0.18 s, so the scrolling figure's longest
// offset is (10 - 1) * 0.02 = 0.18 s.
constexpr double scrollStepSeconds = 0.02;
constexpr int scrollRequests = 10;
constexpr int randomSequences = 12;
// A fixed seed makes the random-pick sequences the same on every run of the tool, so rows can be
// compared between runs.
constexpr std::uint32_t randomSeed = 30;
// Gaps in milliseconds from the first change back to A; abbaGroups turns them into seconds, so 35
// becomes 0.035.
constexpr double abbaGapsMs[] = { 5, 10, 20, 35, 50, 70 };

// Rounds to the nearest sample rather than truncating, so request positions computed from the same
// seconds always agree.
std::size_t samples (double seconds) { return (std::size_t) std::lround (seconds * rate); }

//==============================================================================
enum class Source { sine, riff, bassLine };

// firstRequest is the sample index of the first request in signal; runLength and streamKeepFrom
// are derived from it.
struct Input
{
    Source source;
    std::string name;
    std::vector<float> signal;
    std::size_t firstRequest;
};

// The sign is always printed, so -18 gives "-18 dBFS" and 0 gives "+0 dBFS".
std::string levelName (double db)
{
    char text[32];
    std::snprintf (text, sizeof text, "%+.0f dBFS", db);
    return text;
}

/** The sine and the instruments' signals at each level, in that order. */
const std::vector<Input>& inputs()
{
    // Order is all sines, then all riffs, then all bass lines, each over changeFigureLevels; a
    // Run's input is an index into this vector. The sine lasts requestOnSine + 1.0 = 1.7 s.
    static const std::vector<Input> all = []
    {
        std::vector<Input> v;
        for (double db : changeFigureLevels)
            v.push_back ({ Source::sine, "sine 220 Hz " + levelName (db), testSine (220.0, db, requestOnSine + 1.0, rate),
                           samples (requestOnSine) });
        for (double db : changeFigureLevels)
            v.push_back ({ Source::riff, "riff " + levelName (db), referenceExcerpt (Instrument::guitar, rate, instrumentFrom, instrumentTo, db),
                           samples (requestOnRiff) });
        for (double db : changeFigureLevels)
            v.push_back ({ Source::bassLine, "bass line " + levelName (db), referenceExcerpt (Instrument::bass, rate, instrumentFrom, instrumentTo, db),
                           samples (requestOnRiff) });
        return v;
    }();
    return all;
}

//==============================================================================
/** The inputs a case plays: the sine, and the riff or, when every preset is a bass
    preset, the bass line; each at both levels. */
std::vector<int> chosenInputs (const ChangeFigureOptions& options, const std::vector<const PresetRow*>& presets)
{
    // The bass line replaces the riff only when every preset of the case is a bass preset; one
    // guitar or keys preset brings back the riff.
    const Source instrument = allBass (presets) ? Source::bassLine : Source::riff;
    std::vector<int> v;
    for (size_t k = 0; k < inputs().size(); ++k)
    {
        const Source s = inputs()[k].source;
        // "riff" drops the sines and "sine" drops the instrument; any other value keeps both.
        // Under "riff", an all-bass case still gets the bass line.
        if ((s == Source::sine && options.input != "riff") || (s == instrument && options.input != "sine"))
            v.push_back ((int) k);
    }
    return v;
}

//==============================================================================
//==============================================================================
/** A case: the preset playing first, then requests at offsets after the first request. */
struct Group
{
    std::string name;      // rows are printed per name
    std::string kind;      // the goals are summarised per kind too
    std::string detail;    // what sets the case apart among those of its name
    std::vector<const PresetRow*> presets;   // the first, then one per request
    std::vector<double> offsets;             // seconds after the first request
};

/** One group played on one input at one block size. */
struct Run
{
    // Index into the groups vector that runCaseFigure builds, not into the figure's unfiltered
    // list.
    size_t group = 0;
    int input = 0;
    int blockSize = 0;
    // Filled by playRuns; empty until then.
    StreamFigures figures;
};

struct Goal
{
    const char* what;
    // A pointer to member, so one Goal reads the same field from any run's StreamFigures.
    double StreamFigures::*value;
    double limit;                  // met while value <= limit
    bool onlyQuietPresets = false; // counts only runs whose loudest preset alone stays at or below -1 dBFS
    bool shownOnly = false;        // printed beside the goals, not one of them
};

// Goals without onlyQuietPresets count every run. The clip goal counts only runs whose loudest
// preset alone peaks at or below -1 dBFS.
bool counts (const Goal& goal, const StreamFigures& f) { return ! goal.onlyQuietPresets || f.loudestAloneDbfs <= -1.0; }

struct StreamFigure
{
    const char* name;
    const char* about;
    // Fixes the run length for every case of the figure, so the alone runs can be shared between
    // cases.
    double longestOffset;   // seconds from the first request to the last
    std::vector<Group> (*groups) (const std::vector<PresetRow>& table);
    std::vector<Goal> goals;
};

std::string sequenceText (const std::vector<const PresetRow*>& presets)
{
    std::string text;
    for (const auto* row : presets)
        text += (text.empty() ? "" : " -> ") + presetLabel (*row);
    return text;
}

std::vector<Group> scrollingGroups (const std::vector<PresetRow>& table)
{
    const size_t count = table.size();
    std::vector<Group> groups;
    std::vector<double> offsets;
    for (int k = 0; k < scrollRequests; ++k)
        offsets.push_back (k * scrollStepSeconds);

    // Windows of the list: each starts from the preset before it, so every step of the list is taken.
    for (size_t first = 0, n = 1; first < count; first += (size_t) scrollRequests, ++n)
    {
        // Each window holds 11 presets: the one before first, then first to first + 9, so it makes
        // 10 requests. Indices wrap, so with 25 rows W3 runs from row 19 through rows 20 to 24 and
        // then 0 to 4.
        Group g { "W" + std::to_string (n), "list windows", "", {}, offsets };
        for (int k = -1; k < scrollRequests; ++k)
            g.presets.push_back (&table[(first + count + (size_t) k) % count]);
        groups.push_back (g);
    }

    std::mt19937 random (randomSeed);
    for (int n = 1; n <= randomSequences; ++n)
    {
        Group g { "R" + std::to_string (n), "random picks", "", {}, offsets };
        g.presets.push_back (&table[random() % count]);
        while (g.presets.size() < (size_t) scrollRequests + 1)
        {
            const PresetRow* next = &table[random() % count];
            // A pick equal to the preset before it is drawn again, so every request changes
            // preset; the same preset may still come back later in the sequence.
            if (next != g.presets.back())
                g.presets.push_back (next);
        }
        groups.push_back (g);
    }
    return groups;
}

std::vector<Group> abbaGroups (const std::vector<PresetRow>& table)
{
    std::vector<std::tuple<const PresetRow*, const PresetRow*, const char*>> pairs;
    for (size_t i = 0; i < table.size(); ++i)
    {
        const PresetRow* a = &table[i];
        // The last row pairs with the first, so every row is an A once as a neighbour.
        const PresetRow* b = &table[(i + 1) % table.size()];
        pairs.push_back ({ a, b, "neighbours" });
        pairs.push_back ({ b, a, "neighbours" });
    }
    for (const auto& [a, b] : contrastingRows (table))
    {
        pairs.push_back ({ a, b, "contrasting" });
        pairs.push_back ({ b, a, "contrasting" });
    }

    std::vector<Group> groups;
    for (const auto& [a, b, kind] : pairs)
        for (double gap : abbaGapsMs)
        {
            char detail[32];
            std::snprintf (detail, sizeof detail, "gap %.0f ms", gap);
            // The presets are {a, b, a} with offsets {0, gap}: a plays first, b is requested at
            // the first request, and a is requested again gap later. Each pair gives 6 groups, one
            // per gap.
            groups.push_back ({ presetLabel (*a) + " -> " + presetLabel (*b) + " -> back", kind, detail, { a, b, a },
                                { 0.0, gap / 1000.0 } });
        }
    return groups;
}

std::vector<Group> singleGroups (const std::vector<PresetRow>& table)
{
    std::vector<Group> groups;
    for (size_t i = 0; i < table.size(); ++i)
    {
        const PresetRow* row = &table[i];
        // Adding size before subtracting 1 keeps the index from going below zero: row 0 takes the
        // last row as its previous.
        const PresetRow* previous = &table[(i + table.size() - 1) % table.size()];
        groups.push_back ({ presetLabel (*previous) + " -> " + presetLabel (*row), "changes", "", { previous, row }, { 0.0 } });
        // A reload requests the preset that is already playing, to show what restoring the same
        // state adds.
        groups.push_back ({ presetLabel (*row) + " reloaded", "reloads", "", { row, row }, { 0.0 } });
    }
    return groups;
}

const Goal overshootGoal { "overshoot over the loudest involved preset alone, dB", &StreamFigures::overshootDb, 1.5 };
const Goal burstGoal { "burst above 4 kHz over the loudest involved preset in the same 30 ms, dB", &StreamFigures::burstDb, 6.0 };
const Goal clipGoal { "output peak where no involved preset alone goes above -1 dBFS, dBFS", &StreamFigures::peakDbfs, 0.0, true };
// shownOnly: printed with its numbers but left out of the goal count and the exit status.
const Goal tickShown { "burst above 4 kHz in 5 ms windows, dB", &StreamFigures::shortBurstDb, 6.0, false, true };

const StreamFigure streamFigures[] = {
    { "scrolling", "10 restores 20 ms apart: windows of the list (each from the preset before it) and random picks",
      (scrollRequests - 1) * scrollStepSeconds, scrollingGroups, { overshootGoal, burstGoal, clipGoal, tickShown } },
    { "abba", "A -> B, then back to A 5 to 70 ms later: every neighbour pair in list order and contrasting pairs, "
              "both ways",
      0.07, abbaGroups, { overshootGoal, burstGoal, clipGoal, tickShown } },
    { "single", "a change into each preset from the one before it in list order (the first from the last) and a "
                "reload of the same preset",
      0.0, singleGroups,
      { burstGoal, { "peak over the louder preset alone, dB", &StreamFigures::overshootDb, 1.0 },
        { "dip below the lower preset alone, dB", &StreamFigures::dipDb, 6.0 },
        { "from the request to the crossfade: output less the outgoing preset alone, against it, dB",
          &StreamFigures::leadErrorDb, -40.0 },
        tickShown } },
};

//==============================================================================
/** The same for every case of a figure on an input: the alone runs serve them all. */
std::size_t runLength (const Input& in, const StreamFigure& figure)
{
    // Depends only on the input and the figure, not on the case; that is what lets one alone run
    // serve every case on that input.
    return streamLength (in.firstRequest + samples (figure.longestOffset));
}

/** Each involved preset alone on each input and block size: the same run whatever the case. */
class AloneRuns
{
public:
    using Key = std::tuple<const PresetRow*, int, int>;   // preset, input, block size

    // emplace does nothing for a key that is already present, so repeated needs keep a single
    // entry.
    void need (const Key& key) { runs.emplace (key, nullptr); }

    void renderAll (int jobs, const StreamFigure& figure)
    {
        // Pointers into map nodes stay valid because a std::map does not move its nodes when
        // entries are added.
        std::vector<std::pair<const Key, std::unique_ptr<BandedRun>>*> todo;
        for (auto& entry : runs)
        {
            const Input& in = inputs()[(size_t) std::get<1> (entry.first)];
            // Every entry is allocated here, before the workers start, so the workers never change
            // the map itself, only the objects its entries own.
            entry.second = std::make_unique<BandedRun>();
            // Only the part kept from streamKeepFrom on is stored, so the reserve is the run
            // length less that start.
            entry.second->reserve (runLength (in, figure) - streamKeepFrom (in.firstRequest));
            todo.push_back (&entry);
        }
        runOnWorkers (jobs, [&] (std::size_t first)
        {
            // Each worker takes every jobs-th entry starting from its own index, so no two workers
            // write the same entry.
            for (std::size_t i = first; i < todo.size(); i += (std::size_t) jobs)
            {
                const auto& [row, input, blockSize] = todo[i]->first;
                const Input& in = inputs()[(size_t) input];
                todo[i]->second->assign (
                    playRequests (*row, {}, in.signal, blockSize, runLength (in, figure), streamKeepFrom (in.firstRequest)));
            }
        });
    }

    // at() throws for a key that never went through need; playRuns asks for exactly the keys it
    // needed.
    const BandedRun& get (const Key& key) const { return *runs.at (key); }

private:
    std::map<Key, std::unique_ptr<BandedRun>> runs;
};

void playRuns (const StreamFigure& figure, const std::vector<Group>& groups, std::vector<Run>& runs, int jobs)
{
    AloneRuns alone;
    for (const auto& run : runs)
        for (const auto* row : distinctPresets (groups[run.group].presets))
            alone.need ({ row, run.input, run.blockSize });
    alone.renderAll (jobs, figure);

    runOnWorkers (jobs, [&] (std::size_t first)
    {
        for (std::size_t i = first; i < runs.size(); i += (std::size_t) jobs)
        {
            Run& run = runs[i];
            const Group& g = groups[run.group];
            const Input& in = inputs()[(size_t) run.input];
            std::vector<std::size_t> offsets;
            for (double seconds : g.offsets)
                offsets.push_back (samples (seconds));

            // The run starts on the first preset; streamRequests turns the remaining presets and
            // their sample offsets, counted from firstRequest, into the change requests.
            const BandedRun changed (playRequests (*g.presets.front(), streamRequests (g.presets, offsets, in.firstRequest),
                                                   in.signal, run.blockSize, runLength (in, figure),
                                                   streamKeepFrom (in.firstRequest)));
            std::vector<const BandedRun*> references;
            for (const auto* row : distinctPresets (g.presets))
                references.push_back (&alone.get ({ row, run.input, run.blockSize }));
            // One reference per distinct preset, in the order distinctPresets returns.
            run.figures = measureStream (changed, references, in.firstRequest, leadEndOf (in.firstRequest, run.blockSize));
        }
    });
}

//==============================================================================
std::string runText (const std::vector<Group>& groups, const Run& run)
{
    const Group& g = groups[run.group];
    std::string text = g.name;
    if (! g.detail.empty())
        text += ", " + g.detail;
    // For example "W1, riff -18 dBFS, block 64"; the detail, such as "gap 35 ms", comes after the
    // name when there is one.
    return text + ", " + inputs()[(size_t) run.input].name + ", block " + std::to_string (run.blockSize);
}

std::string placeText (const Group& g, const Run& run)
{
    std::string text;
    if (! g.detail.empty())
        text += g.detail + ", ";
    // A shorter form for the table cells, since the row already shows the case name.
    return text + inputs()[(size_t) run.input].name + ", " + std::to_string (run.blockSize);
}

/** One row per group name: the worst run of each goal, and where it was. */
void printRows (const StreamFigure& figure, const std::vector<Group>& groups, const std::vector<Run>& runs)
{
    std::printf ("| case | kind |");
    for (const auto& goal : figure.goals)
        std::printf (" %s (worst run) |", goal.what);
    std::printf ("\n|---|---|");
    for (size_t k = 0; k < figure.goals.size(); ++k)
        std::printf ("---|");
    std::printf ("\n");

    // The map sorts names alphabetically, so order keeps the rows in the order the cases were
    // built.
    std::map<std::string, std::vector<const Run*>> byName;
    std::vector<std::string> order;
    for (const auto& run : runs)
    {
        const auto& name = groups[run.group].name;
        // operator[] creates an empty list the first time a name is seen; the emptiness test marks
        // that first time.
        if (byName[name].empty())
            order.push_back (name);
        byName[name].push_back (&run);
    }

    for (const auto& name : order)
    {
        const auto& named = byName[name];
        std::printf ("| %s | %s |", name.c_str(), groups[named.front()->group].kind.c_str());
        for (const auto& goal : figure.goals)
        {
            const Run* worst = nullptr;
            for (const Run* run : named)
                if (counts (goal, run->figures) && (worst == nullptr || run->figures.*goal.value > worst->figures.*goal.value))
                    worst = run;
            // No run counted, for example on the clip goal when every run's loudest preset alone
            // goes above -1 dBFS.
            if (worst == nullptr)
                std::printf (" - |");
            else
                std::printf (" %.2f (%s) |", worst->figures.*goal.value, placeText (groups[worst->group], *worst).c_str());
        }
        std::printf ("\n");
    }
    std::printf ("\n");
}

/** Median, worst and how many runs miss the goal, over the runs `include` accepts. */
struct GoalSummary
{
    // worst starts far below any figure, so the first counted value always replaces it.
    double median = 0.0, worst = -1e300;
    const Run* worstRun = nullptr;
    int runs = 0, missed = 0;
};

template <typename Include>
GoalSummary summarise (const Goal& goal, const std::vector<Run>& runs, Include include)
{
    GoalSummary s;
    std::vector<double> values;
    for (const auto& run : runs)
        if (include (run) && counts (goal, run.figures))
        {
            const double v = run.figures.*goal.value;
            values.push_back (v);
            ++s.runs;
            // Only values strictly above the limit miss; a value equal to the limit meets the
            // goal.
            s.missed += v > goal.limit ? 1 : 0;
            if (v > s.worst)
            {
                s.worst = v;
                s.worstRun = &run;
            }
        }
    s.median = medianOf (values);
    return s;
}

/** The worst runs of a goal, with the presets they went through; then its line per kind and
    over all. False when the goal is missed. */
bool reportGoal (const Goal& goal, const std::vector<Group>& groups, const std::vector<Run>& runs)
{
    std::vector<const Run*> sorted;
    for (const auto& run : runs)
        if (counts (goal, run.figures))
            sorted.push_back (&run);
    std::sort (sorted.begin(), sorted.end(),
               [&] (const Run* a, const Run* b) { return a->figures.*goal.value > b->figures.*goal.value; });
    std::printf ("Worst runs, %s:\n", goal.what);
    // Lists at most the eight highest values, fewer when fewer runs count.
    for (size_t k = 0; k < std::min<size_t> (8, sorted.size()); ++k)
    {
        const Run& run = *sorted[k];
        std::printf ("  %+.2f  %s  (peak %.1f dBFS, loudest alone %.1f dBFS)\n", run.figures.*goal.value,
                     runText (groups, run).c_str(), run.figures.peakDbfs, run.figures.loudestAloneDbfs);
    }

    // Kinds are listed in the order they first appear in the groups, not alphabetically.
    std::vector<std::string> kinds;
    for (const auto& g : groups)
        if (std::find (kinds.begin(), kinds.end(), g.kind) == kinds.end())
            kinds.push_back (g.kind);
    for (const auto& kind : kinds)
    {
        const auto s = summarise (goal, runs, [&] (const Run& r) { return groups[r.group].kind == kind; });
        // A kind with no counted runs prints no line.
        if (s.runs > 0)
            std::printf ("  %s: median %.2f, worst %.2f, %d of %d runs beyond %.1f\n", kind.c_str(), s.median, s.worst,
                         s.missed, s.runs, goal.limit);
    }

    const auto all = summarise (goal, runs, [] (const Run&) { return true; });
    // With no counted runs, nothing is missed and the goal reports as met. The result also comes
    // back for shown-only lines, but the caller ignores it.
    const bool met = all.missed == 0;
    // When there is no worst run, the three empty strings drop the bracketed run text.
    std::printf ("%s %s <= %.1f: median %.2f, worst %.2f%s%s%s; %d of %d runs beyond%s\n\n", goal.shownOnly ? "SHOWN" : "GOAL",
                 goal.what, goal.limit, all.median, all.worst, all.worstRun != nullptr ? " (" : "",
                 all.worstRun != nullptr ? runText (groups, *all.worstRun).c_str() : "", all.worstRun != nullptr ? ")" : "",
                 all.missed, all.runs, goal.shownOnly ? " (not a goal)" : met ? ": PASS" : ": FAIL");
    return met;
}

int runCaseFigure (const StreamFigure& figure, const ChangeFigureOptions& options, const std::vector<PresetRow>& table)
{
    std::vector<Group> groups;
    // A case is kept when involves accepts its presets under options.tool; the filter is applied
    // to whole cases, not to single presets.
    for (auto& g : figure.groups (table))
        if (involves (g.presets, options.tool))
            groups.push_back (std::move (g));

    std::vector<Run> runs;
    // Each kept case runs once for every chosen input and every chosen block size.
    for (size_t i = 0; i < groups.size(); ++i)
        for (int input : chosenInputs (options, groups[i].presets))
            for (int block : chosenBlocks (options))
                runs.push_back ({ i, input, block, {} });
    if (runs.empty())
    {
        std::printf ("No case involves a preset matching \"%s\".\n", options.tool.only.c_str());
        // Returns 0 rather than 3: with no runs there are no goals to miss.
        return 0;
    }

    inputs();   // made once, before the workers share them
    playRuns (figure, groups, runs, options.tool.jobs);

    std::printf ("%s: %s. Restored on another thread between blocks at 48 kHz; each run against fresh processors "
                 "playing each involved preset alone on the same input from the same start. Inputs: a 220 Hz sine "
                 "and the guitar riff (the bass line where every preset is a bass preset) from %.1f to %.1f s, faded "
                 "in over 20 ms, each at -18 and -6 dBFS peak; the first request %.1f s into the sine, %.1f s into "
                 "the riff's part (%.1f s into the riff).\n\n",
                 figure.name, figure.about, instrumentFrom, instrumentTo, requestOnSine, requestOnRiff,
                 instrumentFrom + requestOnRiff);
    if (std::strcmp (figure.name, "scrolling") == 0)
    {
        for (const auto& g : groups)
            std::printf ("%s: %s\n", g.name.c_str(), sequenceText (g.presets).c_str());
        std::printf ("\n");
    }
    if (std::strcmp (figure.name, "abba") == 0)
        printContrastingPairs();
    std::printf ("\n");
    printRows (figure, groups, runs);

    int met = 0, goals = 0;
    for (const auto& goal : figure.goals)
    {
        const bool ok = reportGoal (goal, groups, runs);
        // Shown-only lines are printed but left out of both counts, so they never change the exit
        // status.
        if (! goal.shownOnly)
        {
            ++goals;
            met += ok ? 1 : 0;
        }
    }
    std::printf ("%s: %d of %d goals met over %zu runs.\n", figure.name, met, goals, runs.size());
    return met == goals ? 0 : 3;
}

} // namespace

bool isStreamFigure (const char* name)
{
    // "silence" is checked apart from the table because it has its own runner.
    if (std::strcmp (name, "silence") == 0)
        return true;
    for (const auto& f : streamFigures)
        if (std::strcmp (f.name, name) == 0)
            return true;
    return false;
}

// Kept by hand in line with streamFigures and the silence check above.
const char* streamFigureNames() { return "scrolling abba single silence"; }

int runStreamFigure (const char* name, int argc, char* argv[], int first)
{
    ChangeFigureOptions options;
    if (! readChangeFigureOptions (argc, argv, first, options))
        return 2;

    std::vector<PresetRow> table;
    if (! readPresetRows ("quelm-preset-figures", options.tool.tablePath, table))
        return 1;
    // Applied before the dispatch, so the silence figure and the case figures both see the changed
    // table.
    removeStagesAsAsked (options, table);

    if (std::strcmp (name, "silence") == 0)
        return runSilenceFigure (options, table);
    for (const auto& f : streamFigures)
        if (std::strcmp (f.name, name) == 0)
            return runCaseFigure (f, options, table);
    // A name this function does not know gives the same status as bad options.
    return 2;
}

} // namespace quelm::presets
