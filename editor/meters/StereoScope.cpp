/*
 * Turns each frame of the scope ring into a dot position, stores all of them, and repaints only
 * what changed. When the point count or the width differs, push repaints the whole component, as
 * it does on the first push. Otherwise, when a dot moved, it repaints the old and new dot areas.
 * paint hands the points to a DotLayer, then draws two markers placed symmetrically by the width.
 */
#include "editor/meters/StereoScope.h"

#include "engine/processor/ScopeRing.h"
#include "widgets/ScaledImage.h"

#include <cmath>

namespace quelm
{

namespace
{
    /** A sample as the scope takes it: anything not finite sits at the centre. */
    float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }
}

StereoScope::StereoScope()
    : markerImage (loadScaledImage ("indicator_cab_stereo")),
      points (new juce::Point<float>[capacity])
{
    setInterceptsMouseClicks (false, false);
}

StereoScope::~StereoScope() = default;

void StereoScope::push (const ScopeRing& ring, float newWidth)
{
    const double w = getWidth();
    const double h = getHeight();
    // pointCount starts at 0, so the first push always counts the markers as moved.
    const bool markersMoved = pointCount != ScopeRing::size || newWidth != width;
    bool dotsMoved = false;
    // Starts inverted, so the first point sets both corners.
    juce::Point<float> lowest (w, h), highest;   // corners of the dots' centres

    for (int k = 0; k < ScopeRing::size; ++k)
    {
        const Float4 frame = ring.read (k);
        const float left = finiteOrZero (frame.getLane0());
        const float right = finiteOrZero (frame.getLane1());

        // Left 0.25 and right 0.25 give a = b = 0.5, so dx 0 and dy 0.5: centred, three quarters
        // down. Left 1 and right 0 give dx -1, the left edge, and left -1 gives the right edge.
        const float a = std::sqrt (std::abs (right));
        const float b = std::sqrt (std::abs (left));
        const float dx = left < 0.0f ? b - a : a - b;
        const float dy = right < 0.0f ? -a : a;

        const juce::Point<float> p ((float) (w * dx * 0.5 + w * 0.5), (float) (h * dy * 0.5 + h * 0.5));
        dotsMoved = dotsMoved || p != points[k];
        points[k] = p;
        lowest = { std::min (lowest.x, p.x), std::min (lowest.y, p.y) };
        highest = { std::max (highest.x, p.x), std::max (highest.y, p.y) };
    }

    pointCount = ScopeRing::size;
    width = newWidth;

    // Where the dots were and where they are now; the markers stay unless the width moves.
    const auto dotArea = juce::Rectangle<float>::leftTopRightBottom (lowest.x, lowest.y, highest.x, highest.y)
                             .expanded (dotSize * 0.5f + 1.0f)
                             .getIntersection (getLocalBounds().toFloat())
                             .getSmallestIntegerContainer();

    if (markersMoved)
    {
        repaint();
    }
    else if (dotsMoved)
    {
        // The old area is repainted too, to erase dots that have left it.
        repaint (shownDotArea);
        repaint (dotArea);
    }

    // Kept even after a full repaint, so the next push can erase from it.
    shownDotArea = dotArea;
}

void StereoScope::paint (juce::Graphics& g)
{
    dots.draw (g, points.get(), pointCount, getWidth(), getHeight());

    g.setOpacity (1.0f);
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    // Width 100 gives f 45.5; at a width of 1 the marker centres sit at 4.5 and 95.5, just
    // touching the edges.
    const float f = (w - markerSize) * 0.5f;
    const float y = h * 0.5f - markerSize * 0.5f;
    drawImageStretched (g, markerImage, { w * 0.5f - f * width - markerSize * 0.5f, y, markerSize, markerSize });
    drawImageStretched (g, markerImage, { w * 0.5f + f * width - markerSize * 0.5f, y, markerSize, markerSize });
}

} // namespace quelm
