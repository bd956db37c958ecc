#pragma once

// Drawing helpers shared by every image of the editor artwork.
//
// Every image is described once in logical pixels (its size as the editor
// draws it) and rendered at one or two device pixels per logical pixel. The
// Graphics of a Canvas already carries that scale, so paths, gradients and
// text are drawn at full resolution; the helpers below that need pixels of
// their own (soft shadows, grain) work in device pixels for the same reason.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

namespace quelm::artwork
{
struct Canvas
{
    juce::Graphics& g;
    float scale; // device pixels per logical pixel
};

// A colour from 0xRRGGBB, opaque.
inline juce::Colour rgb (std::uint32_t value) noexcept
{
    return juce::Colour (0xff000000u | value);
}

// Relative luminance (sRGB), for choosing print colours with enough contrast.
float luminance (juce::Colour colour) noexcept;
float contrastRatio (juce::Colour a, juce::Colour b) noexcept;

// Soft shadow of a shape: the shape moved by `offset`, blurred by about
// `blur` logical pixels, painted in `colour` under whatever comes next.
void softShadow (Canvas& c, const juce::Path& shape, juce::Point<float> offset, float blur, juce::Colour colour);

// Soft glow: the same as a shadow without the move.
inline void glow (Canvas& c, const juce::Path& shape, float blur, juce::Colour colour)
{
    softShadow (c, shape, {}, blur, colour);
}

// Fine grain inside `region`: every device pixel gets its own light or dark
// speck of up to `strength` (0..1) opacity. `seed` keeps different surfaces
// from sharing a pattern.
void grain (Canvas& c, const juce::Path& region, std::uint32_t seed, float strength);

// Brushed metal: fine horizontal streaks inside `region`.
void brushed (Canvas& c, const juce::Path& region, std::uint32_t seed, float strength);

// Light from the top left: a highlight along the inside of the top and left
// edges of `shape` and a shade along its bottom and right edges.
void innerBevel (Canvas& c, const juce::Path& shape, float width, juce::Colour highlight, juce::Colour shade);

// A dark inner shadow under the top and left edges, for recessed surfaces.
void innerShadow (Canvas& c, const juce::Path& shape, float depth, juce::Colour colour);

// Fills `area` pixel by pixel with `colourAt` (logical coordinates of each
// device pixel's centre): for surfaces given by a formula, such as shadows.
void paintPixels (Canvas& c, juce::Rectangle<float> area,
                  const std::function<juce::Colour (float x, float y)>& colourAt);

// A screw head: slotted, or cross-headed.
void screw (Canvas& c, float radius, bool crossHead, juce::Point<float> centre);

juce::Path roundedRect (juce::Rectangle<float> r, float corner);
juce::Path circle (juce::Point<float> centre, float radius);

// One pseudo-random value in [0, 1) per (x, y, seed): deterministic.
float hash01 (std::uint32_t x, std::uint32_t y, std::uint32_t seed) noexcept;
} // namespace quelm::artwork
