/*
 * Paints the plate's faint fill and passes any mouse press to the listener, when one is set.
 */
#include "widgets/BackgroundPlate.h"

namespace quelm
{

void BackgroundPlate::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (fillColour));
}

void BackgroundPlate::mouseDown (const juce::MouseEvent&)
{
    if (listener != nullptr)
        listener->backgroundClicked();
}

} // namespace quelm
