// What the editor tests share: the framework's GUI runtime, a processor with its
// editor opened as a host opens it, synthesized mouse events, and a recorder of
// what the host hears.
#pragma once

#include "editor/main/AmpSimAudioProcessorEditor.h"
#include "engine/processor/AmpSimAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quelm::test
{

/** The framework's GUI runtime for the whole test program. */
class JuceGuiEnvironment : public testing::Environment
{
public:
    void SetUp() override { runtime = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { runtime.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> runtime;
};

/** One thing the host heard: a gesture begin ('b'), a value ('v') or a gesture end ('e'). */
struct HostEvent
{
    char kind;
    int index;
    float value;

    bool operator== (const HostEvent& other) const
    {
        return kind == other.kind && index == other.index && (kind != 'v' || std::abs (value - other.value) < 1.0e-5f);
    }
};

inline std::ostream& operator<< (std::ostream& out, const HostEvent& e)
{
    return out << e.kind << e.index << (e.kind == 'v' ? "=" + std::to_string (e.value) : std::string());
}

/** Records what a host hears from the processor's parameters. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({ 'v', index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateNotices;
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ 'b', index, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ 'e', index, 0.0f });
    }

    std::vector<HostEvent> events;
    int stateNotices = 0;   // the saved state changed outside the host parameters
};

/** Mouse events from the desktop's main mouse source, delivered straight to a component. */
class Mouse
{
public:
    static juce::MouseEvent at (juce::Component& c, juce::Point<float> p, juce::Point<float> downAt,
                                bool dragged = false, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, downAt, now, clicks, dragged);
    }

    static void press (juce::Component& c, juce::Point<float> p) { c.mouseDown (at (c, p, p)); }
    static void release (juce::Component& c, juce::Point<float> p, juce::Point<float> downAt) { c.mouseUp (at (c, p, downAt)); }

    static void click (juce::Component& c, juce::Point<float> p)
    {
        press (c, p);
        release (c, p, p);
    }

    /** Press at from, drag to to in one step, release there. */
    static void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to)
    {
        press (c, from);
        c.mouseDrag (at (c, to, from, true));
        release (c, to, from);
    }

    static void clickCentre (juce::Component& c) { click (c, c.getLocalBounds().toFloat().getCentre()); }
};

/** A processor and its editor, opened the way a host opens it. */
class EditorTest : public testing::Test
{
protected:
    void TearDown() override
    {
        closeEditor();
        processor.reset();
    }

    AmpSimAudioProcessorEditor& openEditor()
    {
        editor.reset (static_cast<AmpSimAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        return *editor;
    }

    void closeEditor() { editor.reset(); }

    void setHostValue (int index, float value) { processor->getHostParameter (index)->setValueNotifyingHost (value); }
    float hostValue (int index)
    {
        return static_cast<juce::AudioProcessorParameter*> (processor->getHostParameter (index))->getValue();
    }

    std::unique_ptr<AmpSimAudioProcessor> processor = std::make_unique<AmpSimAudioProcessor>();
    std::unique_ptr<AmpSimAudioProcessorEditor> editor;
};

} // namespace quelm::test
