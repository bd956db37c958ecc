// The nearly transparent click-catcher that covers the pop-up parent while a
// list is open: a click anywhere outside the list lands here and closes it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelm
{

class BackgroundPlate : public juce::Component
{
public:
    static constexpr juce::uint32 fillColour = 0x0A000000;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void backgroundClicked() = 0;
    };

    explicit BackgroundPlate (Listener* listener = nullptr) : listener (listener) {}

    void setListener (Listener* newListener) noexcept { listener = newListener; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundPlate)
};

} // namespace quelm
