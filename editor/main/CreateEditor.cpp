// The processor's editor factory, kept with the editor so that the processor's own
// sources need nothing of it.

#include "editor/main/AmpSimAudioProcessorEditor.h"
#include "engine/processor/AmpSimAudioProcessor.h"

namespace quelm
{

juce::AudioProcessorEditor* AmpSimAudioProcessor::createEditor()
{
    return new AmpSimAudioProcessorEditor (*this);
}

} // namespace quelm
