/*
 * Shows one of two images according to its value, and flips that value when a press on it is
 * released inside it. mouseDown dims the switch and begins a gesture. mouseUp toggles and closes
 * the gesture, so the owner sees beginGesture, then valueChanged if the value toggled, then
 * endGesture.
 */
#include "widgets/VTSwitchImage.h"

#include "widgets/MouseSupport.h"
#include "widgets/ScaledImage.h"

namespace quelm
{

void VTSwitchImage::setImages (const juce::Image& newOnImage, const juce::Image& newOffImage)
{
    onImage = newOnImage;
    offImage = newOffImage;
    repaint();
}

void VTSwitchImage::setValue (float newValue, bool repaintNow)
{
    value = newValue;

    // A disabled switch stays fully opaque whatever its value; an enabled one with 0.7 gets 1.0
    // and with 0.3 gets 0.3.
    if (! isEnabled())
        setAlpha (onAlpha);
    else
        setAlpha (newValue > 0.5f ? onAlpha : offAlpha);

    if (repaintNow)
        repaint();
}

void VTSwitchImage::paint (juce::Graphics& g)
{
    drawImageCentred (g, getValue() > 0.5f ? onImage : offImage,
                      (float) getWidth() * 0.5f, (float) getHeight() * 0.5f, 1.0f, 1.0f, 0.0f);
}

void VTSwitchImage::mouseEnter (const juce::MouseEvent&)
{
    if (callback != nullptr)
        callback->mouseEntered (this, parameterIndex);
}

void VTSwitchImage::mouseExit (const juce::MouseEvent&)
{
    if (callback != nullptr)
        callback->mouseExited (this, parameterIndex);
}

void VTSwitchImage::mouseDown (const juce::MouseEvent&)
{
    // Returning here begins no gesture, and mouseUp returns the same way, so begin and end stay
    // paired.
    if (! isEnabled())
        return;

    setAlpha (pressedAlpha);

    if (callback != nullptr)
        callback->beginGesture (this, parameterIndex);
}

void VTSwitchImage::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    setAlpha (onAlpha);
    const bool toggled = mouse::isInside (e, *this);
    // Any value above 0.5 becomes 0.0 and any other becomes 1.0.
    if (toggled)
        setValue (getValue() > 0.5f ? 0.0f : 1.0f, true);

    if (callback != nullptr)
        callOutInTurn ([this, toggled] { if (toggled) callback->valueChanged (this, parameterIndex, value); },
                       [this] { callback->endGesture (this, parameterIndex); });
}

} // namespace quelm
