// A picker's always-visible bar: the current item's name between a previous
// and a next arrow. A click on the bar opens or closes the list; the arrows
// step through the items and are dimmed at the ends.
#pragma once

#include "widgets/ArrowBar.h"

namespace quelm
{

class RevealButton : public ArrowBar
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

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    Listener* listener = nullptr;

    /** The arrows step the listener's items. */
    bool canStep (int step) override;
    void stepBy (int step) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RevealButton)
};

} // namespace quelm
