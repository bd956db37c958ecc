#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace quelm::host
{

// A plug-in binary loaded through JUCE's own hosting, as a host would load
// it: QUELM.vst3 (a VST3 bundle folder) or QUELM.so (a VST2 binary).
struct LoadedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

enum class PluginFormat
{
    vst3,
    vst2
};

// The format a path names: a ".vst3" bundle is VST3, anything else VST2.
PluginFormat formatOfPath (const juce::File& path);
PluginFormat formatOf (const juce::AudioPluginInstance& instance);
const char* formatName (PluginFormat format);

// Loads the first plug-in the file holds. Call on the message thread; on
// failure the instance is null and `error` says why.
LoadedPlugin loadPlugin (const juce::File& path, double sampleRate, int blockSize,
                         juce::String& error);

// The processor's own saved state (what its getStateInformation writes),
// unwrapped from or wrapped into the container the format adds on its way
// through the host: VST2 passes the chunk as it is, VST3 carries it as the
// component state inside JUCE's host XML, followed by JUCE's private data.
juce::MemoryBlock readProcessorState (juce::AudioPluginInstance& instance);
void writeProcessorState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state);

} // namespace quelm::host
