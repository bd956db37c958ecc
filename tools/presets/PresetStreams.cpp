/*
 * Turns played runs into the figures of a preset change. Each run is copied into a BandedRun that
 * holds a prefix sum and per-sample peaks of its band above 4 kHz, so any window's band energy is
 * one subtraction. measureRequestStream plays every distinct preset alone, then the changed
 * stream, all with the same length and kept start. measureStream then compares them window by
 * window from the first request. Positions are samples after the signal's start, and the runs'
 * indices line up only because they share `from` and length.
 */
#include "PresetStreams.h"

#include "PresetLevels.h"

#include "dsp/Crossfade.h"

#include <algorithm>
#include <cmath>

namespace quelm::presets
{
namespace
{

constexpr double rate = levelSampleRate;
// At 48 kHz these are 1440-sample bursts, 240-sample ticks and level windows, and 48-sample hops.
constexpr std::size_t burstSamples = (std::size_t) (0.030 * rate);
constexpr std::size_t tickSamples = (std::size_t) (0.005 * rate);
constexpr std::size_t burstHop = (std::size_t) (0.001 * rate);
constexpr std::size_t levelWindow = (std::size_t) (0.005 * rate);
constexpr std::size_t levelHop = (std::size_t) (0.001 * rate);
constexpr double silentBurst = 1.0e-3;   // -60 dBFS
constexpr double silentLevelDb = -60.0;

// Power ratio in dB. Both sides are floored at 1e-30, so silence gives a large finite figure.
double ratioDb (double a, double b) { return 10.0 * std::log10 (std::max (a, 1e-30) / std::max (b, 1e-30)); }

/** Mean square level of both channels over [first, first + levelWindow), dB. */
double windowLevelDb (const PlayedRun& p, std::size_t first)
{
    // Needs first ≥ p.from and first + levelWindow ≤ p.end(). The sum covers both channels, hence
    // the division by twice the window.
    double sum = 0.0;
    for (const auto* channel : { &p.left, &p.right })
        for (std::size_t n = first - p.from; n < first - p.from + levelWindow; ++n)
            sum += (double) (*channel)[n] * (*channel)[n];
    return 10.0 * std::log10 (std::max (sum / (2.0 * (double) levelWindow), 1e-30));
}

/** The worst window of `window` samples, 1 ms apart, from `first` on: the band's energy
    against the loudest involved preset's there, dB; at most 0 where it peaks below -60 dBFS. */
double worstBurstDb (const BandedRun& changed, const std::vector<const BandedRun*>& alone, std::size_t first,
                     std::size_t window)
{
    // Stays at −1e9 if no whole window fits before the run's end.
    double worst = -1.0e9;
    for (; first + window <= changed.played.end(); first += burstHop)
    {
        // The reference is the largest band energy of any alone run in this same window.
        double louder = 0.0;
        for (const auto* run : alone)
            louder = std::max (louder, run->bandEnergy (first, window));
        double db = ratioDb (changed.bandEnergy (first, window), louder);
        // The quiet-window waiver only removes a gain; a negative figure stands.
        if (db > 0.0 && changed.bandPeak (first, window) < silentBurst)
            db = 0.0;
        worst = std::max (worst, db);
    }
    return worst;
}

} // namespace

double levelDbfs (double level) { return level > 0.0 ? 20.0 * std::log10 (level) : -200.0; }

void BandedRun::reserve (std::size_t n)
{
    played.left.reserve (n);
    played.right.reserve (n);
    // One more slot than samples, because bandSums[0] is zero and a window's energy is bandSums[b]
    // − bandSums[a].
    bandSums.reserve (n + 1);
    bandPeaks.reserve (n);
}

void BandedRun::assign (const PlayedRun& run)
{
    played.from = run.from;
    played.left.assign (run.left.begin(), run.left.end());
    played.right.assign (run.right.begin(), run.right.end());
    // The filter runs over the kept samples only, so its start-up falls in the 10 ms that
    // streamKeepFrom places before the first request.
    const auto left = aboveFourKilohertz (played.left), right = aboveFourKilohertz (played.right);
    bandSums.assign (left.size() + 1, 0.0);
    bandPeaks.resize (left.size());
    for (std::size_t n = 0; n < left.size(); ++n)
    {
        bandSums[n + 1] = bandSums[n] + left[n] * left[n] + right[n] * right[n];
        bandPeaks[n] = (float) std::max (std::abs (left[n]), std::abs (right[n]));
    }
}

double BandedRun::bandEnergy (std::size_t first, std::size_t n) const
{
    // Both ends are clamped to the last slot, so a window running past the end counts only the
    // samples there. first must not be before played.from.
    const std::size_t a = std::min (first - played.from, bandSums.size() - 1);
    const std::size_t b = std::min (a + n, bandSums.size() - 1);
    return bandSums[b] - bandSums[a];
}

double BandedRun::bandPeak (std::size_t first, std::size_t n) const
{
    const std::size_t a = std::min (first - played.from, bandPeaks.size());
    const std::size_t b = std::min (a + n, bandPeaks.size());
    // An empty range, such as one at or past the end, gives 0.
    return a < b ? (double) *std::max_element (bandPeaks.begin() + (long) a, bandPeaks.begin() + (long) b) : 0.0;
}

double BandedRun::peakFrom (std::size_t first) const
{
    double peak = 0.0;
    for (const auto* channel : { &played.left, &played.right })
        for (std::size_t n = first - played.from; n < channel->size(); ++n)
            peak = std::max (peak, (double) std::abs ((*channel)[n]));
    return peak;
}

double errorDb (const PlayedRun& run, const PlayedRun& reference, std::size_t first, std::size_t end)
{
    double error = 0.0, energy = 0.0;
    // Both vectors are indexed with run's offset, so reference must share run's `from` and be at
    // least as long.
    for (const auto& [a, b] : { std::pair (&run.left, &reference.left), std::pair (&run.right, &reference.right) })
        for (std::size_t n = first - run.from; n < end - run.from && n < a->size(); ++n)
        {
            const double d = (double) (*a)[n] - (*b)[n];
            error += d * d;
            energy += (double) (*b)[n] * (*b)[n];
        }
    // Identical outputs, silent or not, give −200 rather than the ratio's floor.
    if (error == 0.0)
        return -200.0;
    return ratioDb (error, energy);
}

std::size_t streamLength (std::size_t lastRequest)
{
    // A landing comes at most one block after its request, and 512 stands for the largest block
    // size.
    constexpr int largestBlock = 512;
    return lastRequest + largestBlock + (std::size_t) Crossfade::changeLengthAt ((float) rate) + (std::size_t) (0.1 * rate);
}

// firstRequest must be at least 10 ms of samples, or the unsigned subtraction wraps.
std::size_t streamKeepFrom (std::size_t firstRequest) { return firstRequest - (std::size_t) (0.01 * rate); }

std::size_t leadEndOf (std::size_t at, int blockSize)
{
    return landingOf (at, blockSize) + (std::size_t) Crossfade::leadAt ((float) rate);
}

std::vector<PresetRequest> streamRequests (const std::vector<const PresetRow*>& presets,
                                           const std::vector<std::size_t>& offsets, std::size_t firstRequest)
{
    std::vector<PresetRequest> requests;
    // offsets[k] goes with presets[k + 1], and surplus entries are ignored. For example, presets
    // {A, B, A} with offsets {0, 2400} and firstRequest 24000 give B at 24000 and A at 26400.
    for (std::size_t k = 0; k < offsets.size() && k + 1 < presets.size(); ++k)
        requests.push_back ({ firstRequest + offsets[k], presets[k + 1] });
    return requests;
}

std::vector<const PresetRow*> distinctPresets (const std::vector<const PresetRow*>& presets)
{
    std::vector<const PresetRow*> v;
    // Rows are told apart by address. Keeping first occurrences in place makes presets[0] the
    // alone.front() that measureStream treats as the starting preset.
    for (const auto* row : presets)
        if (std::find (v.begin(), v.end(), row) == v.end())
            v.push_back (row);
    return v;
}

StreamFigures measureRequestStream (const std::vector<const PresetRow*>& presets, const std::vector<std::size_t>& offsets,
                                    const std::vector<float>& signal, int blockSize, std::size_t firstRequest)
{
    // The length follows the last offset, so offsets are taken as ascending, which playRequests
    // needs too.
    const std::size_t length = streamLength (firstRequest + (offsets.empty() ? 0 : offsets.back()));
    const std::size_t keep = streamKeepFrom (firstRequest);
    std::vector<BandedRun> alone;
    for (const auto* row : distinctPresets (presets))
        alone.emplace_back (playRequests (*row, {}, signal, blockSize, length, keep));
    // Pointers are taken only after `alone` is complete, since each emplace_back may move its
    // elements.
    std::vector<const BandedRun*> references;
    for (const auto& run : alone)
        references.push_back (&run);

    const BandedRun changed (playRequests (*presets.front(), streamRequests (presets, offsets, firstRequest), signal,
                                           blockSize, length, keep));
    return measureStream (changed, references, firstRequest, leadEndOf (firstRequest, blockSize));
}

StreamFigures measureStream (const BandedRun& changed, const std::vector<const BandedRun*>& alone,
                             std::size_t firstRequest, std::size_t leadEnd)
{
    StreamFigures f;
    const std::size_t end = changed.played.end();

    double loudest = 0.0;
    for (const auto* run : alone)
        loudest = std::max (loudest, run->peakFrom (firstRequest));
    const double peak = changed.peakFrom (firstRequest);
    f.peakDbfs = levelDbfs (peak);
    f.loudestAloneDbfs = levelDbfs (loudest);
    // ratioDb works on power, so doubling gives 20 log10 of the amplitude ratio. A peak of 0.5
    // against 0.25 gives about 6.02 dB.
    f.overshootDb = 2.0 * ratioDb (peak, loudest);

    f.burstDb = worstBurstDb (changed, alone, firstRequest, burstSamples);
    f.shortBurstDb = worstBurstDb (changed, alone, firstRequest, tickSamples);

    // A tremolo or a flanger has dips of its own, at its own moments.
    double lowestAlone = 0.0, lowestChanged = 0.0;
    // Both minima start at 0 dB and run over every window and every alone run. The changed run's
    // lowest window is therefore set against the lowest any preset reaches anywhere in the span.
    for (std::size_t first = firstRequest; first + levelWindow <= end; first += levelHop)
    {
        for (const auto* run : alone)
            lowestAlone = std::min (lowestAlone, windowLevelDb (run->played, first));
        lowestChanged = std::min (lowestChanged, windowLevelDb (changed.played, first));
    }
    // With alone at −20 dB and changed at −35 dB, the dip is 15 dB. A changed level of −80 dB
    // counts as −60 dB, which gives 40 dB.
    f.dipDb = std::max (0.0, std::max (lowestAlone, silentLevelDb) - std::max (lowestChanged, silentLevelDb));

    // alone.front() is the first preset's run, and the end is capped at the run's end.
    f.leadErrorDb = errorDb (changed.played, alone.front()->played, firstRequest, std::min (leadEnd, end));
    return f;
}

} // namespace quelm::presets
