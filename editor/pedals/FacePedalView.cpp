/*
 * Builds a pedal view from a face table. The constructor picks the face for the type and loads its
 * background. attach binds the slot and makes one control per row, resized places each control at
 * its row's bounds, and paint stretches the background over the whole view. Rows and controls are
 * matched through the row's parameter index, which is also the control's key in knobs.
 */
#include "editor/pedals/FacePedalView.h"

#include "widgets/ScaledImage.h"
#include "widgets/VTImageKnob.h"
#include "widgets/VTMultiSwitch.h"
#include "editor/layout/JuceRectangles.h"

namespace quelm
{

namespace
{
    // A two-way switch row gets a two-state switch showing its two images; every other kind of row
    // becomes an image knob.
    std::unique_ptr<EComponent> makeControl (const layout::PedalControl& row, VTUICallback& callback)
    {
        if (row.kind == layout::ControlKind::twoWaySwitch)
        {
            auto toggle = std::make_unique<VTMultiSwitch>();
            toggle->setup (&callback, row.parameter, 2, juce::StringArray (row.image, row.secondImage));
            return toggle;
        }

        auto knob = std::make_unique<VTImageKnob>();
        knob->setup (row.parameter, row.image, &callback, nullptr);
        return knob;
    }
}

FacePedalView::FacePedalView (Delegate& delegateToUse, int faceType)
    : TypedPedalView (delegateToUse), face (layout::pedalFace (faceType)),
      background (loadScaledImage (face.background))
{
}

void FacePedalView::attach (int type, int slotToShow, PedalBoard* boardToUse)
{
    bind (type, slotToShow, boardToUse);

    // Rows of kind none get no control, and addControl drops any row whose parameter lies outside
    // 0 to maxControls - 1.
    for (int i = 0; i < face.controlCount; ++i)
        if (face.controls[i].kind != layout::ControlKind::none)
            addControl (face.controls[i].parameter, makeControl (face.controls[i], *this));

    // The controls did not exist at the last layout, so they are placed here.
    resized();
}

void FacePedalView::resized()
{
    for (int i = 0; i < face.controlCount; ++i)
    {
        const int param = face.controls[i].parameter;
        // A row's parameter can be out of range or have no control, so both are checked before
        // indexing knobs.
        if (param >= 0 && param < maxControls && knobs[(size_t) param] != nullptr)
            knobs[(size_t) param]->setBounds (layout::toJuce (face.controls[i].bounds));
    }
}

void FacePedalView::paint (juce::Graphics& g)
{
    drawImageStretched (g, background, getLocalBounds().toFloat());
}

} // namespace quelm
