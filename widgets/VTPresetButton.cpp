#include "widgets/VTPresetButton.h"

#include "widgets/MouseSupport.h"
#include "widgets/ScaledImage.h"
#include "widgets/SharedFonts.h"

namespace quelm
{

VTPresetButton::VTPresetButton()
{
    previousButton.setImage (loadScaledImage ("btn_modelpicker_prev_light"));
    nextButton.setImage (loadScaledImage ("btn_modelpicker_next_light"));

    for (auto* button : { &previousButton, &nextButton })
    {
        button->setDelegate (this);
        addAndMakeVisible (button);
    }

    arrowImage = loadScaledImage ("pil_next");
}

void VTPresetButton::setText (const juce::String& text)
{
    caption = text;

    previousButton.setButtonEnabled (listener != nullptr && listener->hasPreviousPreset());
    previousButton.repaint();
    nextButton.setButtonEnabled (listener != nullptr && listener->hasNextPreset());
    nextButton.repaint();
    repaint();
}

float VTPresetButton::captionFontHeight (int barHeight)
{
    return juce::jlimit (10.0f, 24.0f, (float) barHeight * 0.5f);
}

void VTPresetButton::paint (juce::Graphics& g)
{
    const auto H = getHeight();

    drawImageAtScale (g, arrowImage, 2, (int) ((double) H * 0.5 - 4.0), arrowOpacity);

    g.setOpacity (1.0f);
    g.setColour (juce::Colour (captionColour));
    SharedFonts::useFirstFont (g, captionFontHeight (H));
    g.drawText (caption, juce::Rectangle<float> (0.0f, 4.0f, (float) getWidth(), (float) H),
                juce::Justification::centredTop, true);
}

void VTPresetButton::resized()
{
    previousButton.setBounds (0, 0, arrowWidth, getHeight());
    nextButton.setBounds ((int) ((double) getWidth() - (double) arrowWidth), 0, arrowWidth, getHeight());
}

void VTPresetButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void VTPresetButton::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;

    pressed = false;
    repaint();

    if (listener != nullptr && mouse::isInside (e, *this))
        listener->openBrowser();
}

void VTPresetButton::buttonClicked (VTButton* button)
{
    if (listener == nullptr)
        return;

    if (button == &previousButton)
        listener->previousPreset();
    else if (button == &nextButton)
        listener->nextPreset();
}

} // namespace quelm
