/*
 * Draws its image at display density with an opacity picked from its enabled and pressed flags,
 * and reports a release on the button to its delegate.
 */
#include "widgets/VTButton.h"

#include "widgets/MouseSupport.h"
#include "widgets/ScaledImage.h"

namespace quelm
{

void VTButton::setImage (const juce::Image& newImage)
{
    image = newImage;
    repaint();
}

float VTButton::getDrawOpacity() const noexcept
{
    // Disabled wins over pressed: a disabled button held down still draws at 0.3.
    if (! enabled)
        return disabledOpacity;

    return pressed ? pressedOpacity : normalOpacity;
}

void VTButton::paint (juce::Graphics& g)
{
    drawImageCentred (g, image, (float) getWidth() * 0.5f, (float) getHeight() * 0.5f, getDrawOpacity(), 1.0f, 0.0f);
}

void VTButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void VTButton::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    repaint();

    // Last: the click may rebuild whatever holds this button.
    if (mouse::isInsideOrOnEdge (e, *this) && delegate != nullptr && enabled)
        delegate->buttonClicked (this);
}

} // namespace quelm
