// A hosted plug-in's editor on the desktop, as a host shows it: in a window of
// its own, painted by the plug-in itself. The window's pixels are read back from
// the X server, and the pointer can press and drag on it there, because the
// plug-in draws into a native window the hosting side cannot paint itself.
// Message thread only; needs an X display (xvfb-run -a).
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace quelm::host
{

/** Makes X errors non-fatal for the whole process. The framework makes some requests
    that fail on a display without a window manager (a property only a window manager
    defines), and where two copies of the framework share the display (the host's and
    a plug-in's) each puts back the error handler it found when it goes, which may be
    Xlib's own, which ends the process on any error. Failing calls report themselves. */
void keepXErrorsNonFatal();

/** Empty when the framework has a display to open windows on; otherwise why not,
    for the user. Check it before making a window: a component put on the desktop
    without a display crashes inside the framework. */
juce::String checkDisplay();

/** Runs the message loop for the given time: timers fire, windows paint. */
void pumpMessages (int milliseconds);

class EditorWindow
{
public:
    /** Opens the plug-in's editor; isOpen() tells whether the plug-in gave one. */
    explicit EditorWindow (juce::AudioPluginInstance& plugin);
    ~EditorWindow();

    bool isOpen() const noexcept { return editor != nullptr; }
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    /** Asks the plug-in to draw at this many pixels per editor pixel. */
    void setScale (float scale);

    /** The window's size in pixels, as the X server has it. */
    juce::Rectangle<int> getPixelBounds() const;

    /** The window's pixels (opaque ARGB), or a null image when they cannot be read.
        A window larger than the screen is moved about to read it. */
    juce::Image capture();

    /** Presses the pointer at a point of the window (in pixels), moves it by
        (dx, dy) in steps, and releases it; the plug-in sees a real drag. */
    bool drag (juce::Point<int> start, int dx, int dy);

    /** Presses and releases at a point of the window (in pixels). */
    bool click (juce::Point<int> point);

private:
    unsigned long nativeWindow() const;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

} // namespace quelm::host
