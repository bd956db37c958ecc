/*
 * Implements the shared drawing helpers: colour maths, a deterministic per-pixel hash, and effects
 * that draw into a Canvas. Effects that need pixels of their own (soft shadows, grain, brushed
 * streaks and formula fills) build an offscreen layer covering the device pixels left by the
 * target's clip. Each draws that layer back through drawLayer, whose 1/scale undoes the Canvas
 * scale. Shadows render the shape into a single-channel mask, blur it with repeated box passes and
 * paint the mask in the chosen colour. Speckle effects compute a signed strength per device pixel
 * and draw it clipped to their region.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quelm::artwork
{
using namespace juce;

// Linearises each sRGB channel with a piecewise curve and weights the channels 0.2126, 0.7152 and
// 0.0722. Black gives 0 and white gives 1, and alpha is ignored.
float luminance (Colour colour) noexcept
{
    auto channel = [] (uint8 v) {
        const float c = (float) v / 255.0f;
        return c <= 0.03928f ? c / 12.92f : std::pow ((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel (colour.getRed()) + 0.7152f * channel (colour.getGreen())
         + 0.0722f * channel (colour.getBlue());
}

float contrastRatio (Colour a, Colour b) noexcept
{
    const float la = luminance (a), lb = luminance (b);
    // Divides the larger luminance by the smaller, each plus 0.05, so the argument order does not
    // matter: white against black gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max (la, lb) + 0.05f) / (std::min (la, lb) + 0.05f);
}

float hash01 (std::uint32_t x, std::uint32_t y, std::uint32_t seed) noexcept
{
    // Mixes the three inputs with multiplications and xor-shifts in unsigned 32-bit arithmetic,
    // where overflow wraps, so equal inputs always give equal output.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // Keeps the top 24 bits and scales them by 2^-24, so the result lies in [0, 1) and never
    // reaches 1.
    return (float) (h >> 8) * (1.0f / 16777216.0f);
}

namespace
{
    // The device-pixel rectangle covering `logical` (within the current clip).
    Rectangle<int> deviceArea (const Canvas& c, Rectangle<float> logical)
    {
        // The clip bounds are in the Canvas's logical units, so the intersection is scaled to
        // device pixels and rounded outward; a rectangle wholly outside the clip comes back empty.
        const auto clip = c.g.getClipBounds().toFloat();
        const auto r = logical.getIntersection (clip);
        return Rectangle<float> (r.getX() * c.scale, r.getY() * c.scale, r.getWidth() * c.scale,
                                 r.getHeight() * c.scale)
            .getSmallestIntegerContainer();
    }

    // Draws a device-pixel layer back at its device position.
    void drawLayer (Canvas& c, const Image& layer, Point<int> origin, bool fillWithBrush)
    {
        // Translating by the device origin and then scaling by 1/scale puts the layer in logical
        // units, and the Canvas's own scale lands each layer pixel on its device pixel. With
        // fillWithBrush, the layer is a mask painted in the current colour.
        c.g.drawImageTransformed (layer,
                                  AffineTransform::translation ((float) origin.x, (float) origin.y)
                                      .scaled (1.0f / c.scale),
                                  fillWithBrush);
    }

    // One box-blur pass along rows (or columns) of a single-channel image.
    void boxPass (Image::BitmapData& data, int radius, bool alongRows)
    {
        const int lines = alongRows ? data.height : data.width;
        const int length = alongRows ? data.width : data.height;
        // Each line is copied first, so the sliding sum reads unblurred values while the line is
        // overwritten in place.
        std::vector<int> source ((size_t) length);
        for (int line = 0; line < lines; ++line)
        {
            auto at = [&] (int i) -> uint8& {
                return *(alongRows ? data.getPixelPointer (i, line) : data.getPixelPointer (line, i));
            };
            for (int i = 0; i < length; ++i)
                source[(size_t) i] = at (i);
            const int width = 2 * radius + 1;
            int sum = 0;
            // Pixels beyond either end count as zero, so edges fade toward transparent.
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < length) ? source[(size_t) i] : 0;
            for (int i = 0; i < length; ++i)
            {
                at (i) = (uint8) ((sum + width / 2) / width);
                const int leaving = i - radius;
                const int entering = i + radius + 1;
                if (leaving >= 0)
                    sum -= source[(size_t) leaving];
                if (entering < length)
                    sum += source[(size_t) entering];
            }
        }
    }

    // Three box passes each way: close to a Gaussian of the given sigma.
    void blurAlpha (Image& image, float sigma)
    {
        // Sigma 2 gives (sqrt(17) - 1) / 2 ≈ 1.56, which rounds to radius 2. Sigma 0.5 gives about
        // 0.21, which rounds to 0, and the image is returned unblurred.
        const int radius = std::max (0, (int) std::lround ((std::sqrt (4.0f * sigma * sigma + 1.0f) - 1.0f) * 0.5f));
        if (radius == 0)
            return;
        Image::BitmapData data (image, Image::BitmapData::readWrite);
        for (int pass = 0; pass < 3; ++pass)
        {
            boxPass (data, radius, true);
            boxPass (data, radius, false);
        }
    }
} // namespace

void softShadow (Canvas& c, const Path& shape, Point<float> offset, float blur, Colour colour)
{
    // The bounds grow by twice the blur plus 2 so that the blurred fringe is not cut off at the
    // layer's edge.
    const auto bounds = shape.getBounds().translated (offset.x, offset.y).expanded (blur * 2.0f + 2.0f);
    const auto area = deviceArea (c, bounds);
    if (area.isEmpty())
        return;

    Image layer (Image::SingleChannel, area.getWidth(), area.getHeight(), true, SoftwareImageType());
    {
        Graphics lg (layer);
        // These apply in order: the shadow offset, then the device scale, then a shift that makes
        // the area's corner the layer's origin.
        lg.addTransform (AffineTransform::translation (offset.x, offset.y)
                             .scaled (c.scale)
                             .translated ((float) -area.getX(), (float) -area.getY()));
        lg.setColour (Colours::white);
        lg.fillPath (shape);
    }
    // The blur is given in logical pixels and is halved into a device-pixel sigma: blur 4 at scale
    // 2 gives sigma 4, which is a box radius of 4.
    blurAlpha (layer, blur * 0.5f * c.scale);

    // The colour is set before drawing because the mask is filled with the current brush.
    c.g.setColour (colour);
    drawLayer (c, layer, area.getPosition(), true);
}

namespace
{
    // value receives device-pixel coordinates, so a pattern is fixed by seed and density and
    // differs between the 1x and 2x renders.
    template <typename PixelValue>
    void speckleLayer (Canvas& c, const Path& region, PixelValue value)
    {
        const auto area = deviceArea (c, region.getBounds());
        if (area.isEmpty())
            return;
        Image layer (Image::ARGB, area.getWidth(), area.getHeight(), true, SoftwareImageType());
        {
            Image::BitmapData data (layer, Image::BitmapData::writeOnly);
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    // Signed strength: negative darkens, positive lightens.
                    const float v = value (area.getX() + x, area.getY() + y);
                    // The magnitude becomes the opacity: v = -0.5 gives black at alpha 128, v =
                    // 0.25 gives white at about 64, and values beyond ±1 clamp to 255.
                    const auto alpha = (uint8) std::clamp ((int) std::lround (std::abs (v) * 255.0f), 0, 255);
                    const auto colour = (v < 0.0f ? Colours::black : Colours::white).withAlpha (alpha);
                    data.setPixelColour (x, y, colour);
                }
        }
        // The layer fills the region's bounding rectangle, so clipping to the region keeps specks
        // off everything else.
        c.g.saveState();
        c.g.reduceClipRegion (region);
        drawLayer (c, layer, area.getPosition(), false);
        c.g.restoreState();
    }
} // namespace

void grain (Canvas& c, const Path& region, std::uint32_t seed, float strength)
{
    // Four levels only: enough to read as a texture, and it keeps the PNGs small.
    speckleLayer (c, region, [seed, strength] (int x, int y) {
        const float v = hash01 ((std::uint32_t) x, (std::uint32_t) y, seed);
        const float level = std::floor (v * 4.0f) - 1.5f; // -1.5 .. 1.5
        // Dividing by 1.5 leaves four strengths, -1, -1/3, 1/3 and 1, each multiplied by strength.
        return level / 1.5f * strength;
    });
}

void brushed (Canvas& c, const Path& region, std::uint32_t seed, float strength)
{
    // Each device row has its own brightness; along the row it drifts slowly
    // between knots 48 px apart, so the streaks look long and compress well.
    speckleLayer (c, region, [seed, strength] (int x, int y) {
        const float row = hash01 (0u, (std::uint32_t) y, seed) * 2.0f - 1.0f;
        const int knot = x / 48;
        const float t = (float) (x % 48) / 48.0f;
        const float a = hash01 ((std::uint32_t) knot, (std::uint32_t) y, seed + 1u);
        const float b = hash01 ((std::uint32_t) knot + 1u, (std::uint32_t) y, seed + 1u);
        // This is smoothstep between the knot values a and b: at x = 24, t = 0.5 and the drift is
        // their mean.
        const float drift = a + (b - a) * (t * t * (3.0f - 2.0f * t));
        // The drift only scales the row's tone, to between 0.55 and 1.0 of it, so a row never
        // changes sign.
        const float v = row * (0.55f + 0.45f * drift);
        // Rounding to thirds puts v on one of seven levels from -1 to 1 before it is multiplied by
        // strength.
        return std::round (v * 3.0f) / 3.0f * strength;
    });
}

void innerBevel (Canvas& c, const Path& shape, float width, Colour highlight, Colour shade)
{
    c.g.saveState();
    c.g.reduceClipRegion (shape);
    const PathStrokeType stroke (width * 2.0f);
    c.g.setColour (highlight);
    // Each stroke is twice the bevel width. The highlight is moved down-right by width, so it
    // covers a band from the top and left edges inward, and the clip keeps only the inside half.
    // The shade, moved up-left, does the same along the bottom and right, and because it is drawn
    // second it wins where the two meet.
    c.g.strokePath (shape, stroke, AffineTransform::translation (width, width));
    c.g.setColour (shade);
    c.g.strokePath (shape, stroke, AffineTransform::translation (-width, -width));
    c.g.restoreState();
}

void innerShadow (Canvas& c, const Path& shape, float depth, Colour colour)
{
    Path surround;
    // A rectangle larger than the shape, with the shape added to it; even-odd filling makes the
    // shape a hole, so everything around the shape casts the shadow.
    surround.addRectangle (shape.getBounds().expanded (depth * 4.0f + 4.0f));
    surround.addPath (shape);
    surround.setUsingNonZeroWinding (false);
    c.g.saveState();
    c.g.reduceClipRegion (shape);
    // Moved down and right, the surround's blurred shadow falls inside the hole along its top and
    // left edges, and the clip keeps only that part. The 4 * depth + 4 margin holds the
    // rectangle's outer edges well beyond the blur's reach.
    softShadow (c, surround, { depth * 0.5f, depth * 0.7f }, depth, colour);
    c.g.restoreState();
}

void paintPixels (Canvas& c, Rectangle<float> area, const std::function<Colour (float, float)>& colourAt)
{
    const auto device = deviceArea (c, area);
    if (device.isEmpty())
        return;
    Image layer (Image::ARGB, device.getWidth(), device.getHeight(), true, SoftwareImageType());
    {
        Image::BitmapData data (layer, Image::BitmapData::writeOnly);
        // Each device pixel is sampled at its centre in logical units: at scale 2, device pixel
        // (5, 3) asks colourAt for (2.75, 1.75).
        for (int y = 0; y < device.getHeight(); ++y)
            for (int x = 0; x < device.getWidth(); ++x)
                data.setPixelColour (x, y, colourAt (((float) (device.getX() + x) + 0.5f) / c.scale,
                                                     ((float) (device.getY() + y) + 0.5f) / c.scale));
    }
    // The layer is drawn without the brush, so each pixel keeps its own colour and alpha.
    drawLayer (c, layer, device.getPosition(), false);
}

void screw (Canvas& c, float radius, bool crossHead, Point<float> centre)
{
    // The shadow comes first so the head paints over it. The radial gradient's bright centre sits
    // up and left of the head's centre.
    softShadow (c, circle (centre, radius), { 0.5f, 0.8f }, 1.0f, Colours::black.withAlpha (0.6f));
    c.g.setGradientFill (ColourGradient (rgb (0xC9C4BA), centre.translated (-1.2f, -1.2f), rgb (0x4A463F),
                                         centre.translated (radius, radius), true));
    c.g.fillPath (circle (centre, radius));
    Path slot;
    // The slot spans 1.44 radii and is 0.7 logical pixels thick. A cross head adds the same bar
    // upright, and the slot is turned 0.4 or 0.6 radians about the centre.
    slot.addRectangle (centre.x - radius * 0.72f, centre.y - 0.35f, radius * 1.44f, 0.7f);
    if (crossHead)
        slot.addRectangle (centre.x - 0.35f, centre.y - radius * 0.72f, 0.7f, radius * 1.44f);
    c.g.setColour (Colours::black.withAlpha (0.62f));
    c.g.fillPath (slot, AffineTransform::rotation (crossHead ? 0.4f : 0.6f, centre.x, centre.y));
}

Path roundedRect (Rectangle<float> r, float corner)
{
    Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

Path circle (Point<float> centre, float radius)
{
    Path p;
    p.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    return p;
}
} // namespace quelm::artwork
