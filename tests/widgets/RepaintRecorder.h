// Records the areas a component asks to repaint, without a window: the
// framework hands them to a component's cached image before anything else.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace quelm::test
{

/** Attached to a component, which owns it; take() hands over what was asked for. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    static RepaintRecorder& attachTo (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder (component);
        component.setCachedComponentImage (recorder);
        component.setVisible (true);
        recorder->areas.clear();   // becoming visible repaints everything
        return *recorder;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate (component.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return false;   // nothing further up needs to hear of it
    }
    void releaseResources() override {}

    juce::RectangleList<int> take() { return std::exchange (areas, {}); }

private:
    explicit RepaintRecorder (juce::Component& c) : component (c) {}

    juce::Component& component;
    juce::RectangleList<int> areas;
};

} // namespace quelm::test
