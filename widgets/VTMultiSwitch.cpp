/*
 * Maps the switch's value to one of its position images and turns a release on the switch into a
 * new value, which is reported as a begin, change and end gesture. positionOf serves both paint
 * and mouseUp, so the position a click starts from is the one drawn. Clicks reach nothing until
 * setup has given a callback and at least one position.
 */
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

namespace
{
    // trunc(positions * value) kept inside 0..positions - 1; a value outside
    // 0..1 (or NaN) still names a position the switch has.
    int positionOf (float value, int positions)
    {
        const auto scaled = (float) positions * value;

        // A NaN value fails the comparison and shows position 0, as does any negative value.
        if (positions <= 0 || ! (scaled >= 0.0f))
            return 0;

        // With 3 positions, a value of 0.5 scales to 1.5, which is position 1; a value of 1 scales
        // to 3, which is held at position 2.
        return scaled >= (float) (positions - 1) ? positions - 1 : (int) scaled;
    }
} // namespace

int VTMultiSwitch::getPosition() const
{
    // Never past the last image the switch holds.
    return juce::jlimit (0, juce::jmax (0, images.size() - 1), positionOf (value, numPositions));
}

void VTMultiSwitch::paint (juce::Graphics& g)
{
    if (images.isEmpty())
        return;

    // The image is stretched over the whole switch, whatever its aspect.
    drawImageStretched (g, images.getReference (getPosition()), getLocalBounds().toFloat());
}

void VTMultiSwitch::mouseDown (const juce::MouseEvent&)
{
    repaint();
}

void VTMultiSwitch::mouseUp (const juce::MouseEvent& e)
{
    repaint();

    if (callback != nullptr && mouse::isInside (e, *this) && numPositions > 0)
    {
        auto newValue = value;
        auto changed = true;

        if (numPositions == 2)
        {
            // Any click toggles between 0 and 0.5.
            newValue = (float) ((positionOf (value, 2) + 1) % 2) * 0.5f;
        }
        else
        {
            // On a switch 90 px wide with 3 positions, a click at x = 50 gives 50 / 90 * 3 = 1.67,
            // which is position 1, and that is stored as 1 / 3.
            const auto current = positionOf (value, numPositions);
            const auto target = juce::jlimit (0, numPositions - 1,
                                              (int) ((float) e.getPosition().x / (float) getWidth() * (float) numPositions));
            // Clicking the position already shown reports nothing.
            changed = target != current;
            newValue = (float) target / (float) numPositions;
        }

        if (changed)
        {
            // The value is set before the gesture is reported, so valueChanged sends the new
            // value.
            setValue (newValue, true);
            callOutInTurn ([this] { callback->beginGesture (this, parameterIndex); },
                           [this] { callback->valueChanged (this, parameterIndex, value); },
                           [this] { callback->endGesture (this, parameterIndex); });
        }
    }
}

} // namespace quelm
