#pragma once

#include "Canvas.h"

namespace quelm::artwork
{
// The silhouette of a room-size option inside its rectangle (a gabled
// house), shared by the option images and the shadow the panel prints
// under them.
juce::Path roomShape (juce::Rectangle<float> bounds);

// Warm lamp colour of lit words and lit parts.
inline juce::Colour lampColour() { return rgb (0xFFB447); }
} // namespace quelm::artwork
