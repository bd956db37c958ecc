// Switches, room-size options, the bypass button, meter LEDs, the stereo
// marker, picker arrows and the shadow frame of the pop-up lists.

#include "Artwork.h"
#include "Lettering.h"
#include "SmallParts.h"

#include "editor/layout/EditorLayout.h"

#include <cmath>

namespace quelm::artwork
{
using namespace juce;

// A house outline inset by 1 px, with the roof meeting the walls at 34% of the height. The corners
// are rounded by 5% of the width, but by no less than 1.5; for example, width 40 leaves 38 and a
// radius of 1.9.
Path roomShape (Rectangle<float> bounds)
{
    const auto r = bounds.reduced (1.0f);
    const float eaves = r.getY() + r.getHeight() * 0.34f;
    Path p;
    p.startNewSubPath (r.getCentreX(), r.getY());
    p.lineTo (r.getRight(), eaves);
    p.lineTo (r.getRight(), r.getBottom());
    p.lineTo (r.getX(), r.getBottom());
    p.lineTo (r.getX(), eaves);
    p.closeSubPath();
    return p.createPathWithRoundedCorners (std::max (1.5f, r.getWidth() * 0.05f));
}

namespace
{
    // ---- two-position switches ----

    struct TwoWay
    {
        // Prefix of both images' names; the suffixes come from twoWaySuffixes at the same index.
        const char* name;
        int width, height;
        // Words for the left and right positions, in that order.
        const char* words[2];
    };

    void drawTwoWay (Canvas& c, const TwoWay& sw, int active)
    {
        auto& g = c.g;
        const auto bounds = Rectangle<float> (0, 0, (float) sw.width, (float) sw.height);
        // The corner radius follows the height, capped at 5; for 23 px, 5.75 becomes 5.
        const float corner = std::min (5.0f, sw.height * 0.25f);
        const auto slot = bounds.reduced (0.5f);
        const auto slotPath = roundedRect (slot, corner);

        // Recessed dark slot.
        g.setColour (rgb (0x121110));
        g.fillPath (slotPath);
        innerShadow (c, slotPath, 2.5f, Colours::black.withAlpha (0.8f));
        g.setColour (Colours::white.withAlpha (0.14f));
        g.strokePath (slotPath, PathStrokeType (0.8f), AffineTransform::translation (0.4f, 0.5f));
        g.setColour (Colours::black.withAlpha (0.7f));
        g.strokePath (slotPath, PathStrokeType (0.8f));

        // The raised key on the active side.
        const float inset = 2.0f;
        // Each half of the slot, inside a 2-unit inset, is one key position. For the 123 × 23
        // switch, (122 − 4) / 2 = 59, and active 1 moves the key 59 units to the right.
        const float half = (slot.getWidth() - inset * 2.0f) * 0.5f;
        const auto key = Rectangle<float> (slot.getX() + inset + half * (float) active, slot.getY() + inset, half,
                                           slot.getHeight() - inset * 2.0f);
        const auto keyPath = roundedRect (key, corner - 1.0f);
        softShadow (c, keyPath, { 0.8f, 1.2f }, 1.6f, Colours::black.withAlpha (0.7f));
        g.setGradientFill (ColourGradient (rgb (0x57524A), 0, key.getY(), rgb (0x2E2A25), 0, key.getBottom(), false));
        g.fillPath (keyPath);
        innerBevel (c, keyPath, 0.7f, Colours::white.withAlpha (0.28f), Colours::black.withAlpha (0.45f));

        // Both words always printed: the active one lit, the other dim.
        const float cap = std::min (8.5f, std::round (sw.height * 0.36f * 2.0f) * 0.5f);
        // Lowering the baseline by half the cap height centres the capitals vertically in the
        // slot.
        const float baseline = slot.getCentreY() + cap * 0.5f;
        for (int i = 0; i < 2; ++i)
        {
            const float centreX = slot.getX() + inset + half * ((float) i + 0.5f);
            const Lettering word { sw.words[i], cap };
            if (i == active)
            {
                auto path = letteringPath (word);
                // The glow needs its own path, moved so that it is centred on the same point print
                // uses.
                path.applyTransform (AffineTransform::translation (centreX - path.getBounds().getWidth() * 0.5f, baseline));
                glow (c, path, 2.5f, lampColour().withAlpha (0.55f));
                print (c, word, centreX, baseline, lampColour());
            }
            else
            {
                print (c, word, centreX, baseline, rgb (0x8A8378));
            }
        }
    }

