// Shared helpers of the processor tests: a prepared processor, test signals and
// quick access to host values.
#pragma once

#include "engine/processor/AmpSimAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace quelm::test
{

constexpr double testSampleRate = 48000.0;
constexpr int testBlockSize = 256;

/** Blocks of testBlockSize that a change of sound (its lead and its fade) takes at testSampleRate. */
inline int blocksPerChange()
{
    const float rate = (float) testSampleRate;
    return (Crossfade::changeLengthAt (rate) + testBlockSize - 1) / testBlockSize;
}

/** The initial preset's first twelve host values. */
constexpr float initialMainValues[12] = { 0.494f, 0.566f, 0.0f, 0.154f, 0.333f, 0.424f,
                                          0.412f, 0.548f, 0.388f, 1.0f, 0.496f, 0.0f };

inline juce::AudioProcessor::BusesLayout makeLayout (juce::AudioChannelSet input, juce::AudioChannelSet output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

inline std::unique_ptr<AmpSimAudioProcessor> makePreparedProcessor (int numIn = 2, int numOut = 2,
                                                                    double sampleRate = testSampleRate)
{
    auto processor = std::make_unique<AmpSimAudioProcessor>();
    const auto set = [] (int n) { return n == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(); };
    EXPECT_TRUE (processor->setBusesLayout (makeLayout (set (numIn), set (numOut))));
    processor->setRateAndBufferSizeDetails (sampleRate, testBlockSize);
    processor->prepareToPlay (sampleRate, testBlockSize);
    return processor;
}

/** A plucked-string-like test tone: decaying harmonics, different on each channel. */
inline float testSignal (int channel, long long sample, double sampleRate = testSampleRate)
{
    const double t = (double) sample / sampleRate;
    const double f = channel == 0 ? 110.0 : 164.8;
    const double envelope = std::exp (-3.0 * std::fmod (t, 0.5));
    return (float) (0.3 * envelope * (std::sin (2.0 * M_PI * f * t) + 0.5 * std::sin (4.0 * M_PI * f * t)
                                      + 0.25 * std::sin (6.0 * M_PI * f * t)));
}

/** Fills a block of the test signal starting at sample `start`. */
inline void fillTestSignal (juce::AudioBuffer<float>& buffer, long long start)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, testSignal (c, start + i));
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}

inline float peakOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getMagnitude (channel, 0, buffer.getNumSamples());
}

/** Processes `blocks` blocks of the test signal; returns the last block. */
inline juce::AudioBuffer<float> runBlocks (AmpSimAudioProcessor& processor, int blocks, int blockSize = testBlockSize,
                                          int channels = 2, long long* position = nullptr)
{
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    long long start = position != nullptr ? *position : 0;

    for (int b = 0; b < blocks; ++b)
    {
        fillTestSignal (buffer, start);
        processor.processBlock (buffer, midi);
        start += blockSize;
    }

    if (position != nullptr)
        *position = start;
    return buffer;
}

inline void setHostValue (AmpSimAudioProcessor& processor, int index, float value)
{
    processor.getHostParameter (index)->setValueNotifyingHost (value);
}

inline std::vector<float> hostValues (const AmpSimAudioProcessor& processor)
{
    std::vector<float> values;
    for (int i = 0; i < numHostParameters; ++i)
        values.push_back (processor.getHostParameter (i)->get());
    return values;
}

} // namespace quelm::test
