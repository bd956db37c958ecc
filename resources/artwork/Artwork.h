#pragma once

// The catalogue of editor images: one entry per image name, with its size in
// logical pixels and the drawing that renders it at any density.

#include "Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace quelm::artwork
{
struct Artwork
{
    std::string name; // resource base name ("knob_huge" -> knob_huge.png, knob_huge2x.png)
    int width = 0;    // logical (single-density) size
    int height = 0;
    bool opaque = false;
    std::function<void (Canvas&)> draw;
};

using Catalogue = std::vector<Artwork>;

// Every image, in a stable order.
const Catalogue& catalogue();
const Artwork* findArtwork (const std::string& name);

// Renders `artwork` at `scale` device pixels per logical pixel.
juce::Image render (const Artwork& artwork, int scale);

// The families, each adding its images to the catalogue.
void addKnobs (Catalogue&);
void addSmallParts (Catalogue&);
void addMainPanel (Catalogue&);
void addPedalFaces (Catalogue&);
} // namespace quelm::artwork
