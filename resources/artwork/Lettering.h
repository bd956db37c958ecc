#pragma once

// Printed words, set in the embedded Overpass faces as outlines, so they are
// drawn at full resolution at either density. Sizes are cap heights in
// logical pixels: what the eye reads as the size of capital lettering.

#include "Canvas.h"

namespace quelm::artwork
{
enum class Face
{
    semibold,
    mono,
};

struct Lettering
{
    juce::String text;
    float capHeight = 7.0f;
    Face face = Face::semibold;
    float tracking = 0.06f; // extra space between letters, in ems
};

// The outline of `lettering` with its baseline at y = 0 and its ink starting
// at x = 0.
juce::Path letteringPath (const Lettering& lettering);

// Width of the ink of `lettering`.
float letteringWidth (const Lettering& lettering);

// Box of the capitals when centred on `centreX` with the baseline at
// `baseline` (top = baseline - capHeight).
juce::Rectangle<float> letteringBox (const Lettering& lettering, float centreX, float baseline);

enum class Align
{
    left,
    centre,
    right,
};

// Prints `lettering` at (x, baseline), aligned on x as asked.
void print (Canvas& c, const Lettering& lettering, float x, float baseline, juce::Colour colour,
            Align align = Align::centre);

// As print, with the letters sunk into the surface: a dark edge above and a
// faint light edge below, for titles stamped into metal.
void printEngraved (Canvas& c, const Lettering& lettering, float x, float baseline, juce::Colour colour,
                    Align align = Align::centre);
} // namespace quelm::artwork
