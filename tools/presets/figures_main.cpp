// Renders factory presets through the plug-in processor on synthesized signals and
// prints one voicing figure for each, with the medians and the worst case:
//
//   fizz        Guitar Distorted: share of a guitar riff's output above 5 kHz
//   alias-1319  a 1319 Hz sine at -12 dBFS: what lies off the note's harmonics
//   alias-5k    a 5 kHz sine at -6 dBFS: what lies below 4.9 kHz
//               (both with the presets' delay, modulation and reverb pedals off)
//   dynamics    overdrive presets: 1 kHz output change from -30 to -6 dBFS input, THD+N
//   clean       clean presets not named Crunch: THD+N at 1 kHz and 110 Hz, -18 and -6 dBFS
//   headroom    output peak on the reference signal peaking at -6 dBFS (hot pickups)
//   levels      output RMS against the median of its group (guitar and keys on the guitar
//               riff, bass on the bass line) and against the median of all
//   tone        LOW, MID and HIGH swept 0 -> 1: change of each control's own region
//   presence    third-octave bands of the riff's output (1.6, 3.15 and 5 kHz re all), and
//               what the preset adds at 1.6 and 3.15 kHz against the 400/800 Hz bands
//   response    a sine stepped from 500 Hz to 16 kHz at -30 dBFS: the first frequency
//               above 1 kHz 10 dB below it, and the 8 kHz band against the 2 kHz band
//               (without the presets' delay, modulation and reverb pedals)
//   switch      a change into each preset from the one before it in list order (the first
//               from the last) and a reload of the same preset, while a 220 Hz sine at
//               -18 dBFS or the guitar riff plays: the burst above 4 kHz, the overshoot
//               and the dip that the change adds (PresetSwitch.h)
//   load-time   how long a state load holds the calling thread (LoadTimeFigure.cpp)
//
// The preset change figures as a player makes changes (StreamFigures.h), each at blocks of
// 32, 64 and 512 on a 220 Hz sine and the riff (the bass line for bass presets) at -18
// and -6 dBFS, against each involved preset playing alone; they print a line per goal
// with PASS or FAIL and exit with 3 when a goal is missed:
//   scrolling   10 restores 20 ms apart through windows of the list and random picks
//   abba        A -> B -> A with the step back 5 to 70 ms after the first change
//   single      each change in list order and each reload, with how far the output strays
//               from the outgoing preset before the crossfade
//   silence     a change in digital silence, then a note 0, 10 or 30 ms later
//
// Usage: quelm-preset-figures figure [--table [file]] [--only text] [--jobs n]
//                                    [--block 32|64|512] [--input sine|riff]
//                                    [--no-ambience] [--no-pedals]
//   Presets come from the readable preset table (the source one unless a file is given),
//   the same bytes the embedded resources are made of. --only keeps the presets (or, for
//   the change figures, the cases involving a preset) whose "category / name" contains
//   the text; --block and --input keep one block size or input of the change figures.
//   --no-ambience and --no-pedals play every preset of a change figure with its ambience
//   mix at 0 or every pedal bypassed: what is left of a miss then is the change's own.

#include "LoadTimeFigure.h"
#include "PresetFigures.h"
#include "PresetLevels.h"
#include "PresetSwitch.h"
#include "PresetToolRun.h"
#include "ReferenceSignals.h"
#include "ResponseFigures.h"
#include "StreamFigures.h"

#include "PresetTable.h"

#include "engine/processor/FactoryPresetTable.h"
#include "engine/processor/MainParameterSpecs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace quelm;
using namespace quelm::presets;

namespace
{

enum Category
{
    guitarClean, guitarOverdrive, guitarDistorted, guitarFx, keysClean, keysOverdrive, keysFx,
    bassClean, bassOverdrive, bassFx
};

constexpr int distortionPedal = 11, superDistortionPedal = 12;
// Pedals that only delay, modulate or reverberate: no aliasing of theirs, but their pitch
// swing and echoes would count as energy off the note's harmonics.
constexpr int timeAndModulationPedals[] = { 1, 2, 3, 4, 5, 6, 7 };
constexpr double rate = levelSampleRate;
constexpr double sineSeconds = 1.5;
constexpr double switchOnSine = 0.7;   // the sine has settled
constexpr double switchOnRiff = 2.3;   // inside the held E5 chord

bool isFx (int category) { return category == guitarFx || category == keysFx || category == bassFx; }

/** Effect presets that mean to sound broken: a lo-fi or broken name, or an active
    distortion pedal in front of the amplifier. Their aliasing is theirs. */
bool deliberatelyLoFi (const PresetRow& row)
{
    if (! isFx (row.category))
        return false;
    for (const char* word : { "Lofi", "Broke" })
        if (row.displayName.find (word) != std::string::npos)
            return true;
    for (int slot = 0; slot < presetSlots; ++slot)
        if ((row.slotTypes[slot] == distortionPedal || row.slotTypes[slot] == superDistortionPedal)
            && row.hostValues[firstBypassParameter + slot] <= 0.5f)
            return true;
    return false;
}

struct Context
{
    PresetLevelMeter& meter;
    const PresetRow& row;
    const PresetRow& previous;   // the row before in list order (the last one for the first)

