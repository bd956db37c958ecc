// The current-preset bar: the preset's name between a previous and a next
// arrow. A click on the bar opens the browser; the arrows step through the
// presets across categories and are dimmed at the ends of the catalogue.
#pragma once

#include "widgets/ArrowBar.h"

namespace quelm
{

class VTPresetButton : public ArrowBar
{
public:
    static constexpr juce::uint32 captionColour = 0xFFFFFFFF;
    static constexpr int arrowWidth = 16;
    static constexpr float arrowOpacity = 0.3f;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void openBrowser() = 0;
        virtual void nextPreset() = 0;
        virtual void previousPreset() = 0;
        virtual bool hasNextPreset() = 0;
        virtual bool hasPreviousPreset() = 0;
    };

    VTPresetButton();

    void setListener (Listener* newListener) noexcept { listener = newListener; }

    /** The caption's font height for a bar of the given height. */
    static float captionFontHeight (int barHeight);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    bool pressed = false;
    juce::Image arrowImage;
    Listener* listener = nullptr;

    /** The arrows step the listener's presets. */
    bool canStep (int step) override;
    void stepBy (int step) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTPresetButton)
};

} // namespace quelm
