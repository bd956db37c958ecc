/*
 * Builds images for checking the artwork by eye. panelMock composites rendered pieces into an
 * editor-sized picture at their layout rectangles. pedalMock lays out every pedal face on a grid,
 * and contactSheet lays out each catalogue entry at densities 1 and 2. Each builder uses its own
 * ImageCache, which renders a (name, density) pair only on first use. The mocks scale their
 * Graphics by the density so that all positions are in logical layout units. place then stretches
 * each density-sized image back into its logical rectangle, optionally turned about its centre.
 */
#include "Previews.h"

#include "Lettering.h"

#include "LayoutRects.h"

#include <algorithm>
#include <map>

namespace quelm::artwork
{
using namespace juce;
namespace lay = quelm::layout;

namespace
{
    // Rendered images by name and density, each made once.
    class ImageCache
    {
    public:
        const Image& get (const std::string& name, int scale)
        {
            // Indexing the map inserts a null image for a new key, so an unknown name leaves a
            // null slot. findArtwork is tried again on each later call for it.
            auto& slot = images[{ name, scale }];
            if (slot.isNull())
                if (const auto* artwork = findArtwork (name))
                    slot = render (*artwork, scale);
            // The reference stays valid as more entries are added, since std::map never moves its
            // elements.
            return slot;
        }

    private:
        std::map<std::pair<std::string, int>, Image> images;
    };

    // Draws the image of `name` at `density` into `dest` (logical), turned by
    // `angle` about its centre, the way the widgets will.
    void place (Canvas& c, ImageCache& cache, const std::string& name, int density, Rectangle<float> dest,
                float angle = 0.0f)
    {
        const auto& image = cache.get (name, density);
        if (image.isNull())
            return;
        // Scale first, then move, then rotate about the destination's centre. For example, a
        // 40-unit knob rendered at density 2 is 80 px wide, so it is scaled by 0.5, and the
        // Graphics' ×2 scale maps it back to 80 device pixels one to one.
        const auto transform = AffineTransform::scale (dest.getWidth() / (float) image.getWidth(),
                                                       dest.getHeight() / (float) image.getHeight())
                                   .translated (dest.getX(), dest.getY())
                                   .rotated (angle, dest.getCentreX(), dest.getCentreY());
        c.g.drawImageTransformed (image, transform);
    }

    void placeCentred (Canvas& c, ImageCache& cache, const std::string& name, int density, Point<float> centre)
    {
        // The size comes from the catalogue entry in logical units, not from the rendered image,
        // whose size depends on the density.
        const auto* artwork = findArtwork (name);
        if (artwork == nullptr)
            return;
        place (c, cache, name, density,
               Rectangle<float> ((float) artwork->width, (float) artwork->height).withCentre (centre));
    }

    float knobAngle (float value)
    {
        // Maps 0..1 onto a 270° sweep centred straight up: 0 gives −135°, 0.5 gives 0 and 1 gives
        // +135°.
        return value * 1.5f * MathConstants<float>::pi - 0.75f * MathConstants<float>::pi;
    }

