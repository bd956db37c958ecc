// A switch with N positions, one image per position, stretched over the
// whole switch. A value v shows position trunc(N * v); position p is stored
// as p / N. A click on the switch selects the position under the pointer, or,
// with two positions, toggles between 0 and 0.5 wherever it lands.
#pragma once

#include "widgets/EComponent.h"

namespace quelm
{

class VTMultiSwitch : public EComponent
{
public:
    VTMultiSwitch() = default;

    /** Binds the switch and appends one scaled image per name, in position
        order. The owner then shows it and sets its value. */
    void setup (VTUICallback* newCallback, int index, int numPositions, const juce::StringArray& imageNames);

    int getNumPositions() const noexcept { return numPositions; }

    /** The position the value shows: trunc(N * value), kept inside the
        positions and the images the switch holds. */
    int getPosition() const;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    int numPositions = 0;
    juce::Array<juce::Image> images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTMultiSwitch)
};

} // namespace quelm
