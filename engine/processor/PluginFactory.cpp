// The factory function every format wrapper calls to create the plug-in.

#include "engine/processor/AmpSimAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new quelm::AmpSimAudioProcessor();
}
