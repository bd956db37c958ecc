#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quelm::host
{

struct RenderResult
{
    juce::AudioBuffer<float> output;    // the plug-in's main output, stereo
    double processingSeconds = 0.0;     // time spent inside processBlock
    juce::String error;                 // set when the layout was refused
};

// Runs `input` (one or two channels) through the plug-in block by block at
// `sampleRate`: mono input asks for the mono-to-stereo layout, two channels
// for stereo to stereo.
RenderResult renderThroughPlugin (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                  double sampleRate, int blockSize);

struct ChannelLevels
{
    double peakDb;
    double rmsDb;
};

// Peak and RMS level of one channel in dB relative to full scale (a full-scale
// sine has a peak of 0 dBFS and an RMS level of -3.01 dBFS); silence reads
// -inf.
ChannelLevels measureLevels (const juce::AudioBuffer<float>& buffer, int channel);

} // namespace quelm::host
