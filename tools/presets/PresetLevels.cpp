/*
 * Runs a preset through a real AmpSimAudioProcessor that is held in a privately allocated Host.
 * The constructor fixes a stereo-in, stereo-out layout at 48 kHz. render then prepares the
 * processor, loads the preset, and feeds pre-roll silence, the signal and a tail in blocks of up
 * to levelBlockSize frames, keeping only the output from the signal's start on. measure reduces
 * one render to an RMS and a peak in dB, and spreadOf summarises many measurements around their
 * median RMS.
 */
#include "PresetLevels.h"

#include "PresetFigures.h"

#include "engine/processor/AmpSimAudioProcessor.h"
#include "engine/processor/FactoryPresetTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace quelm::presets
{
namespace
{

// The pre-roll is 0.25 × 48000 = 12000 frames of silence, which are played but then discarded.
constexpr double preRollSeconds = 0.25;   // the loaded models and ramps settle in silence
constexpr double tailSeconds = 1.0;       // delays and reverbs ring on

double toDb (double level)
{
    // A zero level gives minus infinity rather than calling log10 on zero.
    return level > 0.0 ? 20.0 * std::log10 (level) : -std::numeric_limits<double>::infinity();
}

bool loadPreset (AmpSimAudioProcessor& processor, int category, int index, const std::vector<std::uint8_t>* data)
{
    // Without data, the factory preset is looked up and its return value tells whether it was
    // found. Given bytes are restored directly and always count as loaded.
    if (data == nullptr)
        return processor.loadFactoryPreset (category, index);

    processor.restorePreset (category, index, data->data(), (int) data->size());
    return true;
}

} // namespace

// Host is complete only in this file, which is why the destructor is defaulted here: the
// unique_ptr needs the full type to delete it. The block is created with room for one full block.
struct PresetLevelMeter::Host
{
    AmpSimAudioProcessor processor;
    juce::AudioBuffer<float> block { 2, levelBlockSize };
    juce::MidiBuffer midi;
};

PresetLevelMeter::PresetLevelMeter() : host (std::make_unique<Host>())
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    host->processor.setBusesLayout (layout);
    host->processor.setRateAndBufferSizeDetails (levelSampleRate, levelBlockSize);
}

PresetLevelMeter::~PresetLevelMeter() = default;

PresetOutput PresetLevelMeter::render (int category, int index, const std::vector<float>& signal,
                                      const std::vector<std::uint8_t>* presetData, double tailSeconds)
{
    PresetOutput output;
    auto& processor = host->processor;
    // If the processor did not take the stereo layout, the function returns an empty output with
    // loaded false.
    if (processor.getTotalNumInputChannels() != 2 || processor.getTotalNumOutputChannels() != 2)
        return output;

    // Called on every render, so a meter used twice starts each run afresh.
    processor.prepareToPlay (levelSampleRate, levelBlockSize);

    // Chosen in the browser while the host plays, as a user would.
    output.loaded = loadPreset (processor, category, index, presetData);
    if (! output.loaded)
        return output;

    const auto preRoll = (size_t) (preRollSeconds * levelSampleRate);
    const auto measured = signal.size() + (size_t) (tailSeconds * levelSampleRate);
    // For example, a 48000-sample signal with a 1 s tail gives measured = 96000 and total = 108000
    // frames: 210 full blocks and a last block of 480.
    const size_t total = preRoll + measured;
    output.left.reserve (measured);
    output.right.reserve (measured);

    auto& block = host->block;
    for (size_t start = 0; start < total; start += levelBlockSize)
    {
        const int length = (int) std::min<size_t> (levelBlockSize, total - start);
        // With avoidReallocating set, the shorter last block shrinks the buffer without a new
        // allocation. The contents need not be kept because fillFromSignal overwrites every frame.
        block.setSize (2, length, false, false, true);
        fillFromSignal (block.getWritePointer (0), block.getWritePointer (1), length, start, preRoll, signal);

        processor.processBlock (block, host->midi);

        for (int i = 0; i < length; ++i)
        {
            const float l = block.getSample (0, i), r = block.getSample (1, i);
            // This test also covers pre-roll frames, so a NaN produced while the preset settles
            // still marks the output non-finite.
            if (! std::isfinite (l) || ! std::isfinite (r))
                output.finite = false;
            // Only frames from the signal's start on are kept, so left[0] lines up with signal[0].
            if (start + (size_t) i >= preRoll)
            {
                output.left.push_back (l);
                output.right.push_back (r);
            }
        }
    }

    processor.releaseResources();
    return output;
}

PresetLevel PresetLevelMeter::measure (int category, int index, const std::vector<float>& signal,
                                       const std::vector<std::uint8_t>* presetData)
{
    // measure always uses the 1 s tail constant, whatever render's default is.
    const auto output = render (category, index, signal, presetData, tailSeconds);

    PresetLevel level;
    level.loaded = output.loaded;
    level.finite = output.finite;
    if (! output.loaded || output.left.empty())
        return level;

    double sumOfSquares = 0.0, peak = 0.0;
    for (const auto* channel : { &output.left, &output.right })
        for (float y : *channel)
            if (std::isfinite (y))
            {
                sumOfSquares += (double) y * y;
                peak = std::max (peak, (double) std::abs (y));
            }

    // RMS over both channels divides by twice the frame count: both channels held at 0.5 give
    // sqrt(0.25) = 0.5, which is about -6.02 dB.
    level.rmsDb = toDb (std::sqrt (sumOfSquares / (2.0 * (double) output.left.size())));
    level.peakDb = toDb (peak);
    return level;
}

void fillFromSignal (float* left, float* right, int length, std::size_t start, std::size_t preRoll,
                     const std::vector<float>& signal)
{
    for (int i = 0; i < length; ++i)
    {
        const std::size_t n = start + (std::size_t) i;
        // The n >= preRoll test comes first, so n - preRoll never wraps around as an unsigned
        // value. With preRoll 12000, frame 12005 gets signal[5], and every frame past the signal's
        // end gets zero.
        left[i] = right[i] = n >= preRoll && n - preRoll < signal.size() ? signal[n - preRoll] : 0.0f;
    }
}

LevelSpread spreadOf (const std::vector<PresetLevel>& levels)
{
    LevelSpread spread;
    std::vector<double> rms;
    for (const auto& level : levels)
        rms.push_back (level.rmsDb);
    // With no levels, every field of the spread stays at zero.
    if (rms.empty())
        return spread;

    spread.medianRmsDb = medianOf (rms);
    // Extremes are relative to the median: RMS values of -20, -18 and -15 dB give a median of -18,
    // lowest -2 and highest +3.
    spread.lowestDb = *std::min_element (rms.begin(), rms.end()) - spread.medianRmsDb;
    spread.highestDb = *std::max_element (rms.begin(), rms.end()) - spread.medianRmsDb;
    return spread;
}

} // namespace quelm::presets
