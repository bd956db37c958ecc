// load-time: every factory preset restored as a host restores a saved state (the whole
// 200-byte state through setStateInformation), in list order and in a random order, each
// walk in a process of its own that has loaded nothing before, with a tenth of a second of
// audio played on the same thread between two restores (so that every change has ended).
// It prints the time each call held the calling thread and, from a second walk that makes
// the restore's steps one by one, where that time goes:
//   values    the 40 host values written (the board first holding slots that change type)
//   decode    the amplifier's shaper-table set made from its resource (0 while it is held)
//   model     the rest of the amplifier model: record, engine preparation, equaliser
//   cabinet, ambience
//   pedals    the pedal board's restore (pedals chosen anew prepared and cleared)
//   editor    the open editor's refresh (--editor only; needs a display)
// With --plugin FILE (QUELM.so or QUELM.vst3, repeatable) a further walk restores the state
// through the built deliverable: effSetChunk for VST2; for VST3 the component's and the
// controller's setState, through the framework's hosting (its XML unwrapping included).
//
// Usage: quelm-preset-figures load-time [--seed n] [--runs n] [--editor] [--thread-time] [--plugin file]...
// Run it on a quiet core (taskset -c N) for figures worth comparing. On a busy machine,
// --runs n makes every walk n times, each in a fresh process, and keeps each preset's
// shortest time: time that other processes took from the core only ever adds. And
// --thread-time counts only the calling thread's own processor time (page faults
// included), leaving out the time other processes held its core (not on a virtual
// machine whose own processors are shared, where stolen time counts as the thread's).

#include "LoadTimeFigure.h"

#include "PresetTable.h"
#include "PresetToolRun.h"
#include "tools/host/PluginHosting.h"

#include "embedded/ResourceLookup.h"
#include "engine/amp/ShaperTableSet.h"
#include "engine/models/ModelNames.h"
#include "engine/processor/AmpSimAudioProcessor.h"
#include "engine/processor/FactoryPresetTable.h"
#include "engine/processor/ModelRecords.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#if defined (__unix__)
 #include <sys/mman.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace quelm::presets
{

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksBetweenLoads = 10;   // 107 ms: longer than a whole preset change
constexpr double goalMs = 2.0;

enum Order { listOrder, randomOrder, numOrders };
const char* const orderNames[numOrders] = { "list order", "random order" };

enum StepColumn { valuesStep, decodeStep, modelStep, cabinetStep, ambienceStep, pedalsStep, editorStep, numSteps };
const char* const stepNames[numSteps] = { "values", "decode", "model", "cabinet", "ambience", "pedals", "editor" };

struct Options
{
    unsigned seed = 1;
    int runs = 1;
    bool editor = false;
    bool threadTime = false;
    std::vector<std::string> plugins;
};

bool countThreadTime = false;   // --thread-time: the calling thread's processor time, not the clock's

double nowMs()
{
#if defined (__unix__)
    if (countThreadTime)
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1e3 + (double) t.tv_nsec * 1e-6;
    }
#endif
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <typename Call>
double millisecondsOf (Call&& call)
{
    const double start = nowMs();
    call();
    return nowMs() - start;
}

/** What a host saves for a factory preset: its 188 bytes, its category, its index, "not modified". */
juce::MemoryBlock hostState (const PresetRow& row)
{
    auto bytes = presetBytes (row);
    for (const int word : { row.category, row.position, 0 })
        for (int k = 0; k < 4; ++k)
            bytes.push_back ((std::uint8_t) ((std::uint32_t) word >> (8 * k)));
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

/** A quiet 220 Hz sine in both channels, block after block. */
class Player
{
public:
    void play (juce::AudioProcessor& processor, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, 0.03f * (float) std::sin (2.0 * M_PI * 220.0 * (double) (position + i) / sampleRate));
            position += blockSize;
            processor.processBlock (buffer, midi);
        }
    }

private:
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    long long position = 0;
};

/** Times, per preset in walk order, where restoreState spends its time, by making its
    steps one by one through the processor's own calls. */
