// A two-state switch drawn from an on and an off image and toggled by a
// click. A value above 0.5 is on. The switch shows its state in its alpha as
// well: 1.0 on, 0.3 off, 0.5 while pressed, always 1.0 when disabled.
#pragma once

#include "widgets/EComponent.h"

namespace quelm
{

class VTSwitchImage : public EComponent
{
public:
    static constexpr float onAlpha = 1.0f;
    static constexpr float offAlpha = 0.3f;
    static constexpr float pressedAlpha = 0.5f;

    VTSwitchImage() = default;

    /** The owner loads the two images (loadScaledImage) and hands them over. */
    void setImages (const juce::Image& onImage, const juce::Image& offImage);

    using EComponent::setValue;
    void setValue (float newValue, bool repaintNow) override;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::Image onImage, offImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTSwitchImage)
};

} // namespace quelm
