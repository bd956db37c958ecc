// The soft shadow drawn around the kit's pop-up panels: eight stretched
// pieces, 11 pixels deep, around an inner rectangle.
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
    void paintAround (juce::Graphics& g, juce::Rectangle<float> inner) const;

private:
    enum Piece { N, W, E, S, NW, NE, SW, SE, numPieces };
    std::array<juce::Image, numPieces> pieces;
};

} // namespace quelm
