#pragma once

// Knob bodies and what the ground under a knob carries (its shadow and its
// scale), shared by the main panel and the pedal faces.

#include "Canvas.h"

namespace quelm::artwork
{
// A knob's drop shadow, printed on the surface under the knob's rectangle
// (the knob image turns, so it cannot carry a directional shadow itself).
void knobShadow (Canvas& c, juce::Rectangle<float> knobBounds);

// A scale of dots around a knob's circle from -135 to +135 degrees, inside
// the corners of its square that the round image leaves uncovered.
void knobScale (Canvas& c, juce::Rectangle<float> knobBounds, juce::Colour colour);
} // namespace quelm::artwork