    PresetOutput render (const std::vector<float>& signal, double tailSeconds, const PresetRow* changed = nullptr) const
    {
        const auto bytes = presetBytes (changed != nullptr ? *changed : row);
        return meter.render (row.category, row.position, signal, &bytes, tailSeconds);
    }

    Instrument instrument() const { return instrumentOfCategory (row.category); }
};

/** One figure: which presets it measures, its columns, how one preset is measured and
    what the summary says about all of them. */
struct Figure
{
    const char* name;
    std::function<bool (const PresetRow&)> selects;
    std::vector<const char*> columns;
    std::function<std::vector<double> (const Context&)> measure;
    std::function<void (const std::vector<const PresetRow*>&, const std::vector<std::vector<double>>&)> summarise;
};

struct Signals
{
    std::vector<float> riff, bassLine, hotRiff, hotBassLine, sine1319, sine5k, sine1kLow, sine1kHigh,
        sine1kClean, sine110Clean, sine110Hot, sine220Switch;

    Signals()
        : riff (referenceSignal (Instrument::guitar, rate)), bassLine (referenceSignal (Instrument::bass, rate)),
          hotRiff (referenceSignalAtPeak (Instrument::guitar, rate, -6.0)),
          hotBassLine (referenceSignalAtPeak (Instrument::bass, rate, -6.0)),
          sine1319 (testSine (1319.0, -12.0, sineSeconds, rate)), sine5k (testSine (5000.0, -6.0, sineSeconds, rate)),
          sine1kLow (testSine (1000.0, -30.0, sineSeconds, rate)), sine1kHigh (testSine (1000.0, -6.0, sineSeconds, rate)),
          sine1kClean (testSine (1000.0, -18.0, sineSeconds, rate)), sine110Clean (testSine (110.0, -18.0, sineSeconds, rate)),
          sine110Hot (testSine (110.0, -6.0, sineSeconds, rate)),
          sine220Switch (testSine (220.0, -18.0, switchOnSine + 0.2, rate))
    {
    }

    const std::vector<float>& reference (Instrument i) const { return i == Instrument::bass ? bassLine : riff; }
    const std::vector<float>& hot (Instrument i) const { return i == Instrument::bass ? hotBassLine : hotRiff; }
};

const Signals& signals()
{
    static const Signals s;
    return s;
}

/** The preset with its delay, modulation and reverb pedals switched off. */
PresetRow withoutTimeAndModulation (const PresetRow& row)
{
    PresetRow changed = row;
    for (int slot = 0; slot < presetSlots; ++slot)
        for (int type : timeAndModulationPedals)
            if (row.slotTypes[slot] == type)
                changed.hostValues[firstBypassParameter + slot] = 1.0f;
    return changed;
}

SineSpectrum sineFigure (const Context& c, const std::vector<float>& sine, double hz)
{
    const auto out = c.render (sine, 0.0);
    if (! out.loaded || ! out.finite)
        return {};
    return analyseSine (out.left, sine.size(), hz, rate);
}

/** For the aliasing figures: the preset without its delay, modulation and reverb pedals,
    and each partial taken ±50 Hz wide, for the pitch swing of the ambience's own reverb. */
SineSpectrum aliasingFigure (const Context& c, const std::vector<float>& sine, double hz, double belowHz = 0.0)
{
    const PresetRow dry = withoutTimeAndModulation (c.row);
    const auto out = c.render (sine, 0.0, &dry);
    if (! out.loaded || ! out.finite)
        return {};
    return analyseSine (out.left, sine.size(), hz, rate, belowHz, 50.0);
}

/** Prints the median of each category's values in a column and the worst value of
    the presets `counts` accepts (highest, or lowest when `lowIsWorse`). */
void summariseColumn (const char* what, size_t column, bool lowIsWorse,
                      const std::vector<const PresetRow*>& rows, const std::vector<std::vector<double>>& values,
                      const std::function<bool (const PresetRow&)>& counts = [] (const PresetRow&) { return true; })
{
    std::map<int, std::vector<double>> byCategory;
    std::vector<double> all;
    double worst = lowIsWorse ? 1e300 : -1e300;
    std::string worstName;

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const double v = values[i][column];
        byCategory[rows[i]->category].push_back (v);
        all.push_back (v);
        if (counts (*rows[i]) && (lowIsWorse ? v < worst : v > worst))
        {
            worst = v;
            worstName = presetLabel (*rows[i]);
        }
    }

