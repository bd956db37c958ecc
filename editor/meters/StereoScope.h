// The stereo scope: a field of faint dots, one per frame of the processor's
// 256-frame output ring, placed by the balance and sign of left and right, with
// two markers that show the stereo width.
#pragma once

#include "editor/meters/DotLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quelm
{

class ScopeRing;

class StereoScope : public juce::Component
{
public:
    static constexpr int capacity = 1024;
    static constexpr juce::uint32 dotColour = 0x33FFFF00;
    static constexpr float markerSize = 9.0f;
    static constexpr float dotSize = 2.0f;

    StereoScope();
    ~StereoScope() override;

    /** Takes the ring's frames and the width (0..1) the markers show; repaints
        only when a dot or a marker moved, and only where dots were and are when
        the markers stay. */
    void push (const ScopeRing& ring, float width);

    int getPointCount() const noexcept { return pointCount; }
    juce::Point<float> getPoint (int index) const noexcept { return points[index]; }
    float getWidthShown() const noexcept { return width; }

    void paint (juce::Graphics& g) override;

private:
    juce::Image markerImage;
    DotLayer dots { juce::Colour (dotColour), dotSize };
    std::unique_ptr<juce::Point<float>[]> points;
    int pointCount = 0;
    float width = 0.0f;
    juce::Rectangle<int> shownDotArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoScope)
};

} // namespace quelm