void timeRestoreSteps (AmpSimAudioProcessor& processor, EditorLink* editor, const PresetRow& row, double* out)
{
    PedalType types[PedalBoard::numSlots];
    std::copy (row.slotTypes, row.slotTypes + PedalBoard::numSlots, types);

    out[valuesStep] = millisecondsOf ([&] {
        for (int i = 0; i < numHostParameters; ++i)
            processor.getHostParameter (i)->setValueNotifyingHost (row.hostValues[i]);
    });

    // The set made here is still held when the model loads, which then finds it made.
    AmpModelRecord record;
    const ResourceData recordData = findResource (ampModelResourceNames[row.ampIndex]);
    SharedShaperTables set;
    if (record.read (recordData.data, recordData.size))
        out[decodeStep] = millisecondsOf ([&] { set = sharedEmbeddedShaperTableSet (record.tableSet); });
    out[modelStep] = millisecondsOf ([&] { processor.setAmpModel (row.ampIndex); });
    set.reset();

    out[cabinetStep] = millisecondsOf ([&] { processor.setCabinet (row.cabinetIndex); });
    out[ambienceStep] = millisecondsOf ([&] { processor.setAmbienceCharacter (row.ambienceIndex); });

    PedalBoard::SlotSettings settings[PedalBoard::numSlots];
    for (int slot = 0; slot < PedalBoard::numSlots; ++slot)
    {
        for (int knob = 0; knob < PedalBoard::knobsPerSlot; ++knob)
            settings[slot].knobs[knob] = processor.getHostValue (firstBoardParameter + slot * PedalBoard::knobsPerSlot + knob);
        settings[slot].bypassed = processor.getHostValue (firstBypassParameter + slot) > 0.5f;
    }
    out[pedalsStep] = millisecondsOf ([&] { processor.pedalBoard.restoreSlots (types, settings); });
    processor.setPresetSelection ({ row.category, row.position, false });

    if (editor != nullptr)
        out[editorStep] = millisecondsOf ([&] { editor->processorStateRestored(); });
}

/** The walks, each made in a process of its own. */
enum class WalkKind { stateLoad, steps, plugin };

struct Walk
{
    WalkKind kind;
    std::string plugin;   // for WalkKind::plugin
    int columns() const { return kind == WalkKind::steps ? numSteps : 1; }
};

/** Runs one walk over the presets in the given order and writes its times: column c of
    preset p (list position) at out[p × numSteps + c]. False when it could not run. */
bool runWalk (const Walk& walk, const Options& options, const std::vector<PresetRow>& rows,
              const std::vector<int>& order, double* out)
{
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    if (options.editor || walk.kind == WalkKind::plugin)
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

    Player player;

    if (walk.kind == WalkKind::plugin)
    {
        juce::String error;
        auto loaded = host::loadPlugin (juce::File::getCurrentWorkingDirectory().getChildFile (walk.plugin), sampleRate, blockSize, error);
        if (loaded.instance == nullptr)
        {
            std::fprintf (stderr, "quelm-preset-figures: %s\n", error.toRawUTF8());
            return false;
        }
        auto& instance = *loaded.instance;
        instance.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        instance.prepareToPlay (sampleRate, blockSize);
        player.play (instance, blocksBetweenLoads);

        for (const int p : order)
        {
            const auto state = hostState (rows[(size_t) p]);
            out[(size_t) p * numSteps] = millisecondsOf ([&] { host::writeProcessorState (instance, state); });
            player.play (instance, blocksBetweenLoads);
        }
        instance.releaseResources();
        return true;
    }

    auto processor = std::make_unique<AmpSimAudioProcessor>();
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    if (options.editor)
        editor.reset (processor->createEditorIfNeeded());
    auto* link = dynamic_cast<EditorLink*> (editor.get());

    player.play (*processor, blocksBetweenLoads);

    for (const int p : order)
    {
        const auto& row = rows[(size_t) p];
        double* times = out + (size_t) p * numSteps;
        if (walk.kind == WalkKind::stateLoad)
        {
            const auto state = hostState (row);
            times[0] = millisecondsOf ([&] { processor->setStateInformation (state.getData(), (int) state.getSize()); });
        }
        else
        {
            timeRestoreSteps (*processor, link, row, times);
        }
        player.play (*processor, blocksBetweenLoads);
    }

    editor.reset();
    processor.reset();
    return true;
}

