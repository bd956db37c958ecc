#include "PresetSwitch.h"

#include "PresetLevels.h"
#include "PresetRuns.h"

#include "dsp/Crossfade.h"

#include <algorithm>
#include <cmath>

namespace quelm::presets
{
namespace
{

constexpr double rate = levelSampleRate;
constexpr double afterSeconds = 0.1;      // played after the sound starts to change
constexpr int burstSamples = (int) (0.030 * rate);

/** Samples from a change to its crossfade: the incoming sound first plays unheard. */
size_t leadSamples() { return (size_t) Crossfade::leadAt ((float) rate); }
constexpr int levelWindow = (int) (0.005 * rate);
constexpr int levelHop = (int) (0.001 * rate);
constexpr double silentBurst = 1.0e-3;    // -60 dBFS
constexpr double silentLevelDb = -60.0;

/** `from` plays the signal on a new processor; with `to`, the change happens at the first
    block boundary `changeSeconds` into the signal or later. */
PlayedRun play (const PresetRow& from, const PresetRow* to, const std::vector<float>& signal, double changeSeconds)
{
    const auto at = (size_t) (changeSeconds * rate);
    std::vector<PresetRequest> requests;
    if (to != nullptr)
        requests.push_back ({ at, to });
    return playRequests (from, requests, signal, switchBlockSize,
                         landingOf (at, switchBlockSize) + leadSamples() + (size_t) (afterSeconds * rate));
}

struct BandWindow
{
    double energy = 0.0, peak = 0.0;
};

/** A run's channels above 4 kHz, filtered once for every window taken from them. */
struct HighBand
{
    std::vector<double> left, right;

    explicit HighBand (const PlayedRun& p) : left (aboveFourKilohertz (p.left)), right (aboveFourKilohertz (p.right)) {}

    /** The 30 ms from sample `from` on. */
    BandWindow window (size_t from) const
    {
        BandWindow w;
        for (const auto* high : { &left, &right })
            for (size_t n = from; n < from + (size_t) burstSamples && n < high->size(); ++n)
            {
                w.energy += (*high)[n] * (*high)[n];
                w.peak = std::max (w.peak, std::abs ((*high)[n]));
            }
        return w;
    }
};

double peakAfterChange (const PlayedRun& p, size_t change)
{
    double peak = 0.0;
    for (const auto* channel : { &p.left, &p.right })
        for (size_t n = change; n < channel->size(); ++n)
            peak = std::max (peak, (double) std::abs ((*channel)[n]));
    return peak;
}

double levelDb (const PlayedRun& p, size_t first)
{
    double sum = 0.0;
    for (const auto* channel : { &p.left, &p.right })
        for (size_t n = first; n < first + (size_t) levelWindow; ++n)
            sum += (double) (*channel)[n] * (*channel)[n];
    return 10.0 * std::log10 (std::max (sum / (2.0 * levelWindow), 1e-30));
}

double ratioDb (double a, double b) { return 10.0 * std::log10 (std::max (a, 1e-30) / std::max (b, 1e-30)); }

} // namespace

SwitchFigures measurePresetChange (const PresetRow& from, const PresetRow& to, const std::vector<float>& signal,
                                   double changeSeconds)
{
    const PlayedRun before = play (from, nullptr, signal, changeSeconds);
    const PlayedRun after = play (to, nullptr, signal, changeSeconds);
    const PlayedRun changed = play (from, &to, signal, changeSeconds);
    const size_t change = landingOf ((size_t) (changeSeconds * rate), switchBlockSize);

    // A burst in the 30 ms after the change and in the 30 ms after its crossfade starts
    // (the moment the sound starts to change), whichever is worse.
    SwitchFigures f;
    f.burstDb = -1.0e9;
    const HighBand highBefore (before), highAfter (after), highChanged (changed);
    for (const size_t from : { change, change + leadSamples() })
    {
        const BandWindow burst = highChanged.window (from);
        double db = ratioDb (burst.energy, std::max (highBefore.window (from).energy, highAfter.window (from).energy));
        if (burst.peak < silentBurst)
            db = std::min (db, 0.0);
        f.burstDb = std::max (f.burstDb, db);
    }

    const double steadyPeak = std::max (peakAfterChange (before, change), peakAfterChange (after, change));
    f.overshootDb = 2.0 * ratioDb (peakAfterChange (changed, change), steadyPeak);

    // The lowest level after the change against the lowest either preset comes to by itself
    // in the same span (a tremolo or a flanger has its own dips, at its own moments).
    double lowestSteady = 0.0, lowestChanged = 0.0;
    for (size_t first = change; first + (size_t) levelWindow <= changed.left.size(); first += (size_t) levelHop)
    {
        lowestSteady = std::min ({ lowestSteady, levelDb (before, first), levelDb (after, first) });
        lowestChanged = std::min (lowestChanged, levelDb (changed, first));
    }
    f.dipDb = std::max (0.0, std::max (lowestSteady, silentLevelDb) - std::max (lowestChanged, silentLevelDb));
    return f;
}

} // namespace quelm::presets