    // Each switch yields two images, one per active side.
    const TwoWay twoWays[] = {
        { "switch_cleandrive", 123, 23, { "CLEAN", "DRIVE" } },
        { "switch_pedal_compressor_fastslow", 117, 24, { "FAST", "SLOW" } },
        { "switch_distp", 88, 36, { "TUBE", "CLIP" } },
    };
    // Parallel to twoWays: row s gives the suffixes for its left and right positions.
    const char* const twoWaySuffixes[3][2] = {
        { "_clean", "_drive" },
        { "_fast", "_slow" },
        { "_tube", "_clip" },
    };

    // ---- room-size options ----

    // `letterX`: where the letter's centre goes, as a fraction of the width
    // (the options overlap, so each letter sits in the part left uncovered).
    void drawRoom (Canvas& c, int width, int height, const char* letter, float letterX, bool lit)
    {
        auto& g = c.g;
        const auto bounds = Rectangle<float> (0, 0, (float) width, (float) height);
        const auto shape = roomShape (bounds);
        const auto box = shape.getBounds();

        if (lit)
            g.setGradientFill (ColourGradient (rgb (0xFFCB6B), 0, box.getY(), rgb (0xD98A22), 0, box.getBottom(), false));
        else
            g.setGradientFill (ColourGradient (rgb (0x4A453E), 0, box.getY(), rgb (0x2A2723), 0, box.getBottom(), false));
        g.fillPath (shape);
        innerBevel (c, shape, 0.8f, Colours::white.withAlpha (lit ? 0.5f : 0.22f), Colours::black.withAlpha (0.45f));
        g.setColour (Colours::black.withAlpha (0.75f));
        g.strokePath (shape, PathStrokeType (0.9f));

        // The room's letter, in the walls below the roof line.
        const float wallTop = box.getY() + box.getHeight() * 0.34f;
        // The letter size is 30% of the shape's width, capped at 18 and rounded to whole units.
        const float cap = std::round (std::min (box.getWidth() * 0.30f, 18.0f));
        // The baseline sits 45% of the way down the walls, lowered by half the cap height to
        // centre the letter there.
        const float baseline = wallTop + (box.getBottom() - wallTop) * 0.45f + cap * 0.5f;
        const Lettering mark { letter, cap, Face::semibold, 0.0f };
        print (c, mark, (float) width * letterX, baseline, lit ? rgb (0x2A1A06) : rgb (0xD9D1BD));
    }

    // ---- bypass button ----

    void drawBypass (Canvas& c, bool pedalOn)
    {
        auto& g = c.g;
        // Centre of the 34 × 34 image; the bezel radius of 15.5 leaves a small margin on each
        // side.
        const Point<float> centre (17.0f, 17.0f);
        // Bezel, then the cap, then the lamp ring and power sign.
        g.setGradientFill (ColourGradient (rgb (0x8E8A84), 5, 5, rgb (0x24221F), 29, 29, false));
        g.fillPath (circle (centre, 15.5f));
        g.setColour (Colours::black.withAlpha (0.8f));
        g.strokePath (circle (centre, 15.5f), PathStrokeType (0.9f));
        g.setGradientFill (ColourGradient (rgb (pedalOn ? 0x3C3934 : 0x2B2926), centre.x, 9.0f,
                                           rgb (pedalOn ? 0x1F1D1A : 0x171614), centre.x, 27.0f, false));
        g.fillPath (circle (centre, 12.5f));

        const Colour lamp = pedalOn ? rgb (0x4CD964) : rgb (0x55504A);
        Path sign;
        // JUCE measures arc angles clockwise from 12 o'clock, so 35° to 325° leaves a 70° gap at
        // the top for the vertical stroke of the power sign.
        sign.addCentredArc (centre.x, centre.y + 0.5f, 6.5f, 6.5f, 0.0f, degreesToRadians (35.0f),
                            degreesToRadians (325.0f), true);
        sign.startNewSubPath (centre.x, centre.y - 7.5f);
        sign.lineTo (centre.x, centre.y - 0.5f);
        Path stroke;
        // The stroke is turned into a filled path so that the glow, the lamp fill and the smaller
        // highlight all share one outline.
        PathStrokeType (2.2f, PathStrokeType::curved, PathStrokeType::rounded).createStrokedPath (stroke, sign);
        if (pedalOn)
            glow (c, stroke, 3.0f, lamp.withAlpha (0.9f));
        g.setColour (lamp);
        g.fillPath (stroke);
        if (pedalOn)
        {
            g.setColour (Colours::white.withAlpha (0.35f));
            // The highlight is the same sign shrunk to 60% about the centre, which brightens its
            // core.
            g.fillPath (stroke, AffineTransform::scale (0.6f, 0.6f, centre.x, centre.y));
        }
        g.setColour (Colours::white.withAlpha (0.12f));
        g.strokePath (circle (centre, 12.2f), PathStrokeType (0.7f), AffineTransform::translation (-0.3f, -0.4f));
    }

