/*
 * Drives a new processor block by block as a host would: stereo buses, prepared at the level
 * sample rate, one preset restored up front, then pre-roll silence and the signal. Each due
 * restore runs on its own thread, which is joined before the next block is processed. Only output
 * from the kept point on is collected.
 */
#include "PresetRuns.h"

#include "PresetLevels.h"

#include "engine/processor/AmpSimAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

namespace quelm::presets
{
namespace
{

constexpr double rate = levelSampleRate;

// The pre-roll in samples: at 48 kHz, 12000.
std::size_t preRollSamples() { return (std::size_t) (runPreRollSeconds * rate); }

void loadPreset (AmpSimAudioProcessor& processor, const PresetRow& row)
{
    const auto bytes = presetBytes (row);
    processor.restorePreset (row.category, row.position, bytes.data(), (int) bytes.size());
}

} // namespace

// Block boundaries fall at multiples of blockSize counted from the run's start, pre-roll included,
// so the moment is rounded up there and the pre-roll is taken off again. With a 12000-sample
// pre-roll, blocks of 512 and at = 100: (12100 + 511) / 512 = 24, and 24 × 512 − 12000 = 288.
std::size_t landingOf (std::size_t at, int blockSize)
{
    const std::size_t block = (std::size_t) blockSize;
    return (preRollSamples() + at + block - 1) / block * block - preRollSamples();
}

PlayedRun playRequests (const PresetRow& first, const std::vector<PresetRequest>& requests,
                        const std::vector<float>& signal, int blockSize, std::size_t length, std::size_t keepFrom)
{
    auto owned = std::make_unique<AmpSimAudioProcessor>();
    AmpSimAudioProcessor& processor = *owned;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    loadPreset (processor, first);

    const std::size_t preRoll = preRollSamples();
    const std::size_t total = preRoll + length;

    PlayedRun out;
    out.from = keepFrom;
    // Guards the unsigned subtraction: when keepFrom is at or past length, nothing is kept.
    if (length > keepFrom)
    {
        out.left.reserve (length - keepFrom);
        out.right.reserve (length - keepFrom);
    }
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    std::size_t next = 0;   // the first request not restored yet

    for (std::size_t start = 0; start < total; start += (std::size_t) blockSize)
    {
        // Requests must be in ascending `at` order, because this loop stops at the first one not
        // yet due. The test applies the same rounding as landingOf.
        for (; next < requests.size() && preRoll + requests[next].at <= start; ++next)
        {
            // Joining before processBlock keeps each restore strictly between blocks while it is
            // still made from another thread.
            std::thread host ([&] { loadPreset (processor, *requests[next].row); });
            host.join();
        }

        // The last block is shorter when the length is not a multiple of blockSize.
        const int n = (int) std::min<std::size_t> ((std::size_t) blockSize, total - start);
        block.setSize (2, n, false, false, true);
        fillFromSignal (block.getWritePointer (0), block.getWritePointer (1), n, start, preRoll, signal);

        processor.processBlock (block, midi);

        for (int i = 0; i < n; ++i)
            if (start + (std::size_t) i >= preRoll + keepFrom)
            {
                out.left.push_back (block.getSample (0, i));
                out.right.push_back (block.getSample (1, i));
            }
    }

    processor.releaseResources();
    return out;
}

std::vector<double> aboveFourKilohertz (const std::vector<float>& x)
{
    // Four cascaded second-order high-pass sections at 4 kHz, one for each Q in this table, with
    // coefficients divided by a0.
    constexpr double qs[4] = { 0.50979558, 0.60134489, 0.89997622, 2.56291545 };
    std::vector<double> y (x.begin(), x.end());
    const double w = 2.0 * M_PI * 4000.0 / rate;
    for (double q : qs)
    {
        const double alpha = std::sin (w) / (2.0 * q), c = std::cos (w), a0 = 1.0 + alpha;
        const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0;
        const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
        // Each section starts from zero state at the first kept sample, so the filter settles at
        // the vector's start.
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

} // namespace quelm::presets
