#include "widgets/ShadowFrame.h"

#include "widgets/ScaledImage.h"

namespace quelm
{

ShadowFrame::ShadowFrame()
{
    const char* const names[numPieces] = { "shadow_N", "shadow_W", "shadow_E", "shadow_S",
                                           "shadow_NW", "shadow_NE", "shadow_SW", "shadow_SE" };

    for (int i = 0; i < numPieces; ++i)
        pieces[(size_t) i] = loadScaledImage (names[i]);
}

void ShadowFrame::paintAround (juce::Graphics& g, juce::Rectangle<float> inner) const
{
    const auto x = inner.getX(), y = inner.getY(), w = inner.getWidth(), h = inner.getHeight();
    const auto d = depth;

    drawImageStretched (g, pieces[NW], { x - d, y - d, d, d });
    drawImageStretched (g, pieces[N], { x, y - d, w, d });
    drawImageStretched (g, pieces[NE], { x + w, y - d, d, d });
    drawImageStretched (g, pieces[E], { x + w, y, d, h });
    drawImageStretched (g, pieces[SE], { x + w, y + h, d, d });
    drawImageStretched (g, pieces[S], { x, y + h, w, d });
    drawImageStretched (g, pieces[SW], { x - d, y + h, d, d });
    drawImageStretched (g, pieces[W], { x - d, y, d, h });
}

} // namespace quelm
