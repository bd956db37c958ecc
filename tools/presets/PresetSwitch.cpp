#include "PresetSwitch.h"

#include "PresetLevels.h"

#include "engine/processor/AmpSimAudioProcessor.h"

#include <algorithm>
#include <memory>
#include <cmath>
#include <thread>

namespace quelm::presets
{
namespace
{

constexpr double rate = levelSampleRate;
constexpr double preRollSeconds = 0.25;   // the loaded models and ramps settle in silence
constexpr double afterSeconds = 0.1;      // played after the sound starts to change
constexpr int burstSamples = (int) (0.030 * rate);

/** Samples from a change to its crossfade: the incoming sound first plays unheard. */
size_t leadSamples() { return (size_t) Crossfade::leadAt ((float) rate); }
constexpr int levelWindow = (int) (0.005 * rate);
constexpr int levelHop = (int) (0.001 * rate);
constexpr double silentBurst = 1.0e-3;    // -60 dBFS
constexpr double silentLevelDb = -60.0;

struct Played
{
    std::vector<float> left, right;
    size_t change = 0;   // first sample after the change, from the signal's start
};

void loadPreset (AmpSimAudioProcessor& processor, const PresetRow& row)
{
    const auto bytes = presetBytes (row);
    processor.restorePreset (row.category, row.position, bytes.data(), (int) bytes.size());
}

/** `from` plays the signal on a new processor; with `to`, the change happens at the first
    block boundary `changeSeconds` into the signal or later. Every run starts from the same
    state, so that runs of one preset agree sample for sample up to a change. */
Played play (const PresetRow& from, const PresetRow* to, const std::vector<float>& signal, double changeSeconds)
{
    auto owned = std::make_unique<AmpSimAudioProcessor>();
    AmpSimAudioProcessor& processor = *owned;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (rate, switchBlockSize);
    processor.prepareToPlay (rate, switchBlockSize);
    loadPreset (processor, from);

    const auto preRoll = (size_t) (preRollSeconds * rate);
    const auto wanted = preRoll + (size_t) (changeSeconds * rate);
    const size_t changeBlockStart = (wanted + switchBlockSize - 1) / switchBlockSize * switchBlockSize;
    const size_t total = changeBlockStart + leadSamples() + (size_t) (afterSeconds * rate);

    Played out;
    out.change = changeBlockStart - preRoll;
    juce::AudioBuffer<float> block (2, switchBlockSize);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < total; start += switchBlockSize)
    {
        if (start == changeBlockStart && to != nullptr)
        {
            std::thread host ([&] { loadPreset (processor, *to); });
            host.join();
        }

        const int length = (int) std::min<size_t> (switchBlockSize, total - start);
        block.setSize (2, length, false, false, true);
        fillFromSignal (block.getWritePointer (0), block.getWritePointer (1), length, start, preRoll, signal);

        processor.processBlock (block, midi);

        for (int i = 0; i < length; ++i)
            if (start + (size_t) i >= preRoll)
            {
                out.left.push_back (block.getSample (0, i));
                out.right.push_back (block.getSample (1, i));
            }
    }

    processor.releaseResources();
    return out;
}

/** An eighth-order Butterworth high-pass at 4 kHz, run over the whole channel. */
std::vector<double> aboveFourKilohertz (const std::vector<float>& x)
{
    constexpr double qs[4] = { 0.50979558, 0.60134489, 0.89997622, 2.56291545 };
    std::vector<double> y (x.begin(), x.end());
    const double w = 2.0 * M_PI * 4000.0 / rate;
    for (double q : qs)
    {
        const double alpha = std::sin (w) / (2.0 * q), c = std::cos (w), a0 = 1.0 + alpha;
        const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0;
        const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
        double s1 = 0.0, s2 = 0.0;
        for (double& v : y)
        {
            const double out = b0 * v + s1;
            s1 = b1 * v - a1 * out + s2;
            s2 = b2 * v - a2 * out;
            v = out;
        }
    }
    return y;
}

struct BandWindow
{
    double energy = 0.0, peak = 0.0;
};

/** A run's channels above 4 kHz, filtered once for every window taken from them. */
struct HighBand
{
    std::vector<double> left, right;

    explicit HighBand (const Played& p) : left (aboveFourKilohertz (p.left)), right (aboveFourKilohertz (p.right)) {}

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

double peakAfterChange (const Played& p)
{
    double peak = 0.0;
    for (const auto* channel : { &p.left, &p.right })
        for (size_t n = p.change; n < channel->size(); ++n)
            peak = std::max (peak, (double) std::abs ((*channel)[n]));
    return peak;
}

double levelDb (const Played& p, size_t first)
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
    const Played before = play (from, nullptr, signal, changeSeconds);
    const Played after = play (to, nullptr, signal, changeSeconds);
    const Played changed = play (from, &to, signal, changeSeconds);

    // A burst in the 30 ms after the change and in the 30 ms after its crossfade starts
    // (the moment the sound starts to change), whichever is worse.
    SwitchFigures f;
    f.burstDb = -1.0e9;
    const HighBand highBefore (before), highAfter (after), highChanged (changed);
    for (const size_t from : { changed.change, changed.change + leadSamples() })
    {
        const BandWindow burst = highChanged.window (from);
        double db = ratioDb (burst.energy, std::max (highBefore.window (from).energy, highAfter.window (from).energy));
        if (burst.peak < silentBurst)
            db = std::min (db, 0.0);
        f.burstDb = std::max (f.burstDb, db);
    }

    const double steadyPeak = std::max (peakAfterChange (before), peakAfterChange (after));
    f.overshootDb = 2.0 * ratioDb (peakAfterChange (changed), steadyPeak);

    // The lowest level after the change against the lowest either preset comes to by itself
    // in the same span (a tremolo or a flanger has its own dips, at its own moments).
    double lowestSteady = 0.0, lowestChanged = 0.0;
    for (size_t first = changed.change; first + (size_t) levelWindow <= changed.left.size(); first += (size_t) levelHop)
    {
        lowestSteady = std::min ({ lowestSteady, levelDb (before, first), levelDb (after, first) });
        lowestChanged = std::min (lowestChanged, levelDb (changed, first));
    }
    f.dipDb = std::max (0.0, std::max (lowestSteady, silentLevelDb) - std::max (lowestChanged, silentLevelDb));
    return f;
}

} // namespace quelm::presets
