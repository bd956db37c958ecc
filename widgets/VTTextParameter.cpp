/*
 * Edits a value in the range 0 to 1 by vertical drag, by the wheel or by a Ctrl-click reset, and
 * draws the owner's text for it inside a one-pixel frame. mouseDown starts a drag and a gesture,
 * mouseDrag sends one valueChanged per step, and mouseUp ends both. The dragging flag ties these
 * three together, so only a drag begun here is finished here. A wheel step changes the value and
 * reports it without any gesture.
 */
#include "widgets/VTTextParameter.h"

#include "widgets/MouseSupport.h"

namespace quelm
{

void VTTextParameter::setValue (float newValue)
{
    value = newValue;
    repaint();
}

void VTTextParameter::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (textColour));
    g.setFont (g.getCurrentFont().withHeight ((float) fontHeight));

    // Without a callback only the frame is drawn.
    if (callback != nullptr)
        g.drawFittedText (callback->getValueText (parameterIndex), getLocalBounds(),
                          juce::Justification::centred, 1, 0.0f);

    g.drawRect (getLocalBounds().toFloat(), 1.0f);
}

void VTTextParameter::mouseEnter (const juce::MouseEvent&)
{
    if (callback != nullptr)
        callback->mouseEntered (this, parameterIndex);
}

void VTTextParameter::mouseExit (const juce::MouseEvent&)
{
    if (callback != nullptr)
        callback->mouseExited (this, parameterIndex);
}

void VTTextParameter::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    lastMousePosition = mouse::downPosition (e);

    if (e.mods.isCtrlDown())
    {
        // A Ctrl-click is a complete edit: back to the default at once.
        dragging = false;

        if (callback == nullptr)
            return;

        setValue (callback->getDefaultValue (parameterIndex));
        // Reports the reset as one whole gesture: begin, the change to the default, then end, in
        // that order.
        callOutInTurn ([this] { callback->beginGesture (this, parameterIndex); },
                       [this] { callback->valueChanged (this, parameterIndex, callback->getDefaultValue (parameterIndex)); },
                       [this] { callback->endGesture (this, parameterIndex); });
        return;
    }

    dragging = true;

    if (callback != nullptr)
        callback->beginGesture (this, parameterIndex);
}

void VTTextParameter::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! dragging || getHeight() <= 0)
        return;

    const auto position = e.getPosition();
    // Dragging up lowers y, so d is negative and the value rises: 10 pixels up on a 100-pixel box
    // gives d = -1.5 and adds 0.015.
    auto d = (float) (position.y - lastMousePosition.y) * dragSensitivity;

    if (e.mods.isAltDown())
        d *= fineFactor;

    lastMousePosition = position;
    value = juce::jlimit (0.0f, 1.0f, value - d / (float) getHeight());
    repaint();

    if (callback != nullptr)
        callback->valueChanged (this, parameterIndex, value);
}

void VTTextParameter::mouseUp (const juce::MouseEvent&)
{
    if (! isEnabled() || ! dragging)
        return;

    dragging = false;

    if (callback != nullptr)
        callback->endGesture (this, parameterIndex);
}

void VTTextParameter::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;

    // One unit of deltaY moves the value by 0.45, or by 0.045 with Alt held, and the result is
    // clamped to the range 0 to 1.
    const auto d = wheelStep * wheel.deltaY;
    const auto next = e.mods.isAltDown() ? (double) value + (double) d * (double) fineFactor
                                         : (double) (value + d);
    value = (float) juce::jlimit (0.0, 1.0, next);
    repaint();

    if (callback != nullptr)
        callback->valueChanged (this, parameterIndex, value);
}

} // namespace quelm
