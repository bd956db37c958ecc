// A factory preset as the whole processor state a host would restore: the
// preset's 188 bytes followed by its category, its index and "not modified".
#pragma once

#include <juce_core/juce_core.h>

namespace quelm::host
{

struct FactoryPresetState
{
    juce::MemoryBlock state;   // empty when the preset is unknown
    juce::String error;
};

/** Looks the preset up by category and display name, e.g. "Guitar Clean", "American 1". */
FactoryPresetState makeFactoryPresetState (const juce::String& category, const juce::String& name);

/** Every "Category/Name" pair, for the usage text and error messages. */
juce::StringArray listFactoryPresets();

} // namespace quelm::host