    std::printf ("%s: median %.1f", what, medianOf (all));
    for (const auto& [category, v] : byCategory)
        std::printf (", %s %.1f", presetCategoryNames[category], medianOf (v));
    if (worstName.empty())
        std::printf ("; no preset the goal holds for was measured.\n");
    else
        std::printf ("; worst %.1f (%s).\n", worst, worstName.c_str());
}

/** The presets the presence and response goals hold for: guitar and keys overdrive and distortion. */
bool isGuitarOrKeysDrive (const PresetRow& row)
{
    return row.category == guitarOverdrive || row.category == guitarDistorted || row.category == keysOverdrive;
}

/** Lists the goal's presets whose value in a column lies outside [lo, hi]. */
void listOutside (const char* what, size_t column, double lo, double hi, const std::vector<const PresetRow*>& rows,
                  const std::vector<std::vector<double>>& values)
{
    int outside = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (isGuitarOrKeysDrive (*rows[i]) && (values[i][column] < lo || values[i][column] > hi))
        {
            std::printf ("  %s %.1f: %s\n", what, values[i][column], presetLabel (*rows[i]).c_str());
            ++outside;
        }
    std::printf ("  %d guitar and keys drive presets outside the goal.\n", outside);
}

const SteppedSine& smallSignalSweep()
{
    static const SteppedSine sweep = makeSteppedSine (-30.0, rate);
    return sweep;
}

