// The editor's cost on the message thread, measured with its window on the
// display (xvfb-run -a) so that every repaint is really painted:
//   - one timer tick with audio playing (meters, scope and pop-up moving) plus the
//     repaints it causes, at 1 and 2 pixels per editor pixel;
//   - a repaint of the whole panel at both scales;
//   - opening the editor: from createEditor to its first paint done, in this
//     process's framework, and in a host: the built QUELM.vst3 loaded through
//     the framework's hosting, from the host's createEditor until the panel's
//     pixels are on the window (the plug-in's own framework meets the display
//     for the first time there, as in a host's first editor).
// The scale is the display's (the framework's global scale), so the 2x images are
// used at 2 as a HiDPI display would have them.

#include "editor/main/AmpSimAudioProcessorEditor.h"
#include "engine/processor/AmpSimAudioProcessor.h"
#include "tools/host/EditorWindow.h"
#include "tools/host/PluginHosting.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

// After the framework: Xlib's macros must not reach its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

using quelm::AmpSimAudioProcessor;
using quelm::AmpSimAudioProcessorEditor;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** Plays a plucked test tone through the processor in real time on its own thread. */
class AudioThread
{
public:
    explicit AudioThread (AmpSimAudioProcessor& p) : processor (p)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        long long sample = 0;
        const auto blockTime = std::chrono::microseconds ((long long) (1.0e6 * blockSize / sampleRate));
        auto next = std::chrono::steady_clock::now();

        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const double t = (double) (sample + i) / sampleRate;
                    const double envelope = std::exp (-4.0 * std::fmod (t, 0.4));
                    buffer.setSample (c, i, (float) (0.4 * envelope * std::sin (2.0 * M_PI * (110.0 + 55.0 * c) * t)));
                }
            sample += blockSize;
            processor.processBlock (buffer, midi);
            next += blockTime;
            std::this_thread::sleep_until (next);
        }
    }

    AmpSimAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** A processor with its editor in a window on the display, at a display scale. */
class OpenEditor
{
public:
    explicit OpenEditor (float scale)
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (scale);
        processor = std::make_unique<AmpSimAudioProcessor>();
        processor->loadFactoryPreset (3, 0);   // "Guitar FX/Ambient Pick": three pedals on the board
        editor.reset (static_cast<AmpSimAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        editor->stopTimer();   // the benchmark runs the ticks itself
        editor->addToDesktop (0);
        editor->setVisible (true);
        paintPending();
    }

    ~OpenEditor()
    {
        editor.reset();
        processor.reset();
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    }

    void paintPending()
    {
        if (auto* peer = editor->getPeer())
            peer->performAnyPendingRepaintsNow();
    }

    /** Lets the server finish the last paint: until it has, the window paints nothing new. */
    void settle() { quelm::host::pumpMessages (3); }

    std::unique_ptr<AmpSimAudioProcessor> processor;
    std::unique_ptr<AmpSimAudioProcessorEditor> editor;
};

float scaleOf (const benchmark::State& state)
{
    return (float) state.range (0);
}

void BM_EditorOpenToFirstPaint (benchmark::State& state)
{
    AmpSimAudioProcessor processor;
    processor.loadFactoryPreset (3, 0);

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        editor->addToDesktop (0);
        editor->setVisible (true);
        if (auto* peer = editor->getPeer())
            peer->performAnyPendingRepaintsNow();

        state.PauseTiming();
        editor.reset();
        quelm::host::pumpMessages (3);
        state.ResumeTiming();
    }
}
// Registered first: its single "cold" run is the process's first editor, which decodes
// every image and typeface; the "warm" runs find them in the framework's caches.
BENCHMARK (BM_EditorOpenToFirstPaint)->Name ("BM_EditorOpenToFirstPaint/cold")->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_EditorOpenToFirstPaint)->Name ("BM_EditorOpenToFirstPaint/warm")->Unit (benchmark::kMillisecond)->Iterations (20);

void BM_EditorTickWithAudio (benchmark::State& state)
{
    OpenEditor open (scaleOf (state));
    AudioThread audio (*open.processor);

    for (auto _ : state)
    {
        // Ticks come every 16 ms; the audio moves on in between.
        state.PauseTiming();
        std::this_thread::sleep_for (std::chrono::milliseconds (13));
        open.settle();
        state.ResumeTiming();

        open.editor->timerCallback();
        open.paintPending();
    }
}
BENCHMARK (BM_EditorTickWithAudio)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->Iterations (300);

void BM_EditorFullRepaint (benchmark::State& state)
{
    OpenEditor open (scaleOf (state));

    for (auto _ : state)
    {
        state.PauseTiming();
        open.settle();
        state.ResumeTiming();

        open.editor->repaint();
        open.paintPending();
    }
}
BENCHMARK (BM_EditorFullRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->Iterations (100);


/** Whether a hosted editor's window shows the panel yet: a pixel of the light
    plate under the cabinet picker, read back from the X server, which holds
    black there until the plug-in has painted. */
class PanelWatcher
{
public:
    PanelWatcher() : display (XOpenDisplay (nullptr)) {}
    ~PanelWatcher()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool panelShown (const juce::Component& window) const
    {
        auto* peer = window.getPeer();
        if (display == nullptr || peer == nullptr)
            return false;

        const auto handle = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        XImage* pixel = XGetImage (display, handle, 180, 348, 1, 1, AllPlanes, ZPixmap);
        if (pixel == nullptr)
            return false;

        const auto green = XGetPixel (pixel, 0, 0) & pixel->green_mask;
        const bool light = green > pixel->green_mask / 2;
        XDestroyImage (pixel);
        return light;
    }

private:
    ::Display* display;
};

void BM_EditorOpenInHost (benchmark::State& state)
{
    // QUELM_BENCH_VST3 names another build's bundle, for a measurement before and after.
    const char* other = std::getenv ("QUELM_BENCH_VST3");
    juce::String error;
    auto loaded = quelm::host::loadPlugin (juce::File (other != nullptr ? other : QUELM_BENCH_VST3_BUNDLE),
                                           sampleRate, blockSize, error);
    if (loaded.instance == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    // Whatever the plug-in left for the message loop at loading is done first.
    quelm::host::pumpMessages (200);

    const PanelWatcher watcher;
    for (auto _ : state)
    {
        auto window = std::make_unique<quelm::host::EditorWindow> (*loaded.instance);
        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
        while (window->getEditor() != nullptr && ! watcher.panelShown (*window->getEditor()))
        {
            if (juce::Time::getMillisecondCounter() > giveUp)
            {
                state.SkipWithError ("the panel never showed");
                return;
            }
            quelm::host::pumpMessages (1);
        }

        state.PauseTiming();
        window.reset();
        quelm::host::pumpMessages (3);
        state.ResumeTiming();
    }
}
// One run: the plug-in's first editor, with its framework meeting the display.
BENCHMARK (BM_EditorOpenInHost)->Name ("BM_EditorOpenInHost/cold")->Unit (benchmark::kMillisecond)->Iterations (1);

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    quelm::host::keepXErrorsNonFatal();

    // A host has its display connection and display list long before it opens an
    // editor; the framework's first look at the displays is not the editor's cost.
    if (const auto noDisplay = quelm::host::checkDisplay(); noDisplay.isNotEmpty())
    {
        std::fprintf (stderr, "quelm_editor_panel_bench: %s\n", noDisplay.toRawUTF8());
        return 1;
    }

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
