/*
 * Renders audio through a hosted plug-in and measures channel levels. renderThroughPlugin asks for
 * a mono- or stereo-to-stereo layout, prepares the plug-in, then feeds it the input block by block
 * followed by silence. It copies each block's stereo output into one buffer, and it stops early
 * once the tail rule finds the output quiet for long enough; the plug-in's resources are released
 * after the loop. measureLevels then reads the peak and RMS of one channel of such a buffer in
 * dBFS.
 */
#include "tools/host/Render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace quelm::host
{

RenderResult renderThroughPlugin (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                  double sampleRate, int blockSize, const TailRule& tail)
{
    RenderResult result;
    const int inputChannels = std::min (input.getNumChannels(), 2);
    const int outputChannels = 2;
    const int inputLength = input.getNumSamples();
    // The input plus the longest tail, rounded up: 48000 input samples with maxSeconds 60 at 48
    // kHz gives 48000 + 2880000 = 2928000. A negative maxSeconds counts as 0.
    const int total = inputLength + (int) std::ceil (std::max (0.0, tail.maxSeconds) * sampleRate);
    // At 48 kHz, 1.5 s is 72000 samples.
    const int silentLength = (int) std::ceil (silentSeconds * sampleRate);

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (inputChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());

    // A refused layout returns before prepareToPlay, with an empty output buffer.
    if (! plugin.setBusesLayout (layout))
    {
        result.error = "the plug-in refused the " + juce::String (inputChannels == 1 ? "mono" : "stereo")
                       + "-to-stereo layout";
        return result;
    }

    plugin.prepareToPlay (sampleRate, blockSize);

    // processBlock works in place on one buffer, so it needs as many channels as the wider side.
    const int bufferChannels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (bufferChannels, blockSize);
    juce::MidiBuffer midi;
    result.output.setSize (outputChannels, total);

    using Clock = std::chrono::steady_clock;
    Clock::duration busy {};

    int rendered = 0;
    int quietSince = 0;   // the output has stayed below silentLevel from here on
    for (int start = 0; start < total; start += blockSize)
    {
        // This is checked only at block starts past the input, and quiet time counts from the
        // later of the last loud sample and the input's end. For example, with the input ending at
        // 48000 and the last loud sample at 50000, rendering stops at the first block start at or
        // after 122000.
        if (tail.untilSilent && start >= inputLength && start - std::max (quietSince, inputLength) >= silentLength)
        {
            result.diedAway = true;
            break;
        }

        const int length = std::min (blockSize, total - start);
        // Reallocation is avoided, so the shorter last block reuses the same memory.
        block.setSize (bufferChannels, length, false, false, true);
        block.clear();

        // Channels the input lacks stay zero from clear(), and blocks past the input's end are
        // pure silence.
        for (int channel = 0; channel < inputChannels; ++channel)
            if (start < inputLength)
                block.copyFrom (channel, 0, input, channel, start, std::min (length, inputLength - start));

        const auto before = Clock::now();
        plugin.processBlock (block, midi);
        busy += Clock::now() - before;
        midi.clear();

        for (int channel = 0; channel < outputChannels; ++channel)
        {
            // With a one-channel buffer the index clamps to 0, so that channel fills both output
            // sides.
            result.output.copyFrom (channel, start, block, std::min (channel, bufferChannels - 1), 0, length);
            const float* samples = result.output.getReadPointer (channel, start);
            for (int i = 0; i < length; ++i)
                if (std::abs (samples[i]) > silentLevel)
                    quietSince = std::max (quietSince, start + i + 1);
        }
        rendered = start + length;
    }

    // The buffer is trimmed to what was actually rendered when the tail ended early, and its
    // content is kept.
    result.output.setSize (outputChannels, rendered, true, true, true);
    // Only samples past the input's end count as tail.
    result.tailSeconds = std::max (0, rendered - inputLength) / sampleRate;
    plugin.releaseResources();
    result.processingSeconds = std::chrono::duration<double> (busy).count();
    return result;
}

ChannelLevels measureLevels (const juce::AudioBuffer<float>& buffer, int channel)
{
    const int length = buffer.getNumSamples();
    const float* samples = buffer.getReadPointer (channel);

    double peak = 0.0;
    double sumOfSquares = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double value = samples[i];
        peak = std::max (peak, std::abs (value));
        sumOfSquares += value * value;
    }

    // An empty channel gives an RMS of 0, which reads -inf.
    const double rms = length > 0 ? std::sqrt (sumOfSquares / length) : 0.0;
    const auto toDb = [] (double level)
    {
        // Zero maps to negative infinity instead of calling log10(0).
        return level > 0.0 ? 20.0 * std::log10 (level) : -std::numeric_limits<double>::infinity();
    };
    return { toDb (peak), toDb (rms) };
}

} // namespace quelm::host
