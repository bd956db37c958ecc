// The dot layer against the filled ellipses it stands for: the same picture at
// single and double density, dots cut at the edges, far-away dots skipped.

#include "editor/meters/DotLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quelm::test
{
namespace
{

// The alpha byte is 0x33, so dots are translucent and overlapping dots blend; this is why some
// cases need a tolerance.
constexpr juce::uint32 dotColour = 0x33FFFF00;
constexpr float diameter = 2.0f;
// Width and height are logical units; the rendered image is this size times the scale.
constexpr int width = 144;
constexpr int height = 41;

using Points = std::vector<juce::Point<float>>;

// Draws onto the same dark background either the reference ellipses or the layer's output. The
// scale transform lets point coordinates stay logical at both densities. The layer is used only
// when `asEllipses` is false.
juce::Image render (int scale, const Points& points, bool asEllipses, DotLayer& layer)
{
    juce::Image image (juce::Image::ARGB, width * scale, height * scale, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xFF181716));
    g.addTransform (juce::AffineTransform::scale ((float) scale));

    if (asEllipses)
    {
        g.setColour (juce::Colour (dotColour));
        for (const auto& p : points)
            g.fillEllipse (p.x - diameter * 0.5f, p.y - diameter * 0.5f, diameter, diameter);
    }
    else
    {
        // The layer gets the logical width and height; it sees the density only through the
        // transform already applied to `g`.
        layer.draw (g, points.data(), (int) points.size(), width, height);
    }
    return image;
}

/** The largest difference of any colour channel of any pixel. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    // Alpha is ignored because the opaque background fill leaves both images opaque. Both images
    // are assumed to be the same size.
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) });
        }
    return largest;
}

struct DotCase
{
    const char* name;
    Points points;
    int tolerance;   // channel levels; overlapping dots blend in another order
};

std::vector<DotCase> dotCases()
{
    Points spread, edges;
    // The 256 points trace a curve spanning x 12 to 132 and y 2.5 to 38.5, so they stay inside the
    // area while overlapping one another.
    for (int k = 0; k < 256; ++k)
        spread.emplace_back (72.0f + 60.0f * std::sin ((float) k * 0.37f), 20.5f + 18.0f * std::cos ((float) k * 0.23f));
    // Across every edge at offsets from -1.2 to 1.2, three pixels apart, so none overlap.
    for (int i = 0; i < 13; ++i)
    {
        // t runs from -1.2 at i = 0 to 1.2 at i = 12 in steps of 0.2; `along` moves each dot 3 px
        // further along its edge.
        const float t = -1.2f + 0.2f * (float) i;
        const float along = 3.0f * (float) i;
        // The four points sit at the left edge (x = t), the right edge (x = 144 + t), the top edge
        // (y = t) and the bottom edge (y = 41 + t), so each dot is partly clipped by a varying
        // amount.
        edges.insert (edges.end(), { { t, 2.0f + along }, { 144.0f + t, 2.3f + along },
                                     { 10.0f + along, t }, { 60.7f + along, 41.0f + t } });
    }

    // 256 dots stacked on one spot pile their alpha up; the low tolerance allows only rounding
    // differences from repeated blending.
    return { { "all at the centre", Points (256, { 72.0f, 20.5f }), 2 },
             { "spread, overlapping", spread, 12 },
             { "cut at the edges", edges, 6 } };
}

TEST (DotLayer, LooksLikeFilledEllipsesAtBothDensities)
{
    for (int scale : { 1, 2 })
        for (const auto& c : dotCases())
        {
            DotLayer layer (juce::Colour (dotColour), diameter);
            const auto expected = render (scale, c.points, true, layer);
            const auto drawn = render (scale, c.points, false, layer);
            EXPECT_LE (largestDifference (expected, drawn), c.tolerance) << c.name << " at scale " << scale;
            // The layer remembers the density it last drew at, and that must follow the graphics
            // transform.
            EXPECT_EQ (layer.getSheetScale(), (float) scale);
        }
}

TEST (DotLayer, SkipsDotsFarOutsideAndNonFinitePositions)
{
    const float huge = std::numeric_limits<float>::max();
    // The set covers a point far left, points at or near the float maximum, a NaN coordinate, and
    // a finite point at x = 500, well past the 144 px width.
    const Points points { { -1.0e9f, 10.0f }, { huge, huge }, { 10.0f, -huge },
                          { std::numeric_limits<float>::quiet_NaN(), 5.0f }, { 500.0f, 20.0f } };

    DotLayer layer (juce::Colour (dotColour), diameter);
    const auto drawn = render (2, points, false, layer);
    // With no points, the ellipse path draws only the background, so any pixel the layer drew
    // would show up as a difference.
    const auto empty = render (2, {}, true, layer);
    EXPECT_EQ (largestDifference (drawn, empty), 0);
}

} // namespace
} // namespace quelm::test
