// An image push button. Its own enabled flag (independent of the
// component's) dims it to 0.3 and stops it reporting clicks; a release
// anywhere on the button, edges included, counts as a click.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelm
{

class VTButton : public juce::Component
{
public:
    static constexpr float normalOpacity = 1.0f;
    static constexpr float pressedOpacity = 0.6f;
    static constexpr float disabledOpacity = 0.3f;

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void buttonClicked (VTButton* button) = 0;
    };

    VTButton() = default;

    void setImage (const juce::Image& newImage);
    void setDelegate (Delegate* newDelegate) noexcept { delegate = newDelegate; }

    void setButtonEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    bool isButtonEnabled() const noexcept { return enabled; }
    bool isPressed() const noexcept { return pressed; }

    /** The opacity paint draws the image with. */
    float getDrawOpacity() const noexcept;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    bool enabled = true;
    bool pressed = false;
    juce::Image image;
    Delegate* delegate = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTButton)
};

} // namespace quelm
