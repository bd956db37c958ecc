// A picker's always-visible bar: the current item's name between a previous
// and a next arrow. A click on the bar opens or closes the list; the arrows
// step through the items and are dimmed at the ends.
#pragma once

#include "widgets/VTButton.h"

namespace quelm
{

class RevealButton : public juce::Component,
                     public VTButton::Delegate
{
public:
    static constexpr juce::uint32 captionColour = 0xFF0A0F15;
    static constexpr float captionFontHeight = 18.0f;
    static constexpr int arrowWidth = 14;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void revealToggled() = 0;
        virtual void nextItem() = 0;
        virtual void previousItem() = 0;
        virtual bool hasPreviousItem() = 0;
        virtual bool hasNextItem() = 0;
    };

    RevealButton();

    void setListener (Listener* newListener) noexcept { listener = newListener; }

    /** Shows the text and enables each arrow as the listener's answers say. */
    void setText (const juce::String& text);
    const juce::String& getText() const noexcept { return caption; }

    VTButton& getPreviousButton() noexcept { return previousButton; }
    VTButton& getNextButton() noexcept { return nextButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The arrows step the listener's items. */
    void buttonClicked (VTButton* button) override;

private:
    Listener* listener = nullptr;
    juce::String caption { "unknown" };
    VTButton previousButton, nextButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RevealButton)
};

} // namespace quelm
