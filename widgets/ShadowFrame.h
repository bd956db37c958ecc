// The soft shadow drawn around the kit's pop-up panels: eight pieces, 11
// pixels deep, stretched around an inner rectangle.
//
// Stretching small images through a transform is the slowest thing the
// software renderer does (tens of nanoseconds a pixel), so the pieces are
// stretched once per panel size and display density into four strips, which
// later paints copy pixel for pixel.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace quelm
{

class ShadowFrame
{
public:
    static constexpr float depth = 11.0f;

    /** Loads the eight pieces ("shadow_N" ... "shadow_SE"). */
    ShadowFrame();

    /** Draws the pieces NW, N, NE, E, SE, S, SW, W around inner. */
    void paintAround (juce::Graphics& g, juce::Rectangle<float> inner);

private:
    enum Piece { N, W, E, S, NW, NE, SW, SE, numPieces };

    /** The pieces as they lie around an inner rectangle at the origin. */
    void drawPieces (juce::Graphics& g, float w, float h) const;
    void buildStrips (float w, float h, float scale);

    std::array<juce::Image, numPieces> pieces;

    // The strips above, below, left and right of the inner rectangle, for
    // the size and density they were made for.
    struct Strip
    {
        juce::Image image;
        juce::Rectangle<float> area;   // relative to the inner rectangle's top-left
    };

    std::array<Strip, 4> strips;
    float stripWidth = -1.0f, stripHeight = -1.0f, stripScale = 0.0f;
};

} // namespace quelm