    // A pedal face with its controls as the pedal views place them.
    void pedalWithControls (Canvas& c, ImageCache& cache, const lay::PedalFace& face, int density, Point<float> origin,
                            int variant)
    {
        const auto at = [origin] (Rectangle<float> r) { return r.translated (origin.x, origin.y); };
        place (c, cache, face.background, density, at ({ 0, 0, (float) lay::pedalWidth, (float) lay::pedalHeight }));
        for (int i = 0; i < face.controlCount; ++i)
        {
            const auto& control = face.controls[i];
            // A varied but repeatable value per control. For control 2 of variant 1, (74 + 11) %
            // 100 gives 0.85.
            const float value = (float) ((i * 37 + variant * 11) % 100) / 100.0f;
            // Knobs turn one image; any other control shows its first or second image, depending
            // on whether the variant is even.
            if (control.kind == lay::ControlKind::knob)
                place (c, cache, control.image, density, at (toRect (control.bounds)), knobAngle (value));
            else
                place (c, cache, variant % 2 == 0 ? control.image : control.secondImage, density,
                       at (toRect (control.bounds)));
        }
        // Face type 0 gets no bypass button; the others get the 34 × 34 button at the top-left.
        if (face.type != 0)
            place (c, cache, variant % 3 == 0 ? "btn_pedal_bypass_active" : "btn_pedal_bypass", density,
                   at ({ 4, 4, 34, 34 }));
    }
} // namespace

Image panelMock (int density)
{
    ImageCache cache;
    // The image is cleared and sized in device pixels, while the scale transform lets every later
    // coordinate be given in editor units.
    Image image (Image::RGB, lay::editorWidth * density, lay::editorHeight * density, true, SoftwareImageType());
    Graphics g (image);
    g.addTransform (AffineTransform::scale ((float) density));
    Canvas c { g, (float) density };

    place (c, cache, "main", density, { 0, 0, (float) lay::editorWidth, (float) lay::editorHeight });

    // Meters at a moderate level, knobs at assorted values.
    for (const auto* arc : { &lay::inputMeterArc, &lay::outputMeterArc })
        for (int i = 0; i < arc->ledCount; ++i)
        {
            const auto p = lay::meterLedPositionInEditor (*arc, i);
            const float db = lay::meterLedThresholdDb (i, arc->ledCount);
            const char* names[] = { "meter_led_green", "meter_led_yellow", "meter_led_red" };
            // The colour comes from each LED's dB threshold; LEDs from index 17 onwards are drawn
            // off, which shows a moderate level.
            place (c, cache, i < 17 ? names[lay::meterLedColourIndex (db)] : "meter_led_off", density,
                   { p.x, p.y, arc->ledSize, arc->ledSize });
        }
    int n = 0;
    for (const auto& knob : lay::mainKnobs)
        place (c, cache, knob.image, density, toRect (knob.bounds), knobAngle ((float) (n++ % 5) / 4.0f));

    // Room options are laid out relative to the selector, so each one is moved by the selector's
    // origin.
    const auto selector = toRect (lay::roomSizeSelector);
    const char* rooms[] = { "btn_amb_size_L", "btn_amb_size_M_active", "btn_amb_size_S" };
    for (int option = 0; option < 3; ++option)
        place (c, cache, rooms[option], density,
               toRect (lay::roomSizeOption (option, lay::roomSizeSelector.w, lay::roomSizeSelector.h))
                   .translated (selector.getX(), selector.getY()));
    place (c, cache, "switch_cleandrive_drive", density, toRect (lay::cleanDriveSwitch));

    // Picker bars: arrows and captions as the kit draws them.
    const char* captions[] = { "British Guitar A 2", "Tight Combo", "Warm" };
    int bar = 0;
    for (const auto& r : { lay::ampPickerBar, lay::cabinetPickerBar, lay::ambiencePickerBar })
    {
        const auto rect = toRect (r);
        placeCentred (c, cache, "btn_modelpicker_prev", density, { rect.getX() + 7.0f, rect.getCentreY() });
        placeCentred (c, cache, "btn_modelpicker_next", density, { rect.getRight() - 7.0f, rect.getCentreY() });
        // The three captions pair with the three bars in order.
        print (c, { captions[bar++], 9.0f, Face::semibold, 0.0f }, rect.getCentreX(), rect.getY() + 17.0f,
               Colour (0xFF0A0F15));
    }
    const auto preset = toRect (lay::presetBar);
    placeCentred (c, cache, "btn_modelpicker_prev_light", density, { preset.getX() + 8.0f, preset.getCentreY() });
    placeCentred (c, cache, "btn_modelpicker_next_light", density, { preset.getRight() - 8.0f, preset.getCentreY() });
    print (c, { "* Crunch Rhythm", 9.5f, Face::semibold, 0.0f }, preset.getCentreX(), preset.getY() + 18.0f,
           Colours::white);
    // Right-aligned so that the text ends at the label's right edge.
    print (c, { "v1.0.0", 6.5f, Face::mono, 0.0f }, (float) lay::versionLabel.right(),
           (float) lay::versionLabel.y + 9.0f, Colours::lightgrey, Align::right);

    const auto scope = toRect (lay::stereoScope);
    // Two 9-unit markers centred 40 units either side of x + 72; the 4.5 is half the marker width.
    for (const float x : { scope.getX() + 72.0f - 40.0f - 4.5f, scope.getX() + 72.0f + 40.0f - 4.5f })
        place (c, cache, "indicator_cab_stereo", density, { x, scope.getY() + 16.0f, 9, 9 });

    // Face types for the editor slots, indexed by slot number, so pedalSlotCount must not exceed
    // these four entries.
    const int slots[] = { 1, 9, 12, 0 };
    for (int s = 0; s < lay::pedalSlotCount; ++s)
    {
        const auto slot = lay::pedalSlotInEditor (s);
        pedalWithControls (c, cache, lay::pedalFace (slots[s]), density, { (float) slot.x, (float) slot.y }, s);
    }
    return image;
}

Image pedalMock (int density)
{
    ImageCache cache;
    const int columns = 8, gap = 8;
    // Eight columns with an 8-unit gap before, between and after them; the height allows two rows.
    const int width = columns * (lay::pedalWidth + gap) + gap;
    const int height = 2 * (lay::pedalHeight + gap) + gap;
    Image image (Image::RGB, width * density, height * density, true, SoftwareImageType());
    Graphics g (image);
    g.addTransform (AffineTransform::scale ((float) density));
    Canvas c { g, (float) density };
    g.fillAll (Colour (0xFF1A1917));
    for (int type = 0; type < 15; ++type)
    {
        // The fifteen types fill row 0 with types 0–7 and row 1 with types 8–14; for example, type
        // 9 goes in column 1 of row 1.
        const float x = (float) (gap + (type % columns) * (lay::pedalWidth + gap));
        const float y = (float) (gap + (type / columns) * (lay::pedalHeight + gap));
        // The type doubles as the variant, so the control values and switch states differ between
        // faces.
        pedalWithControls (c, cache, lay::pedalFace (type), density, { x, y }, type);
    }
    return image;
}

Image contactSheet()
{
    ImageCache cache;
    const int margin = 16, labelHeight = 14, sheetWidth = 2400;

    // Flow layout: each cell holds the name, then 1x and 2x side by side.
    struct Cell
    {
        // Points into the catalogue, which must outlive the cells.
        const Artwork* artwork;
        Rectangle<int> bounds;
        bool stacked;
    };
    std::vector<Cell> cells;
    int x = margin, y = margin, rowHeight = 0;
    for (const auto& artwork : catalogue())
    {
        // Side by side, or one above the other when that is too wide.
        const bool stacked = artwork.width * 3 + 8 > sheetWidth - 2 * margin;
        // The cell is at least 150 wide so that the name label has room. For example, 100 × 50
        // artwork gives w = 308 and h = 50 × 2 + 14 + 6 = 120.
        const int w = stacked ? artwork.width * 2 : std::max (artwork.width * 3 + 8, 150);
        const int h = (stacked ? artwork.height * 3 + 8 : artwork.height * 2) + labelHeight + 6;
        // When a cell would cross the right margin it starts a new row, placed below the tallest
        // cell of the current row.
        if (x + w > sheetWidth - margin)
        {
            x = margin;
            y += rowHeight + margin;
            rowHeight = 0;
        }
        cells.push_back ({ &artwork, { x, y, w, h }, stacked });
        x += w + margin;
        rowHeight = std::max (rowHeight, h);
    }
    // The sheet height is known only after the whole layout has been run, so the image is made
    // afterwards.
    const int height = y + rowHeight + margin;

    Image sheet (Image::RGB, sheetWidth, height, true, SoftwareImageType());
    Graphics g (sheet);
    Canvas c { g, 1.0f };
    const int square = 8;
    for (int yy = 0; yy < height; yy += square)
        for (int xx = 0; xx < sheetWidth; xx += square)
        {
            // 8 px squares alternate between the two greys, so that transparent parts of the
            // artwork stay visible.
            g.setColour (((xx / square + yy / square) % 2) == 0 ? Colour (0xFFC8C8C8) : Colour (0xFF9A9A9A));
            g.fillRect (xx, yy, square, square);
        }
    for (const auto& cell : cells)
    {
        const auto& a = *cell.artwork;
        const auto b = cell.bounds;
        // A translucent strip behind the name keeps it readable over the checkerboard.
        g.setColour (Colour (0xC0FFFFFF));
        g.fillRect (b.getX(), b.getY(), b.getWidth(), labelHeight);
        print (c, { String (a.name) + "  " + String (a.width) + "x" + String (a.height), 7.0f, Face::mono, 0.0f },
               (float) b.getX() + 2.0f, (float) b.getY() + 10.5f, Colours::black, Align::left);
        const int top = b.getY() + labelHeight + 4;
        // The Canvas scale is 1 here, so each image is drawn at its actual pixel size.
        g.drawImageAt (cache.get (a.name, 1), b.getX(), top);
        const bool stacked = cell.stacked;
        // The 2x image goes 8 px to the right of the 1x image, or 8 px below it in a stacked cell,
        // matching the sizes reserved in the layout.
        g.drawImageAt (cache.get (a.name, 2), stacked ? b.getX() : b.getX() + a.width + 8,
                       stacked ? top + a.height + 8 : top);
    }
    return sheet;
}
} // namespace quelm::artwork