/** The presence and small-signal response figures. */
void addToneFigures (std::vector<Figure>& f)
{
    const auto drive = [] (const PresetRow& r) { return isGuitarOrKeysDrive (r); };

    f.push_back ({ "presence", [] (const PresetRow&) { return true; },
                   { "1.6 kHz re all dB", "3.15 kHz re all dB", "5 kHz re all dB", "1.6 kHz added dB", "3.15 kHz added dB" },
                   [] (const Context& c)
                   {
                       const auto& input = signals().reference (c.instrument());
                       double binHz = 0.0;
                       const auto inputSpectrum = signalSpectrum (input, binHz, rate);
                       const auto out = c.render (input, 1.0);
                       double outBinHz = 0.0;
                       const auto spectrum = outputSpectrum (out, outBinHz, rate);
                       return std::vector<double> {
                           thirdOctaveShareDb (spectrum, outBinHz, 1600.0), thirdOctaveShareDb (spectrum, outBinHz, 3150.0),
                           thirdOctaveShareDb (spectrum, outBinHz, 5000.0),
                           presenceDb (spectrum, outBinHz, 1600.0) - presenceDb (inputSpectrum, binHz, 1600.0),
                           presenceDb (spectrum, outBinHz, 3150.0) - presenceDb (inputSpectrum, binHz, 3150.0) };
                   },
                   [drive] (const auto& rows, const auto& values)
                   {
                       double binHz = 0.0;
                       const auto spectrum = signalSpectrum (signals().riff, binHz, rate);
                       std::printf ("The guitar riff itself, third octaves re all:");
                       for (double hz : { 400.0, 800.0, 1600.0, 3150.0, 5000.0 })
                           std::printf (" %.0f Hz %.1f dB", hz, thirdOctaveShareDb (spectrum, binHz, hz));
                       std::printf (".\n");

                       summariseColumn ("1.6 kHz band, dB of all", 0, true, rows, values, drive);
                       summariseColumn ("3.15 kHz band, dB of all", 1, true, rows, values, drive);
                       summariseColumn ("5 kHz band, dB of all", 2, true, rows, values, drive);
                       summariseColumn ("1.6 kHz added against 400/800 Hz, dB (goal -8 .. +8; worst of the guitar and "
                                        "keys drive presets, lowest)", 3, true, rows, values, drive);
                       listOutside ("1.6 kHz", 3, -8.0, 8.0, rows, values);
                       summariseColumn ("3.15 kHz added against 400/800 Hz, dB (goal -8 .. +8; worst of the guitar and "
                                        "keys drive presets, lowest)", 4, true, rows, values, drive);
                       listOutside ("3.15 kHz", 4, -8.0, 8.0, rows, values);
                   } });

    f.push_back ({ "response", [] (const PresetRow&) { return true; },
                   { "10 dB down above 1 kHz, Hz", "8 kHz band re 2 kHz band, dB" },
                   [] (const Context& c)
                   {
                       // Without delay, modulation and reverb pedals: a tremolo or vibrato
                       // would move each step's level with its own phase.
                       const auto& sweep = smallSignalSweep();
                       const PresetRow dry = withoutTimeAndModulation (c.row);
                       const auto out = c.render (sweep.signal, 0.0, &dry);
                       if (! out.loaded || ! out.finite)
                           return std::vector<double> { 0.0, 999.0 };
                       const auto gains = steppedSineResponseDb (sweep, out.left, rate);
                       return std::vector<double> { firstDropAbove (sweep.frequencies, gains, 1000.0, 10.0),
                                                    thirdOctaveResponseDb (sweep.frequencies, gains, 8000.0)
                                                        - thirdOctaveResponseDb (sweep.frequencies, gains, 2000.0) };
                   },
                   [drive] (const auto& rows, const auto& values)
                   {
                       summariseColumn ("First frequency above 1 kHz 10 dB below it, Hz (goal >= 3500; worst of the "
                                        "guitar and keys drive presets)", 0, true, rows, values, drive);
                       listOutside ("10 dB down at", 0, 3500.0, 1e9, rows, values);
                       summariseColumn ("8 kHz band against the 2 kHz band, dB (goal <= -15; worst of the guitar and "
                                        "keys drive presets)", 1, false, rows, values, drive);
                       listOutside ("8 kHz re 2 kHz", 1, -1e9, -15.0, rows, values);
                   } });
}

