/*
 * Forwards the bar's clicks and arrow steps to a Listener, which owns the items; with no listener
 * set, clicks do nothing and neither arrow can step.
 */
#include "widgets/RevealButton.h"

#include "widgets/MouseSupport.h"
#include "widgets/SharedFonts.h"

namespace quelm
{

RevealButton::RevealButton()
    : ArrowBar ("btn_modelpicker_prev", "btn_modelpicker_next", arrowWidth, "unknown")
{
}

void RevealButton::paint (juce::Graphics& g)
{
    // The caption starts 4 pixels below the top edge and is centred across the full width.
    g.setColour (juce::Colour (captionColour));
    SharedFonts::useFirstFont (g, captionFontHeight);
    g.drawText (caption, juce::Rectangle<float> (0.0f, 4.0f, (float) getWidth(), (float) getHeight()),
                juce::Justification::centredTop, true);
}

void RevealButton::mouseUp (const juce::MouseEvent& e)
{
    if (listener != nullptr && mouse::isInsideOrOnEdge (e, *this))
        listener->revealToggled();
}

// A negative step asks about the previous item; zero or a positive step asks about the next one.
bool RevealButton::canStep (int step)
{
    return listener != nullptr && (step < 0 ? listener->hasPreviousItem() : listener->hasNextItem());
}

void RevealButton::stepBy (int step)
{
    if (listener != nullptr)
        step < 0 ? listener->previousItem() : listener->nextItem();
}

} // namespace quelm
