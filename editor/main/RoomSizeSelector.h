// The three-way ambience room-size selector (large, medium, small), drawn from an
// image per option and its active twin. A press lights the option under the
// pointer; the choice takes effect on release over the same option.
#pragma once

#include "widgets/EComponent.h"

namespace quelm
{

class RoomSizeSelector : public EComponent
{
public:
    static constexpr int maxOptions = 3;

    RoomSizeSelector();
    ~RoomSizeSelector() override;

    /** Binds the selector: the option shown pressed (-1 none), the number of options,
        the parameter and the callback its choices go to. */
    void setup (int pressedOption, int optionCount, int index, VTUICallback* newCallback);

    /** The option a value stands for: the room size the processor plays for it
        (0 below 2/7, 1 below 4/7, else 2). */
    static int optionForValue (float value);
    int getCurrentOption() const { return optionForValue (getValue()); }
    int getPressedOption() const noexcept { return pressedOption; }
    juce::Rectangle<float> getOptionBounds (int option) const { return optionBounds[option]; }

    /** The option whose image holds the point (small, then medium, then large win
        where they overlap), or -1. */
    int optionAt (juce::Point<float> point) const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    int optionCount = maxOptions;
    int pressedOption = -1;
    juce::Rectangle<float> optionBounds[maxOptions];
    juce::Image images[maxOptions], activeImages[maxOptions];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoomSizeSelector)
};

} // namespace quelm