std::vector<Figure> figures()
{
    const auto all = [] (const PresetRow&) { return true; };
    const auto notLoFi = [] (const PresetRow& r) { return ! deliberatelyLoFi (r); };

    std::vector<Figure> f;

    f.push_back ({ "fizz", [] (const PresetRow& r) { return r.category == guitarDistorted; },
                   { "above 5 kHz, dB of all" },
                   [] (const Context& c)
                   {
                       const auto out = c.render (signals().riff, 1.0);
                       double binHz = 0.0;
                       const auto spectrum = outputSpectrum (out, binHz, rate);
                       return std::vector<double> { shareDb (spectrum, binHz, 5000.0, 0.5 * rate) };
                   },
                   [] (const auto& rows, const auto& values)
                   { summariseColumn ("Energy above 5 kHz, dB of all (goal <= -25)", 0, false, rows, values); } });

    f.push_back ({ "alias-1319", all, { "off the harmonics, dB" },
                   [] (const Context& c)
                   { return std::vector<double> { aliasingFigure (c, signals().sine1319, 1319.0).offHarmonicsDb() }; },
                   [notLoFi] (const auto& rows, const auto& values)
                   { summariseColumn ("1319 Hz at -12 dBFS, off the harmonics against the note, dB (goal <= -40; "
                                      "worst without the lo-fi effect presets)", 0, false, rows, values, notLoFi); } });

    f.push_back ({ "alias-5k", all, { "below 4.9 kHz, dB" },
                   [] (const Context& c)
                   { return std::vector<double> { aliasingFigure (c, signals().sine5k, 5000.0, 4900.0).belowDb() }; },
                   [notLoFi] (const auto& rows, const auto& values)
                   { summariseColumn ("5 kHz at -6 dBFS, below 4.9 kHz against the note, dB (goal <= -35; "
                                      "worst without the lo-fi effect presets)", 0, false, rows, values, notLoFi); } });

    f.push_back ({ "dynamics",
                   [] (const PresetRow& r)
                   { return r.category == guitarOverdrive || r.category == keysOverdrive || r.category == bassOverdrive; },
                   { "level change dB", "THD+N -30 dBFS %", "THD+N -6 dBFS %" },
                   [] (const Context& c)
                   {
                       const auto low = sineFigure (c, signals().sine1kLow, 1000.0);
                       const auto high = sineFigure (c, signals().sine1kHigh, 1000.0);
                       return std::vector<double> { high.levelDb() - low.levelDb(), 100.0 * low.thdPlusNoise(),
                                                    100.0 * high.thdPlusNoise() };
                   },
                   [] (const auto& rows, const auto& values)
                   {
                       // A compressor preset that says so in its name may answer less.
                       const auto answering = [] (const PresetRow& r)
                       {
                           return (r.category == guitarOverdrive || r.category == keysOverdrive)
                                  && r.displayName.find ("Compressed") == std::string::npos;
                       };
                       summariseColumn ("1 kHz output change, -30 -> -6 dBFS, dB (goal >= +6; worst of Guitar and Keys "
                                        "Overdrive not named Compressed)",
                                        0, true, rows, values, answering);
                       int falling = 0;
                       for (size_t i = 0; i < rows.size(); ++i)
                           if (values[i][2] <= values[i][1])
                           {
                               std::printf ("THD+N does not rise: %s\n", presetLabel (*rows[i]).c_str());
                               ++falling;
                           }
                       std::printf ("%d presets whose THD+N does not rise with the input.\n", falling);
                   } });

    f.push_back ({ "clean",
                   [] (const PresetRow& r)
                   {
                       return (r.category == guitarClean || r.category == keysClean || r.category == bassClean)
                              && r.displayName.find ("Crunch") == std::string::npos;
                   },
                   { "THD+N 1 kHz -18 dBFS %", "THD+N 110 Hz -18 dBFS %", "THD+N 1 kHz -6 dBFS %", "THD+N 110 Hz -6 dBFS %" },
                   [] (const Context& c)
                   {
                       const auto& s = signals();
                       return std::vector<double> { 100.0 * sineFigure (c, s.sine1kClean, 1000.0).thdPlusNoise(),
                                                    100.0 * sineFigure (c, s.sine110Clean, 110.0).thdPlusNoise(),
                                                    100.0 * sineFigure (c, s.sine1kHigh, 1000.0).thdPlusNoise(),
                                                    100.0 * sineFigure (c, s.sine110Hot, 110.0).thdPlusNoise() };
                   },
                   [] (const auto& rows, const auto& values)
                   {
                       summariseColumn ("THD+N 1 kHz at -18 dBFS, % (goal <= 3)", 0, false, rows, values);
                       summariseColumn ("THD+N 110 Hz at -18 dBFS, % (goal <= 3)", 1, false, rows, values);
                       summariseColumn ("THD+N 1 kHz at -6 dBFS, % (goal <= 10)", 2, false, rows, values);
                       summariseColumn ("THD+N 110 Hz at -6 dBFS, % (goal <= 10)", 3, false, rows, values);
                   } });

    f.push_back ({ "headroom", all, { "peak dBFS" },
                   [] (const Context& c)
                   {
                       const auto out = c.render (signals().hot (c.instrument()), 1.0);
                       float peak = 0.0f;
                       for (const auto* channel : { &out.left, &out.right })
                           for (float y : *channel)
                               peak = std::max (peak, std::abs (y));
                       return std::vector<double> { out.finite ? 20.0 * std::log10 (std::max (peak, 1e-9f)) : 999.0 };
                   },
                   [] (const auto& rows, const auto& values)
                   {
                       summariseColumn ("Output peak on the signal peaking at -6 dBFS, dBFS (goal <= 0)", 0, false, rows, values);
                       int over = 0;
                       for (const auto& v : values)
                           over += v[0] > 0.0 ? 1 : 0;
                       std::printf ("%d presets above 0 dBFS.\n", over);
                   } });

    f.push_back ({ "levels", all, { "RMS dBFS", "vs group median dB", "vs median of all dB" },
                   [] (const Context& c)
                   {
                       const auto out = c.render (signals().reference (c.instrument()), 1.0);
                       double sum = 0.0;
                       for (const auto* channel : { &out.left, &out.right })
                           for (float y : *channel)
                               sum += (double) y * y;
                       const double rms = std::sqrt (sum / std::max<double> (1.0, 2.0 * (double) out.left.size()));
                       return std::vector<double> { out.finite ? 20.0 * std::log10 (std::max (rms, 1e-12)) : 999.0, 0.0, 0.0 };
                   },
                   nullptr });

    f.push_back ({ "tone", all, { "LOW dB", "MID dB", "HIGH dB" },
                   [] (const Context& c)
                   {
                       const bool bass = c.instrument() == Instrument::bass;
                       // Each control's own region of the instrument's spectrum.
                       const double regions[3][2] = { { bass ? 40.0 : 60.0, bass ? 200.0 : 250.0 },
                                                      { bass ? 400.0 : 600.0, bass ? 1500.0 : 2000.0 },
                                                      { bass ? 2500.0 : 3000.0, bass ? 6000.0 : 8000.0 } };
                       const int parameters[3] = { ampLowParameter, ampMidParameter, ampHighParameter };
                       std::vector<double> changes;
                       for (int k = 0; k < 3; ++k)
                       {
                           double level[2] = {};
                           for (int end = 0; end < 2; ++end)
                           {
                               PresetRow changed = c.row;
                               changed.hostValues[parameters[k]] = (float) end;
                               const auto out = c.render (signals().reference (c.instrument()), 0.3, &changed);
                               double binHz = 0.0;
                               const auto spectrum = outputSpectrum (out, binHz, rate);
                               level[end] = regionDb (spectrum, binHz, regions[k][0], regions[k][1]);
                           }
                           changes.push_back (level[1] - level[0]);
                       }
                       return changes;
                   },
                   [] (const auto& rows, const auto& values)
                   {
                       const char* names[3] = { "LOW 0 -> 1, own region, dB (goal >= 6)", "MID 0 -> 1, own region, dB (goal >= 6)",
                                                "HIGH 0 -> 1, own region, dB (goal >= 6)" };
                       for (size_t k = 0; k < 3; ++k)
                       {
                           summariseColumn (names[k], k, true, rows, values);
                           int below = 0;
                           for (const auto& v : values)
                               below += v[k] < 6.0 ? 1 : 0;
                           std::printf ("  %d presets below 6 dB.\n", below);
                       }
                   } });

    addToneFigures (f);
    f.push_back ({ "switch", all,
                   { "sine change burst dB", "overshoot dB", "dip dB", "sine reload burst dB", "overshoot dB", "dip dB",
                     "riff change burst dB", "overshoot dB", "dip dB", "riff reload burst dB", "overshoot dB", "dip dB" },
                   [] (const Context& c)
                   {
                       std::vector<double> v;
                       const std::pair<const std::vector<float>*, double> plays[2] = { { &signals().sine220Switch, switchOnSine },
                                                                                       { &signals().riff, switchOnRiff } };
                       for (const auto& [signal, at] : plays)
                           for (const PresetRow* from : { &c.previous, &c.row })
                           {
                               const auto s = measurePresetChange (*from, c.row, *signal, at);
                               v.insert (v.end(), { s.burstDb, s.overshootDb, s.dipDb });
                           }
                       return v;
                   },
                   [] (const auto& rows, const auto& values)
                   {
                       std::printf ("Changes restored on another thread between blocks of %d; a row's change comes into it "
                                    "from the row before in list order (the first from the last).\n", switchBlockSize);
                       const char* what[3] = { "burst above 4 kHz in 30 ms over the higher preset, dB (goal <= 6)",
                                               "peak over the louder preset, dB (goal <= 1)", "dip, dB (goal <= 6)" };
                       const char* when[4] = { "sine, change", "sine, reload", "riff, change", "riff, reload" };
                       for (size_t k = 0; k < 12; ++k)
                       {
                           const std::string title = std::string (when[k / 3]) + ": " + what[k % 3];
                           summariseColumn (title.c_str(), k, false, rows, values);
                       }
                   } });

    return f;
}

