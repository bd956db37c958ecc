/*
 * Two pedal views. PVBypass stores what it is attached to, draws the empty-slot image, and opens
 * the type list for its slot on a press. PVGeneric binds to the pedal, creates one knob per
 * parameter, and lays them out in a grid of two columns, or three for more than four parameters.
 */
#include "editor/pedals/BasicPedalViews.h"

#include "pedals/board/PedalBoard.h"
#include "widgets/ScaledImage.h"
#include "widgets/VTImageKnob.h"

namespace quelm
{

PVBypass::PVBypass (Delegate& delegateToUse)
    : PedalView (delegateToUse), image (loadScaledImage ("pedal_empty"))
{
}

void PVBypass::attach (int type, int slotToShow, PedalBoard* boardToUse)
{
    pedalType = type;
    slot = slotToShow;
    board = boardToUse;
}

void PVBypass::paint (juce::Graphics& g)
{
    drawImageStretched (g, image, getLocalBounds().toFloat());
}

void PVBypass::mouseDown (const juce::MouseEvent&)
{
    delegate->showTypeList (slot);
}

void PVGeneric::attach (int type, int slotToShow, PedalBoard* boardToUse)
{
    bind (type, slotToShow, boardToUse);

    const int n = getNumParameters();
    auto* pedal = typePedal();
    for (int i = 0; i < n; ++i)
    {
        auto knob = std::make_unique<VTImageKnob>();
        // Parameter names are static texts of the pedal class, so they outlive the knob.
        knob->setup (i, "knob", this, pedal->getParameterName (i));
        addControl (i, std::move (knob));
    }
    // Called here so the new knobs get bounds without waiting for a size change.
    resized();
}

void PVGeneric::resized()
{
    const int n = getNumParameters();
    const int columns = n > 4 ? 3 : 2;
    const float columnWidth = (float) getWidth() / (float) columns;

    // Five parameters at width 300 give three columns of 100; knob 4 lands at (100, 80) with size
    // 100 × 70.
    for (int i = 0; i < n; ++i)
        if (auto* knob = getKnob (i))
            knob->setBounds ((int) ((float) (i % columns) * columnWidth), (i / columns) * 80, (int) columnWidth, 70);
}

void PVGeneric::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF00008B));
    g.setColour (juce::Colour (0xFF808080));
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
}

} // namespace quelm
