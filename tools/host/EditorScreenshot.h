#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quelm::host
{

// Opens the plug-in's editor in a window, plays the demo riff through the
// plug-in while the editor's timer runs (so the meters and the scope show it),
// and writes the window's pixels to a PNG. At a scale above 1 the editor is
// asked to draw at that many pixels per editor pixel; the file is then that
// much larger. Call on the message thread with an X display. Returns an empty
// text on success, else what went wrong.
juce::String writeEditorScreenshot (juce::AudioPluginInstance& plugin, float scale, const juce::File& file);

} // namespace quelm::host