/** Fills the level columns: each preset against its group's median and the median of all. */
void summariseLevels (const std::vector<const PresetRow*>& rows, std::vector<std::vector<double>>& values)
{
    std::vector<double> guitar, bass, all;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        (instrumentOfCategory (rows[i]->category) == Instrument::bass ? bass : guitar).push_back (values[i][0]);
        all.push_back (values[i][0]);
    }
    const double medians[2] = { medianOf (guitar), medianOf (bass) }, overall = medianOf (all);

    double worstGroup = 0.0, worstAll = 0.0;
    std::string worstGroupName, worstAllName;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        values[i][1] = values[i][0] - medians[instrumentOfCategory (rows[i]->category) == Instrument::bass ? 1 : 0];
        values[i][2] = values[i][0] - overall;
        if (std::fabs (values[i][1]) > std::fabs (worstGroup))
        {
            worstGroup = values[i][1];
            worstGroupName = presetLabel (*rows[i]);
        }
        if (std::fabs (values[i][2]) > std::fabs (worstAll))
        {
            worstAll = values[i][2];
            worstAllName = presetLabel (*rows[i]);
        }
    }

    int outsideGroup = 0, outsideAll = 0;
    for (const auto& v : values)
    {
        outsideGroup += std::fabs (v[1]) > 3.0 ? 1 : 0;
        outsideAll += std::fabs (v[2]) > 3.0 ? 1 : 0;
    }
    std::printf ("Medians: guitar and keys %.2f dBFS, bass %.2f dBFS, all %.2f dBFS.\n", medians[0], medians[1], overall);
    std::printf ("Against the group median: worst %+.2f dB (%s), %d presets beyond 3 dB (goal 0).\n", worstGroup,
                 worstGroupName.c_str(), outsideGroup);
    std::printf ("Against the median of all: worst %+.2f dB (%s), %d presets beyond 3 dB.\n", worstAll,
                 worstAllName.c_str(), outsideAll);
}

