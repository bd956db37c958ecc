/*
 * Draws a knob image turned by its value and turns mouse gestures into value changes reported to a
 * VTUICallback. Drags and the wheel move the value within 0 to 1, a double click resets it to the
 * callback's default, and press and release bracket an edit with begin and end notifications.
 */
#include "widgets/VTImageKnob.h"

#include "widgets/MouseSupport.h"
#include "widgets/ScaledImage.h"

namespace quelm
{

VTImageKnob::VTImageKnob() = default;
VTImageKnob::~VTImageKnob() = default;

void VTImageKnob::setup (int index, const juce::String& imageName, VTUICallback* newCallback, const char* newLabel)
{
    parameterIndex = index;
    callback = newCallback;
    label = newLabel;
    knobImage = loadScaledImage (imageName);
}

void VTImageKnob::setValue (float newValue)
{
    value = newValue;
    repaint();
}

// Worked values: v 0 gives about -2.356 radians, 0.5 gives 0 (upright) and 1 gives about +2.356.
float VTImageKnob::angleForValue (float v)
{
    // 270 degrees of travel centred on the upright image.
    return (float) ((double) v * juce::MathConstants<double>::pi * 1.5 - 2.356194490192345);
}

void VTImageKnob::paint (juce::Graphics& g)
{
    const auto angle = angleForValue (value);

    if (label == nullptr)
    {
        drawImageFitted (g, knobImage, getLocalBounds().toFloat(), 1.0f, angle);
        return;
    }

    // With a label the image is centred 1 unit left of the middle at a fixed height, and the label
    // is drawn white along the bottom.
    drawImageCentred (g, knobImage, (float) getWidth() * 0.5f - 1.0f, labelledCentreY, 1.0f, 1.0f, angle);
    g.setColour (juce::Colour (0xFFFFFFFF));
    g.setFont (g.getCurrentFont().withHeight ((float) labelFontHeight));
    g.drawText (label, getLocalBounds(), juce::Justification::centredBottom, true);
}

// Every handler does its own work before it calls out: the callback may rebuild the
// view that holds this knob.
void VTImageKnob::mouseEnter (const juce::MouseEvent&)
{
    repaint();

    if (callback != nullptr)
        callback->mouseEntered (this, parameterIndex);
}

void VTImageKnob::mouseExit (const juce::MouseEvent&)
{
    repaint();

    if (callback != nullptr)
        callback->mouseExited (this, parameterIndex);
}

void VTImageKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // The first drag measures from where the button went down, rounded to whole pixels.
    lastMousePosition = mouse::downPosition (e);

    // Begin gesture goes out before edit started; mouseUp sends the mirror order.
    if (callback != nullptr)
        callOutInTurn ([this] { callback->beginGesture (this, parameterIndex); },
                       [this] { callback->editStarted (this, parameterIndex); });
}

void VTImageKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const auto position = e.getPosition();
    // A component shorter than minimumDragSpan is divided by that span instead of its height, so a
    // small knob doesn't move in coarser steps.
    auto d = (float) (position.y - lastMousePosition.y) * dragSensitivity;

    if (e.mods.isAltDown())
        d *= fineFactor;

    // Only vertical movement counts; moving up raises the value.
    value -= d / (float) juce::jmax (minimumDragSpan, getHeight());
    // The reference point moves with each drag event, so each step counts only the new movement.
    lastMousePosition = position;
    value = juce::jlimit (0.0f, 1.0f, value);
    repaint();

    if (callback != nullptr)
        callback->valueChanged (this, parameterIndex, value);
}

void VTImageKnob::mouseUp (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    if (callback != nullptr)
        callOutInTurn ([this] { callback->editEnded (this, parameterIndex); },
                       [this] { callback->endGesture (this, parameterIndex); });
}

void VTImageKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isEnabled() || callback == nullptr)
        return;

    // The default is taken without clamping, then the whole begin, change and end sequence is sent
    // as one edit.
    value = callback->getDefaultValue (parameterIndex);
    repaint();
    callOutInTurn ([this] { callback->beginGesture (this, parameterIndex); },
                   [this] { callback->editStarted (this, parameterIndex); },
                   [this] { callback->valueChanged (this, parameterIndex, value); },
                   [this] { callback->editEnded (this, parameterIndex); },
                   [this] { callback->endGesture (this, parameterIndex); });
}

void VTImageKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;

    const auto step = e.mods.isAltDown() ? fineWheelStep : wheelStep;
    // Each wheel unit moves the value by wheelStep, or fineWheelStep with Alt held, and the result
    // is held within 0 to 1.
    value = (float) juce::jlimit (0.0, 1.0, (double) value + (double) wheel.deltaY * step);
    repaint();

    if (callback != nullptr)
        callback->valueChanged (this, parameterIndex, value);
}

} // namespace quelm