/** Runs the walk in a child process, so that nothing loaded before (a shaper set the
    process still holds) shortens it. */
bool runWalkFresh (const Walk& walk, const Options& options, const std::vector<PresetRow>& rows,
                   const std::vector<int>& order, double* out)
{
#if defined (__unix__)
    std::fflush (stdout);
    std::fflush (stderr);
    const pid_t child = fork();
    if (child == 0)
        _exit (runWalk (walk, options, rows, order, out) ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
#else
    return runWalk (walk, options, rows, order, out);
#endif
}

/** Room for every walk's times that the child processes can write. */
double* sharedTimes (std::size_t count)
{
#if defined (__unix__)
    void* memory = mmap (nullptr, count * sizeof (double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<double*> (memory);
#else
    return new double[count];
#endif
}

bool readOptions (int argc, char* argv[], int first, Options& options)
{
    for (int i = first; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--seed") == 0 && i + 1 < argc)
            options.seed = (unsigned) std::strtoul (argv[++i], nullptr, 10);
        else if (std::strcmp (argv[i], "--runs") == 0 && i + 1 < argc)
            options.runs = std::max (1, std::atoi (argv[++i]));
        else if (std::strcmp (argv[i], "--editor") == 0)
            options.editor = true;
        else if (std::strcmp (argv[i], "--thread-time") == 0)
            options.threadTime = true;
        else if (std::strcmp (argv[i], "--plugin") == 0 && i + 1 < argc)
            options.plugins.push_back (argv[++i]);
        else
            return false;
    }
    return true;
}

double medianOfCopy (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::string walkTitle (const Walk& walk)
{
    if (walk.kind == WalkKind::plugin)
        return "through " + walk.plugin.substr (walk.plugin.find_last_of ('/') + 1);
    return walk.kind == WalkKind::stateLoad ? "setStateInformation" : "steps";
}

} // namespace

int runLoadTimeFigure (int argc, char* argv[], int first)
{
    Options options;
    if (! readOptions (argc, argv, first, options))
    {
        std::fprintf (stderr, "usage: quelm-preset-figures load-time [--seed n] [--runs n] [--editor] [--thread-time] [--plugin file]...\n");
        return 2;
    }
    countThreadTime = options.threadTime;

    std::vector<PresetRow> rows;
    if (! readPresetRows ("quelm-preset-figures", QUELM_FACTORY_PRESET_TABLE, rows))
        return 1;
    const std::size_t numPresets = rows.size();

    std::vector<int> orders[numOrders];
    orders[listOrder].resize (numPresets);
    std::iota (orders[listOrder].begin(), orders[listOrder].end(), 0);
    orders[randomOrder] = orders[listOrder];
    std::shuffle (orders[randomOrder].begin(), orders[randomOrder].end(), std::mt19937 (options.seed));

    std::vector<Walk> walks { { WalkKind::stateLoad, {} }, { WalkKind::steps, {} } };
    for (const auto& plugin : options.plugins)
        walks.push_back ({ WalkKind::plugin, plugin });

    const std::size_t perWalk = numPresets * numSteps;
    std::vector<double> times (walks.size() * numOrders * perWalk, 1e300);
    double* const run = sharedTimes (perWalk);
    if (run == nullptr)
        return 1;
    const auto at = [&] (std::size_t w, int o) { return times.data() + (w * numOrders + (std::size_t) o) * perWalk; };

    for (int r = 0; r < options.runs; ++r)
        for (std::size_t w = 0; w < walks.size(); ++w)
            for (int o = 0; o < numOrders; ++o)
            {
                std::fill (run, run + perWalk, 0.0);
                if (! runWalkFresh (walks[w], options, rows, orders[o], run))
                {
                    std::fprintf (stderr, "quelm-preset-figures: the %s walk in %s failed\n", walkTitle (walks[w]).c_str(), orderNames[o]);
                    return 1;
                }
                double* const kept = at (w, o);
                for (std::size_t k = 0; k < perWalk; ++k)
                    kept[k] = std::min (kept[k], run[k]);
            }

    const int stepColumns = options.editor ? numSteps : editorStep;
    const auto columnsOf = [&] (const Walk& walk) { return walk.kind == WalkKind::steps ? stepColumns : 1; };

    std::printf ("Each factory preset restored as a saved state (200 bytes), 48 kHz stereo, %d-sample blocks, "
                 "%d blocks played between two restores on the same thread; every walk in a fresh process%s. "
                 "Random order: seed %u. Times in ms on the calling thread (%s).%s\n\n",
                 blockSize, blocksBetweenLoads,
                 options.runs > 1 ? (", made " + std::to_string (options.runs) + " times, each preset's shortest time kept").c_str() : "",
                 options.seed, options.threadTime ? "its own processor time" : "by the clock",
                 options.editor ? " An editor is open." : "");

    std::printf ("| category | preset | amp |");
    for (const auto& walk : walks)
        for (int o = 0; o < numOrders; ++o)
            for (int c = 0; c < columnsOf (walk); ++c)
                std::printf (" %s%s%s, %s |", walkTitle (walk).c_str(), walk.kind == WalkKind::steps ? ": " : "",
                             walk.kind == WalkKind::steps ? stepNames[c] : "", o == listOrder ? "list" : "random");
    std::printf ("\n|---|---|---|");
    for (const auto& walk : walks)
        for (int k = 0; k < numOrders * columnsOf (walk); ++k)
            std::printf ("---|");
    std::printf ("\n");

    for (std::size_t p = 0; p < numPresets; ++p)
    {
        std::printf ("| %s | %s | %d |", presetCategoryNames[rows[p].category], rows[p].displayName.c_str(), rows[p].ampIndex);
        for (std::size_t w = 0; w < walks.size(); ++w)
            for (int o = 0; o < numOrders; ++o)
                for (int c = 0; c < columnsOf (walks[w]); ++c)
                    std::printf (" %.3f |", at (w, o)[p * numSteps + (std::size_t) c]);
        std::printf ("\n");
    }

    std::printf ("\n");
    for (std::size_t w = 0; w < walks.size(); ++w)
        for (int o = 0; o < numOrders; ++o)
        {
            const double* walkTimes = at (w, o);
            const auto& order = orders[o];
            for (int c = 0; c < columnsOf (walks[w]); ++c)
            {
                std::vector<double> all, ampChanged;
                double worst = -1.0;
                std::size_t worstPreset = 0;
                int overGoal = 0;
                for (std::size_t k = 0; k < order.size(); ++k)
                {
                    const std::size_t p = (std::size_t) order[k];
                    const double t = walkTimes[p * numSteps + (std::size_t) c];
                    all.push_back (t);
                    if (k > 0 && rows[(std::size_t) order[k - 1]].ampIndex != rows[p].ampIndex)
                        ampChanged.push_back (t);
                    if (t > worst)
                    {
                        worst = t;
                        worstPreset = p;
                    }
                    overGoal += t > goalMs ? 1 : 0;
                }
                std::printf ("%s%s%s, %s: median %.3f ms, worst %.3f ms (%s), median where the amplifier changed %.3f ms",
                             walkTitle (walks[w]).c_str(), walks[w].kind == WalkKind::steps ? ": " : "",
                             walks[w].kind == WalkKind::steps ? stepNames[c] : "", orderNames[o], medianOfCopy (all),
                             worst, presetLabel (rows[worstPreset]).c_str(), medianOfCopy (ampChanged));
                if (walks[w].kind != WalkKind::steps)
                    std::printf (", %d above %.0f ms (goal: none)", overGoal, goalMs);
                std::printf (".\n");
            }
        }
    return 0;
}

} // namespace quelm::presets