int usage()
{
    std::fprintf (stderr, "usage: quelm-preset-figures figure [--table [file]] [--only text] [--jobs n]\n"
                          "       (the change figures also [--block 32|64|512] [--input sine|riff] [--no-ambience] [--no-pedals])\nfigures:");
    for (const auto& f : figures())
        std::fprintf (stderr, " %s", f.name);
    std::fprintf (stderr, " %s load-time\n", streamFigureNames());
    return 2;
}

} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
        return usage();
    if (isStreamFigure (argv[1]))
    {
        const int status = runStreamFigure (argv[1], argc, argv, 2);
        return status == 2 ? usage() : status;
    }
    if (std::strcmp (argv[1], "load-time") == 0)
        return runLoadTimeFigure (argc, argv, 2);

    const auto all = figures();
    const auto found = std::find_if (all.begin(), all.end(), [&] (const Figure& f) { return std::strcmp (f.name, argv[1]) == 0; });
    if (found == all.end())
        return usage();
    const Figure& figure = *found;

    // The presets always come from the table here, --table or not.
    PresetToolOptions options;
    if (! readPresetToolOptions (argc, argv, 2, options))
        return usage();
    const std::string& tablePath = options.tablePath;
    const int jobs = options.jobs;

    std::vector<PresetRow> table;
    if (! readPresetRows ("quelm-preset-figures", tablePath, table))
        return 1;

    std::vector<const PresetRow*> rows;
    for (const auto& row : table)
        if (figure.selects (row) && isSelected (options, row))
            rows.push_back (&row);

    signals();   // made once, before the workers share them
    smallSignalSweep();

    std::vector<std::vector<double>> values (rows.size());
    // A processor of its own for every row: one that measured another preset before keeps a
    // little of its sound (lines, filter states, phases), and which one that was depends on --jobs.
    auto work = [&] (size_t first)
    {
        for (size_t i = first; i < rows.size(); i += (size_t) jobs)
        {
            PresetLevelMeter meter;
            values[i] = figure.measure (Context { meter, *rows[i], rows[i] == &table.front() ? table.back() : *(rows[i] - 1) });
        }
    };
    runOnWorkers (jobs, work);

    if (std::strcmp (figure.name, "levels") == 0)
        summariseLevels (rows, values);

    std::printf ("\nPresets from %s, 48 kHz stereo, block %d.\n\n| category | preset |", tablePath.c_str(), levelBlockSize);
    for (const char* column : figure.columns)
        std::printf (" %s |", column);
    std::printf ("\n|---|---|");
    for (size_t k = 0; k < figure.columns.size(); ++k)
        std::printf ("---|");
    std::printf ("\n");

    for (size_t i = 0; i < rows.size(); ++i)
    {
        std::printf ("| %s | %s%s |", presetCategoryNames[rows[i]->category], rows[i]->displayName.c_str(),
                     deliberatelyLoFi (*rows[i]) ? " (lo-fi effect)" : "");
        for (double v : values[i])
            std::printf (" %.2f |", v);
        std::printf ("\n");
    }
    std::printf ("\n");

    if (figure.summarise)
        figure.summarise (rows, values);
    return 0;
}
