// A pedal view drawn from its face: the background image and one control per
// row of the face table, which the artwork prints its legends from as well.
#pragma once

#include "editor/layout/PedalFaceLayout.h"
#include "editor/pedals/TypedPedalView.h"

namespace quelm
{

class FacePedalView : public TypedPedalView
{
public:
    /** Loads the background of the type's face. */
    FacePedalView (Delegate& delegateToUse, int faceType);

    /** Binds the view and sets up the face's controls (values stay 0 until the next refresh). */
    void attach (int type, int slotToShow, PedalBoard* boardToUse) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

protected:
    const layout::PedalFace& face;

private:
    juce::Image background;
};

} // namespace quelm