    // ---- meter LEDs and the stereo marker ----

    void drawLed (Canvas& c, std::uint32_t colour, bool lit)
    {
        auto& g = c.g;
        // Centre of the 6 × 6 image; the body radius of 2.6 leaves room at the edges for the glow.
        const Point<float> centre (3.0f, 3.0f);
        if (lit)
        {
            const auto lamp = rgb (colour);
            glow (c, circle (centre, 2.0f), 1.4f, lamp.withAlpha (0.8f));
            // A radial gradient from a bright centre out to the rim, with the pure colour at 45%
            // of the way.
            ColourGradient body (lamp.brighter (0.9f), centre, lamp.darker (0.15f), centre.translated (2.7f, 0), true);
            body.addColour (0.45, lamp);
            g.setGradientFill (body);
            g.fillPath (circle (centre, 2.6f));
        }
        else
        {
            // An unlit LED ignores its colour: a dark lens with a small white highlight at the
            // upper left.
            g.setGradientFill (ColourGradient (rgb (0x3A3836), centre.translated (-0.8f, -0.8f), rgb (0x0E0D0C),
                                               centre.translated (2.6f, 0), true));
            g.fillPath (circle (centre, 2.6f));
            g.setColour (Colours::white.withAlpha (0.25f));
            g.fillPath (circle (centre.translated (-0.9f, -0.9f), 0.7f));
        }
    }

    void drawMarker (Canvas& c)
    {
        auto& g = c.g;
        // Centre of the 9 × 9 image: a dark rim of radius 4.3 around a lit core of radius 3.4.
        const Point<float> centre (4.5f, 4.5f);
        g.setColour (Colours::black.withAlpha (0.8f));
        g.fillPath (circle (centre, 4.3f));
        g.setGradientFill (ColourGradient (rgb (0xFFF1C2), centre.translated (-1.0f, -1.0f), lampColour(),
                                           centre.translated (3.4f, 0), true));
        g.fillPath (circle (centre, 3.4f));
    }

    // ---- picker arrows ----

    void drawArrow (Canvas& c, bool next, bool light)
    {
        // A chevron inside the middle 14 x 38 (the only part the buttons show).
        const Point<float> centre (14.0f, 21.5f);
        // The chevron points right for next and left for prev, because dir flips which side the
        // tip is on.
        const float halfHeight = 8.0f, width = 6.0f;
        const float dir = next ? 1.0f : -1.0f;
        Path chevron;
        chevron.startNewSubPath (centre.x - dir * width * 0.5f, centre.y - halfHeight);
        chevron.lineTo (centre.x + dir * width * 0.5f, centre.y);
        chevron.lineTo (centre.x - dir * width * 0.5f, centre.y + halfHeight);
        Path stroke;
        PathStrokeType (2.6f, PathStrokeType::mitered, PathStrokeType::rounded).createStrokedPath (stroke, chevron);
        // The copy 0.8 units lower gives a dark drop shadow under the pale chevron, or a light
        // edge under the dark one.
        if (light)
        {
            c.g.setColour (Colours::black.withAlpha (0.6f));
            c.g.fillPath (stroke, AffineTransform::translation (0.0f, 0.8f));
            c.g.setColour (rgb (0xF2EDE2));
        }
        else
        {
            c.g.setColour (Colours::white.withAlpha (0.5f));
            c.g.fillPath (stroke, AffineTransform::translation (0.0f, 0.8f));
            c.g.setColour (rgb (0x1E1B17));
        }
        c.g.fillPath (stroke);
    }

    // ---- shadow frame ----

    // Shadow strength at distance d (logical px) from the panel's edge; the
    // pieces are 10 px here and stretched to 11 in use.
    float shadowAlpha (float d)
    {
        // t falls linearly from 1 at the panel edge to 0 at 10 units out, and squaring it softens
        // the tail. For example, d = 5 gives 0.34 × 0.25 = 0.085, and d ≥ 10 gives 0.
        const float t = jlimit (0.0f, 1.0f, 1.0f - d / 10.0f);
        return 0.34f * t * t;
    }

