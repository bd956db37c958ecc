/*
 * Joins a pedal view to the board and the host values. Control edits and gestures go to the
 * delegate tagged with the view's slot, and values come back from the delegate rather than from
 * the pedal. knobs holds at most one control per parameter index. syncControls and setAllControls
 * push host values into the controls for the pedal's parameter count. The board's pedal of this
 * type supplies names and defaults.
 */
#include "editor/pedals/TypedPedalView.h"

#include "engine/params/PedalKnobText.h"
#include "pedals/board/PedalBoard.h"
#include "widgets/EComponent.h"

namespace quelm
{

TypedPedalView::~TypedPedalView() = default;

void TypedPedalView::bind (int type, int slotToShow, PedalBoard* boardToUse)
{
    pedalType = type;
    slot = slotToShow;
    board = boardToUse;
}

void TypedPedalView::addControl (int param, std::unique_ptr<EComponent> control)
{
    // A control for an out-of-range parameter is not stored, so it is destroyed when this returns.
    if (param < 0 || param >= maxControls)
        return;

    addAndMakeVisible (*control);
    // A second control for the same parameter replaces the first, which is destroyed.
    knobs[(size_t) param] = std::move (control);
}

Pedal* TypedPedalView::typePedal() const
{
    return board != nullptr ? board->getPedal (slot, pedalType) : nullptr;
}

int TypedPedalView::getNumParameters() const
{
    auto* pedal = typePedal();
    // Capped at maxControls so loops over it stay inside knobs: a pedal with 8 parameters yields
    // 6. No board or pedal yields 0.
    return pedal != nullptr ? juce::jmin (pedal->getNumParameters(), maxControls) : 0;
}

EComponent* TypedPedalView::getKnob (int param)
{
    return param >= 0 && param < maxControls ? knobs[(size_t) param].get() : nullptr;
}

bool TypedPedalView::syncControls()
{
    bool changed = false;
    const int n = getNumParameters();

    for (int i = 0; i < n; ++i)
    {
        if (auto* control = knobs[(size_t) i].get())
        {
            const float v = value (i);
            // Exact comparison: any difference at all counts as a change and makes the caller
            // repaint.
            if (control->getValue() != v)
            {
                control->setValue (v);
                changed = true;
            }
        }
    }
    return changed;
}

void TypedPedalView::setAllControls()
{
    const int n = getNumParameters();
    for (int i = 0; i < n; ++i)
        if (auto* control = knobs[(size_t) i].get())
            control->setValue (value (i));
}

void TypedPedalView::refresh()
{
    syncControls();
}

void TypedPedalView::valueChanged (EComponent*, int index, float newValue)
{
    // The sender is ignored; the control's index is passed on as the parameter.
    delegate->valueChanged (slot, index, newValue);
}

juce::String TypedPedalView::getName (int index)
{
    auto* pedal = typePedal();
    return pedal != nullptr ? juce::String (pedal->getParameterName (index)) : juce::String();
}

float TypedPedalView::getDefaultValue (int index)
{
    auto* pedal = typePedal();
    // An index outside the pedal's parameters, or a missing pedal, gives 0.
    return pedal != nullptr && index >= 0 && index < pedal->getNumParameters() ? pedal->getDefaultParameter (index) : 0.0f;
}

float TypedPedalView::getValue (int index)
{
    return value (index);
}

juce::String TypedPedalView::getValueText (int param)
{
    return pedalKnobText (pedalType, param, value (param));
}

void TypedPedalView::beginGesture (EComponent*, int index)
{
    delegate->beginEdit (slot, index);
}

void TypedPedalView::endGesture (EComponent*, int index)
{
    delegate->endEdit (slot, index);
}

} // namespace quelm
