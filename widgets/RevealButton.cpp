#include "widgets/RevealButton.h"

#include "widgets/MouseSupport.h"
#include "widgets/ScaledImage.h"
#include "widgets/SharedFonts.h"

namespace quelm
{

RevealButton::RevealButton()
{
    previousButton.setImage (loadScaledImage ("btn_modelpicker_prev"));
    nextButton.setImage (loadScaledImage ("btn_modelpicker_next"));

    for (auto* button : { &previousButton, &nextButton })
    {
        button->setDelegate (this);
        addAndMakeVisible (button);
    }
}

void RevealButton::setText (const juce::String& text)
{
    caption = text;

    previousButton.setButtonEnabled (listener != nullptr && listener->hasPreviousItem());
    previousButton.repaint();
    nextButton.setButtonEnabled (listener != nullptr && listener->hasNextItem());
    nextButton.repaint();
    repaint();
}

void RevealButton::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (captionColour));
    SharedFonts::useFirstFont (g, captionFontHeight);
    g.drawText (caption, juce::Rectangle<float> (0.0f, 4.0f, (float) getWidth(), (float) getHeight()),
                juce::Justification::centredTop, true);
}

void RevealButton::resized()
{
    previousButton.setBounds (0, 0, arrowWidth, getHeight());
    nextButton.setBounds ((int) ((double) getWidth() - (double) arrowWidth), 0, arrowWidth, getHeight());
}

void RevealButton::mouseUp (const juce::MouseEvent& e)
{
    if (listener != nullptr && mouse::isInsideOrOnEdge (e, *this))
        listener->revealToggled();
}

void RevealButton::buttonClicked (VTButton* button)
{
    if (listener == nullptr)
        return;

    if (button == &previousButton)
        listener->previousItem();
    else if (button == &nextButton)
        listener->nextItem();
}

} // namespace quelm
