#pragma once

// Pictures for checking the artwork by eye (not embedded anywhere).

#include "Artwork.h"

namespace quelm::artwork
{
// Every image at both densities on a checkerboard, each with its name.
juce::Image contactSheet();

// The editor as it will look: the background with the knobs, switches, LEDs,
// arrows, sample captions and four pedals composited at their layout
// rectangles, at the given density.
juce::Image panelMock (int density);

// All fifteen pedal faces with their controls in place.
juce::Image pedalMock (int density);
} // namespace quelm::artwork
