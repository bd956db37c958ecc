// The value pop-up: a small label that fades in next to the control being
// edited and shows its value. The owner sets its bounds, text and shown flag
// and calls updateFade once per timer tick; it never takes mouse input.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelm
{

class VTChangeView : public juce::Component
{
public:
    static constexpr float fadeStep = 0.08f;       // per tick, in and out
    static constexpr juce::uint32 fillColour = 0xFF26262B;
    static constexpr juce::uint32 textColour = 0xBFFFFFFF;
    static constexpr float fontHeight = 12.0f;

    VTChangeView();

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void setShown (bool shouldBeShown) noexcept { shown = shouldBeShown; }
    bool isShown() const noexcept { return shown; }

    float getFadeLevel() const noexcept { return fadeLevel; }

    /** One fade step towards the shown flag. Costs nothing once faded out. */
    void updateFade();

    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    bool shown = false;
    juce::String text;
    float fadeLevel = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTChangeView)
};

} // namespace quelm
