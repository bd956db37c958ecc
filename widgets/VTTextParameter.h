// A small box showing the owner's value text, edited by vertical dragging,
// the wheel, or a Ctrl-click that restores the owner's default.
#pragma once

#include "widgets/EComponent.h"

namespace quelm
{

class VTTextParameter : public EComponent
{
public:
    static constexpr float dragSensitivity = 0.15f;   // value per pixel, divided by the height
    static constexpr float wheelStep = 0.45f;         // per unit of wheel delta
    static constexpr float fineFactor = 0.1f;         // drag and wheel, with Alt held
    static constexpr juce::uint32 textColour = 0xFFFFFF00;
    static constexpr int fontHeight = 10;

    VTTextParameter() = default;

    using EComponent::setValue;
    void setValue (float newValue) override;

    bool isDragging() const noexcept { return dragging; }

    void paint (juce::Graphics& g) override;
    void resized() override {}

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    bool dragging = false;
    juce::Point<int> lastMousePosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTTextParameter)
};

} // namespace quelm
