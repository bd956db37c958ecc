#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quelm::host
{

// What is rendered after the input, while reverbs and delays ring.
struct TailRule
{
    double maxSeconds = 60.0;   // the longest tail
    bool untilSilent = true;    // end it sooner, once the output has died away
};

// The output has died away once it has stayed below -100 dBFS for 1.5 s: longer than
// the gap between a delay's echoes.
constexpr float silentLevel = 1.0e-5f;
constexpr double silentSeconds = 1.5;

struct RenderResult
{
    juce::AudioBuffer<float> output;    // the plug-in's main output, stereo: the input's length, then the tail
    double tailSeconds = 0.0;           // rendered after the input
    bool diedAway = false;              // the tail ended because the output had died away
    double processingSeconds = 0.0;     // time spent inside processBlock
    juce::String error;                 // set when the layout was refused
};

// Runs `input` (one or two channels) through the plug-in block by block at
// `sampleRate`, then silence as the tail rule says: mono input asks for the
// mono-to-stereo layout, two channels for stereo to stereo.
RenderResult renderThroughPlugin (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                  double sampleRate, int blockSize, const TailRule& tail = {});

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
