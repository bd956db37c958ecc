// Many small, faint, equal dots drawn at once. Filling each dot as an ellipse
// builds a path and an edge table per dot, which for the scope's 256 dots was
// most of the editor's painting. Instead one dot is rendered by the framework
// at every eighth of a device pixel of offset (one small sheet per device
// scale), the sheet's cells are blended into a transparent layer of the area's
// device size with the framework's own pixel blend, and the layer is drawn
// with one blit. The result differs from per-dot ellipses only by the offset
// rounding (under 1/16 of a device pixel) and the order of blending where dots
// overlap. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelm
{

class DotLayer
{
public:
    static constexpr int phases = 8;   // offsets per device pixel and axis

    DotLayer (juce::Colour colour, float diameter);

    /** Draws a dot of the diameter centred on each of the points, clipped to
        (0, 0, width, height) in g's coordinates. */
    void draw (juce::Graphics& g, const juce::Point<float>* centres, int count, int width, int height);

    /** The device scale the sheet was last rendered for (0 before the first draw). */
    float getSheetScale() const noexcept { return sheetScale; }

private:
    void renderSheet (float scale);
    void stampCell (juce::Image::BitmapData& target, const juce::Image::BitmapData& cells,
                    int x, int y, int phaseX, int phaseY) const;

    const juce::Colour colour;
    const float diameter;

    float sheetScale = 0.0f;
    int cellSize = 0;
    juce::Image sheet;   // phases x phases cells of cellSize, the dot offset by (column, row) / phases
    juce::Image layer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DotLayer)
};

} // namespace quelm
