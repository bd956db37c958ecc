/*
 * Produces a PNG of a hosted plug-in's editor while audio plays through it. writeEditorScreenshot
 * checks for a display, sets a mono-in, stereo-out layout, prepares the plug-in and opens an
 * EditorWindow, reopening it when the scale is not 1. playWhilePumping then alternates audio
 * blocks with runs of the message loop, so the editor's timers see a moving signal. Last, the
 * window is captured and closed and the plug-in's resources released before the PNG is written.
 */
#include "tools/host/EditorScreenshot.h"

#include "tools/host/EditorWindow.h"
#include "tools/host/GuitarRiff.h"

#include <algorithm>
#include <vector>

namespace quelm::host
{

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int playMilliseconds = 400;     // many 16 ms editor ticks
    constexpr double riffStartSeconds = 1.0;  // into the strummed part, where the meters move

    /** Plays the riff from startSample in real time while the message loop runs. */
    void playWhilePumping (juce::AudioPluginInstance& plugin, const std::vector<float>& riff, int startSample)
    {
        // The buffer takes the larger of the input and output channel counts so the plug-in can
        // write every channel it has; only channel 0 gets the riff, the others stay cleared.
        juce::AudioBuffer<float> block (std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                                        blockSize);
        juce::MidiBuffer midi;
        // 1000 * 512 / 48000 is 10.67 ms, truncated to 10, so each block is followed by about its
        // own length of message handling, close to real time.
        const auto blockMs = (juce::uint32) (1000.0 * blockSize / sampleRate);
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) playMilliseconds;
        int position = startSample;

        while (juce::Time::getMillisecondCounter() < end)
        {
            block.clear();
            for (int i = 0; i < blockSize; ++i)
                block.setSample (0, i, riff[(size_t) ((position + i) % (int) riff.size())]);
            position += blockSize;

            plugin.processBlock (block, midi);
            pumpMessages ((int) blockMs);
        }
    }
}

juce::String writeEditorScreenshot (juce::AudioPluginInstance& plugin, float scale, const juce::File& file)
{
    if (const auto noDisplay = checkDisplay(); noDisplay.isNotEmpty())
        return noDisplay;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! plugin.setBusesLayout (layout))
        return "the plug-in refused the mono-to-stereo layout";

    // The riff is synthesized at the same rate the plug-in was prepared at, so its pitch and
    // timing come out as written.
    plugin.prepareToPlay (sampleRate, blockSize);
    const auto riff = synthesizeGuitarRiff (sampleRate);

    auto window = std::make_unique<EditorWindow> (plugin);
    if (! window->isOpen())
        return "the plug-in has no editor";

    if (scale != 1.0f)
    {
        // The editor picks its images' density when it opens: tell it the scale, then
        // open it again so that it opens at that scale.
        window->setScale (scale);
        // This pause lets the first editor take the new scale before it is closed and a fresh one
        // is opened at that scale.
        pumpMessages (100);
        window.reset();
        window = std::make_unique<EditorWindow> (plugin);
        window->setScale (scale);
    }

    pumpMessages (200);
    // The riff starts at 1.0 * 48000 = 48000 samples.
    playWhilePumping (plugin, riff, (int) (riffStartSeconds * sampleRate));
    pumpMessages (30);

    const juce::Image pixels = window->capture();
    window.reset();
    plugin.releaseResources();

    if (! pixels.isValid())
        return "cannot read the editor's window from the X server";

    // The old file is deleted first because the framework's FileOutputStream appends to a file
    // that already exists.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (pixels, stream))
        return "cannot write " + file.getFullPathName();

    return {};
}

} // namespace quelm::host
