/*
 * Draws the bar's caption over a dimmed arrow image and turns a press and release inside the bar
 * into openBrowser. ArrowBar's step hooks go to the listener's preset navigation. With no
 * listener, clicks and arrows do nothing and canStep is false.
 */
#include "widgets/VTPresetButton.h"

#include "widgets/MouseSupport.h"
#include "widgets/ScaledImage.h"
#include "widgets/SharedFonts.h"

namespace quelm
{

VTPresetButton::VTPresetButton()
    : ArrowBar ("btn_modelpicker_prev_light", "btn_modelpicker_next_light", arrowWidth, {})
{
    arrowImage = loadScaledImage ("pil_next");
}

float VTPresetButton::captionFontHeight (int barHeight)
{
    // The font is half the bar's height, held between 10 and 24: a 30 px bar gets 15, a 60 px bar
    // gets 24 and a 16 px bar gets 10.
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

void VTPresetButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void VTPresetButton::mouseUp (const juce::MouseEvent& e)
{
    // A release counts only after a press on this bar.
    if (! pressed)
        return;

    pressed = false;
    repaint();

    // Dragging off the bar before release cancels the opening.
    if (listener != nullptr && mouse::isInside (e, *this))
        listener->openBrowser();
}

bool VTPresetButton::canStep (int step)
{
    // A negative step asks about the previous preset, and any other step about the next.
    return listener != nullptr && (step < 0 ? listener->hasPreviousPreset() : listener->hasNextPreset());
}

void VTPresetButton::stepBy (int step)
{
    if (listener != nullptr)
        step < 0 ? listener->previousPreset() : listener->nextPreset();
}

} // namespace quelm
