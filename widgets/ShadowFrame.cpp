/*
 * Loads the eight shadow pieces once, then paints them around a rectangle by way of four cached
 * strips: buildStrips renders the pieces at the context's physical pixel scale into strip images,
 * and paintAround rebuilds them only when the inner size or that scale changes, otherwise just
 * copying them into place.
 */
#include "widgets/ShadowFrame.h"

#include "widgets/ScaledImage.h"

#include <algorithm>

namespace quelm
{

ShadowFrame::ShadowFrame()
{
    // The names follow the order of the Piece enum, so names[i] lands in pieces[i].
    const char* const names[numPieces] = { "shadow_N", "shadow_W", "shadow_E", "shadow_S",
                                           "shadow_NW", "shadow_NE", "shadow_SW", "shadow_SE" };

    for (int i = 0; i < numPieces; ++i)
        pieces[(size_t) i] = loadScaledImage (names[i]);
}

void ShadowFrame::drawPieces (juce::Graphics& g, float w, float h) const
{
    const auto d = depth;

    drawImageStretched (g, pieces[NW], { -d, -d, d, d });
    drawImageStretched (g, pieces[N], { 0.0f, -d, w, d });
    drawImageStretched (g, pieces[NE], { w, -d, d, d });
    drawImageStretched (g, pieces[E], { w, 0.0f, d, h });
    drawImageStretched (g, pieces[SE], { w, h, d, d });
    drawImageStretched (g, pieces[S], { 0.0f, h, w, d });
    drawImageStretched (g, pieces[SW], { -d, h, d, d });
    drawImageStretched (g, pieces[W], { -d, 0.0f, d, h });
}

void ShadowFrame::buildStrips (float w, float h, float scale)
{
    const auto d = depth;
    // The top and bottom strips are w + 2d wide so they carry the corners; with w 200 and d 11 at
    // scale 2 the top area is 222 x 11 units, 444 x 22 pixels.
    const juce::Rectangle<float> areas[] = { { -d, -d, w + 2.0f * d, d },    // NW, N, NE
                                             { -d, h, w + 2.0f * d, d },     // SW, S, SE
                                             { -d, 0.0f, d, h },             // W
                                             { w, 0.0f, d, h } };            // E

    for (size_t i = 0; i < strips.size(); ++i)
    {
        auto& strip = strips[i];
        strip.area = areas[i];
        const auto pw = juce::roundToInt (strip.area.getWidth() * scale);
        const auto ph = juce::roundToInt (strip.area.getHeight() * scale);
        strip.image = pw > 0 && ph > 0 ? juce::Image (juce::Image::ARGB, pw, ph, true) : juce::Image();

        if (! strip.image.isValid())
            continue;

        juce::Graphics sg (strip.image);
        // Moving the area's top-left to the origin and scaling by pixels per unit draws exactly
        // the part of the pieces that falls inside this strip.
        sg.addTransform (juce::AffineTransform::translation (-strip.area.getX(), -strip.area.getY())
                             .scaled ((float) pw / strip.area.getWidth(), (float) ph / strip.area.getHeight()));
        drawPieces (sg, w, h);
    }

    stripWidth = w;
    stripHeight = h;
    stripScale = scale;
}

void ShadowFrame::paintAround (juce::Graphics& g, juce::Rectangle<float> inner)
{
    if (std::none_of (pieces.begin(), pieces.end(), [] (const auto& piece) { return piece.isValid(); }))
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The starting width of -1 forces a build on the first paint.
    if (inner.getWidth() != stripWidth || inner.getHeight() != stripHeight || scale != stripScale)
        buildStrips (inner.getWidth(), inner.getHeight(), scale);

    g.setOpacity (1.0f);

    for (const auto& strip : strips)
        drawImageStretched (g, strip.image, strip.area + inner.getPosition());
}

} // namespace quelm
