#include "widgets/VTMultiSwitch.h"

#include "widgets/MouseSupport.h"
#include "widgets/ScaledImage.h"

namespace quelm
{

void VTMultiSwitch::setup (VTUICallback* newCallback, int index, int positions, const juce::StringArray& imageNames)
{
    callback = newCallback;
    parameterIndex = index;
    numPositions = positions;

    for (const auto& name : imageNames)
        images.add (loadScaledImage (name));
}

int VTMultiSwitch::getPosition() const
{
    // Kept inside the positions and the images the switch has, so a value
    // outside 0..1 or a missing image never reads past the image list.
    const auto last = juce::jmin (numPositions, images.size()) - 1;

    if (last < 0)
        return 0;

    const auto scaled = (float) numPositions * value;

    if (! (scaled >= 0.0f))   // negative or NaN
        return 0;

    return scaled >= (float) last ? last : (int) scaled;
}

void VTMultiSwitch::paint (juce::Graphics& g)
{
    if (images.isEmpty())
        return;

    drawImageStretched (g, images.getReference (getPosition()), getLocalBounds().toFloat());
}

void VTMultiSwitch::mouseDown (const juce::MouseEvent&)
{
    repaint();
}

void VTMultiSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (callback != nullptr && mouse::isInside (e, *this) && numPositions > 0)
    {
        auto newValue = value;
        auto changed = true;

        if (numPositions == 2)
        {
            // Any click toggles between 0 and 0.5.
            const auto i = juce::jmin (1, (int) (value * 2.0f));
            newValue = (float) ((i + 1) % 2) * 0.5f;
        }
        else
        {
            const auto current = juce::jmin (numPositions - 1, (int) ((float) numPositions * value));
            const auto target = juce::jlimit (0, numPositions - 1,
                                              (int) ((float) e.getPosition().x / (float) getWidth() * (float) numPositions));
            changed = target != current;
            newValue = (float) target / (float) numPositions;
        }

        if (changed)
        {
            setValue (newValue, true);
            callback->beginGesture (this, parameterIndex);
            callback->valueChanged (this, parameterIndex, value);
            callback->endGesture (this, parameterIndex);
        }
    }

    repaint();
}

} // namespace quelm
