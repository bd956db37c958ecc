// The rotary control: one knob image turned about its centre in proportion
// to the value (value 0 at -135 degrees, 0.5 upright, 1 at +135 degrees),
// edited by vertical dragging, the mouse wheel and a double-click that
// restores the owner's default.
#pragma once

#include "widgets/EComponent.h"

namespace quelm
{

class VTImageKnob : public EComponent
{
public:
    // What a user's hand feels; changing these changes every knob.
    static constexpr float dragSensitivity = 0.45f;   // value per pixel, divided by the span
    static constexpr float fineFactor = 0.1f;         // with Alt held
    static constexpr int minimumDragSpan = 60;        // pixels; the span is max(60, height)
    static constexpr double wheelStep = 0.2;          // per unit of wheel delta
    static constexpr double fineWheelStep = 0.02;     // with Alt held
    static constexpr int labelFontHeight = 9;
    static constexpr float labelledCentreY = 35.0f;

    VTImageKnob();
    ~VTImageKnob() override;

    /** Binds the knob and loads its image; the value is left as it is.
        label is not copied and must outlive the knob (nullptr for none). */
    void setup (int index, const juce::String& imageName, VTUICallback* newCallback,
                const char* label = nullptr);

    using EComponent::setValue;
    void setValue (float newValue) override;

    /** The turn, in radians clockwise from upright, that paint gives a value. */
    static float angleForValue (float value);

    void paint (juce::Graphics& g) override;
    void resized() override {}

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    const char* label = nullptr;
    juce::Image knobImage;
    juce::Point<int> lastMousePosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTImageKnob)
};

} // namespace quelm
