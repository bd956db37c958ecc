/*
 * Draws many equal dots by stamping prerendered cells rather than filling ellipses. renderSheet
 * draws the dot into a phases × phases grid of cells, each shifted by an eighth of a device pixel,
 * and sets cellSize and sheetScale with it. draw re-renders the sheet whenever the device scale
 * differs, sizes or clears a layer in device pixels, rounds each centre to an eighth of a pixel,
 * and stampCell blends the matching cell into the layer. The layer is then drawn back at 1/scale.
 * stampCell relies on cellSize and the sheet coming from the same renderSheet call.
 */
#include "editor/meters/DotLayer.h"

#include <cmath>

namespace quelm
{

DotLayer::DotLayer (juce::Colour dotColour, float dotDiameter)
    : colour (dotColour), diameter (dotDiameter)
{
}

void DotLayer::renderSheet (float scale)
{
    // A cell holds the dot at any offset below one device pixel.
    const float size = diameter * scale;
    // Diameter 2 at scale 2 gives size 4 and cellSize 5: a shift of up to 7/8 pixel still ends at
    // 4.875, inside the cell.
    cellSize = (int) std::ceil (size) + 1;
    sheet = juce::Image (juce::Image::ARGB, phases * cellSize, phases * cellSize, true, juce::SoftwareImageType());

    juce::Graphics g (sheet);
    g.setColour (colour);
    // Cell (column, row) starts at column × cellSize and holds the dot shifted right by column/8
    // and down by row/8 of a pixel.
    for (int row = 0; row < phases; ++row)
        for (int column = 0; column < phases; ++column)
            g.fillEllipse ((float) (column * cellSize) + (float) column / (float) phases,
                           (float) (row * cellSize) + (float) row / (float) phases, size, size);

    sheetScale = scale;
}

void DotLayer::draw (juce::Graphics& g, const juce::Point<float>* centres, int count, int width, int height)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The negated test also rejects a NaN scale.
    if (! (scale > 0.0f) || width <= 0 || height <= 0)
        return;

    if (scale != sheetScale)
        renderSheet (scale);

    // A width of 100 at scale 1.5 gives a layer 150 pixels wide; a layer of unchanged size is
    // reused but cleared of the last frame's dots.
    const int layerWidth = (int) std::ceil ((float) width * scale);
    const int layerHeight = (int) std::ceil ((float) height * scale);
    if (layer.getWidth() != layerWidth || layer.getHeight() != layerHeight)
        layer = juce::Image (juce::Image::ARGB, layerWidth, layerHeight, true, juce::SoftwareImageType());
    else
        layer.clear (layer.getBounds());

    {
        // Scoped so that both bitmap views end before the layer is drawn below.
        juce::Image::BitmapData target (layer, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData cells (sheet, juce::Image::BitmapData::readOnly);
        const float radius = diameter * 0.5f;
        const auto steps = (float) phases;

        for (int k = 0; k < count; ++k)
        {
            // The dot's top-left in device pixels, rounded to the nearest offset step.
            const float qx = std::round ((centres[k].x - radius) * scale * steps);
            const float qy = std::round ((centres[k].y - radius) * scale * steps);

            // Far-away dots (and anything an int cannot hold) are skipped before conversion.
            if (! (qx > (float) -cellSize * steps && qx < (float) layerWidth * steps
                   && qy > (float) -cellSize * steps && qy < (float) layerHeight * steps))
                continue;

            // Floor keeps the phase in 0..7 for negative positions too. A centre x of 10.3 with
            // radius 1 at scale 1 gives qx 74, so x is 9 and phase 2, a dot at 9.25. A qx of -3
            // gives x -1 and phase 5.
            const int x = (int) std::floor (qx / steps);
            const int y = (int) std::floor (qy / steps);
            stampCell (target, cells, x, y, (int) qx - x * phases, (int) qy - y * phases);
        }
    }

    juce::Graphics::ScopedSaveState state (g);
    // The layer lies on whole device pixels: a plain blit, never a resampling.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    // Maps the layer's device pixels back onto g's coordinates.
    g.drawImageTransformed (layer, juce::AffineTransform::scale (1.0f / scale));
}

void DotLayer::stampCell (juce::Image::BitmapData& target, const juce::Image::BitmapData& cells,
                          int x, int y, int phaseX, int phaseY) const
{
    // A cell starting at x = -2 skips its first two columns; right and bottom stop at the layer's
    // edge.
    const int left = std::max (0, -x);
    const int top = std::max (0, -y);
    const int right = std::min (cellSize, target.width - x);
    const int bottom = std::min (cellSize, target.height - y);

    for (int row = top; row < bottom; ++row)
    {
        auto* dest = reinterpret_cast<juce::PixelARGB*> (target.getPixelPointer (x + left, y + row));
        const auto* src = reinterpret_cast<const juce::PixelARGB*> (
            cells.getPixelPointer (phaseX * cellSize + left, phaseY * cellSize + row));

        // Fully transparent cell pixels are skipped, leaving the layer untouched there.
        for (int column = left; column < right; ++column, ++dest, ++src)
            if (src->getAlpha() != 0)
                dest->blend (*src);   // the framework's own blend, as a filled ellipse would do it
    }
}

} // namespace quelm
