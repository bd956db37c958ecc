/*
 * A selector with one plain and one active image per option, loaded once at construction. resized
 * lays out each option's bounds through the layout code, and optionAt hit-tests against those
 * bounds. A press records the option under the pointer. A release over that same option, when it
 * differs from the current one, sets the value and reports a begin, change and end to the
 * callback. paint lights the current option and the pressed one.
 */
#include "editor/main/RoomSizeSelector.h"

#include "editor/layout/EditorLayout.h"
#include "engine/processor/MainParameterSpecs.h"
#include "widgets/ScaledImage.h"
#include "editor/layout/JuceRectangles.h"

namespace quelm
{

RoomSizeSelector::RoomSizeSelector()
    : images { loadScaledImage ("btn_amb_size_L"), loadScaledImage ("btn_amb_size_M"), loadScaledImage ("btn_amb_size_S") },
      activeImages { loadScaledImage ("btn_amb_size_L_active"), loadScaledImage ("btn_amb_size_M_active"),
                     loadScaledImage ("btn_amb_size_S_active") }
{
}

RoomSizeSelector::~RoomSizeSelector() = default;

void RoomSizeSelector::setup (int newPressedOption, int newOptionCount, int index, VTUICallback* newCallback)
{
    pressedOption = newPressedOption;
    // Clamped to 1..maxOptions so the division in mouseUp never divides by zero.
    optionCount = juce::jlimit (1, maxOptions, newOptionCount);
    parameterIndex = index;
    callback = newCallback;
}

int RoomSizeSelector::optionForValue (float value)
{
    // The room the processor plays, so that automation between the selector's own
    // choices shows the room that sounds.
    return ambienceRoomSizeFromKnob (value);
}

int RoomSizeSelector::optionAt (juce::Point<float> p) const
{
    // Runs from the highest index down, so where bounds overlap, index 2 (the small image) is
    // found first.
    for (int option = maxOptions; --option >= 0;)
    {
        const auto& r = optionBounds[option];
        // Half-open: a point on the shared right or bottom edge belongs to the neighbour, not to
        // both.
        if (p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom())
            return option;
    }
    return -1;
}

void RoomSizeSelector::resized()
{
    for (int option = 0; option < maxOptions; ++option)
    {
        optionBounds[option] = layout::toJuceFloat (layout::roomSizeOption (option, getWidth(), getHeight()));
    }
}

void RoomSizeSelector::mouseDown (const juce::MouseEvent& e)
{
    pressedOption = optionAt (e.position);
    repaint();
}

void RoomSizeSelector::mouseUp (const juce::MouseEvent& e)
{
    const int current = getCurrentOption();
    const int released = optionAt (e.position);

    // A release off every option, over another option than the pressed one, or on the current
    // option changes nothing but still clears the press.
    const bool chosen = released >= 0 && released == pressedOption && released != current;

    pressedOption = -1;
    repaint();

    if (! chosen)
        return;

    // With three options, releasing on option 2 sets 2/3 and option 1 sets 1/3.
    setValue ((float) released / (float) optionCount, true);
    // The three calls are handed over in begin, change, end order.
    if (callback != nullptr)
        callOutInTurn ([this] { callback->beginGesture (this, parameterIndex); },
                       [this] { callback->valueChanged (this, parameterIndex, getValue()); },
                       [this] { callback->endGesture (this, parameterIndex); });
}

void RoomSizeSelector::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    const int current = getCurrentOption();

    for (int option = 0; option < maxOptions; ++option)
    {
        // The pressed option lights before release, so a press shows at once.
        const bool active = option == current || option == pressedOption;
        drawImageStretched (g, active ? activeImages[option] : images[option], optionBounds[option]);
    }
}

} // namespace quelm