    // dx, dy: which side of the piece the panel lies on (-1, 0, 1).
    void drawShadowPiece (Canvas& c, int dx, int dy)
    {
        // Every pixel of the 10 × 10 piece is set from the lambda's colour at its position.
        paintPixels (c, { 0, 0, 10, 10 }, [dx, dy] (float x, float y) {
            // Distance outwards from the panel edge along each axis.
            const float ox = dx > 0 ? 10.0f - x : dx < 0 ? x : 0.0f;
            const float oy = dy > 0 ? 10.0f - y : dy < 0 ? y : 0.0f;
            const float d = std::sqrt (ox * ox + oy * oy);
            return Colours::black.withAlpha (shadowAlpha (d));
        });
    }
} // namespace

void addSmallParts (Catalogue& images)
{
    // Six images, one for each switch in each position.
    for (int s = 0; s < 3; ++s)
        for (int active = 0; active < 2; ++active)
        {
            const auto& sw = twoWays[s];
            images.push_back ({ std::string (sw.name) + twoWaySuffixes[s][active], sw.width, sw.height, false,
                                [&sw, active] (Canvas& c) { drawTwoWay (c, sw, active); } });
        }

    // Each option's letter goes in the middle of what the next smaller
    // option (painted over it) leaves uncovered.
    const char* letters[] = { "L", "M", "S" };
    for (int option = 0; option < 3; ++option)
    {
        // The same rectangle the editor uses for this option, so the artwork matches its slot.
        const auto r = layout::roomSizeOption (option, layout::roomSizeSelector.w, layout::roomSizeSelector.h);
        float letterX = 0.5f;
        if (option < 2)
        {
            const auto over = layout::roomSizeOption (option + 1, layout::roomSizeSelector.w, layout::roomSizeSelector.h);
            // The letter is centred halfway between the right edge of the smaller option drawn
            // over this one and this option's own right edge. For example, x = 0, w = 60 with the
            // smaller option ending at 30 gives (0.5 + 1) / 2 = 0.75. The smallest option keeps
            // 0.5.
            letterX = ((float) (over.right() - r.x) / (float) r.w + 1.0f) * 0.5f;
        }
        for (const bool lit : { false, true })
            images.push_back ({ std::string ("btn_amb_size_") + letters[option] + (lit ? "_active" : ""), r.w, r.h,
                                false, [r, letter = letters[option], letterX, lit] (Canvas& c) {
                                    drawRoom (c, r.w, r.h, letter, letterX, lit);
                                } });
    }

    images.push_back ({ "btn_pedal_bypass", 34, 34, false, [] (Canvas& c) { drawBypass (c, true); } });
    images.push_back ({ "btn_pedal_bypass_active", 34, 34, false, [] (Canvas& c) { drawBypass (c, false); } });

    images.push_back ({ "meter_led_green", 6, 6, false, [] (Canvas& c) { drawLed (c, 0x4CD964, true); } });
    images.push_back ({ "meter_led_yellow", 6, 6, false, [] (Canvas& c) { drawLed (c, 0xFFCC00, true); } });
    images.push_back ({ "meter_led_red", 6, 6, false, [] (Canvas& c) { drawLed (c, 0xFF3B30, true); } });
    // The colour argument is unused when the LED is off.
    images.push_back ({ "meter_led_off", 6, 6, false, [] (Canvas& c) { drawLed (c, 0, false); } });

    images.push_back ({ "indicator_cab_stereo", 9, 9, false, drawMarker });

    // Four arrows: prev and next, each for dark and light bars.
    for (const bool light : { false, true })
        for (const bool next : { false, true })
            images.push_back ({ std::string ("btn_modelpicker_") + (next ? "next" : "prev") + (light ? "_light" : ""),
                                28, 43, false, [next, light] (Canvas& c) { drawArrow (c, next, light); } });

    struct Piece
    {
        const char* name;
        int dx, dy;
    };
    // The panel lies towards (dx, dy) from each piece.
    const Piece pieces[] = { { "shadow_NW", 1, 1 },  { "shadow_N", 0, 1 },  { "shadow_NE", -1, 1 },
                             { "shadow_E", -1, 0 },  { "shadow_SE", -1, -1 }, { "shadow_S", 0, -1 },
                             { "shadow_SW", 1, -1 }, { "shadow_W", 1, 0 } };
    for (const auto& piece : pieces)
        images.push_back ({ piece.name, 10, 10, false,
                            [piece] (Canvas& c) { drawShadowPiece (c, piece.dx, piece.dy); } });
}
} // namespace quelm::artwork
