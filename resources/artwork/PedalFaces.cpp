// The pedal faces (146 x 266): enamelled boxes, one colour per type, with
// the pedal's name, a legend by every control, shadows and scales under the
// knobs, the screens and sockets the views draw into, and a footswitch where
// the layout leaves room. Positions come from the pedal face table; the
// legends and the title find their place around the controls, so moving a
// control moves its legend.

#include "Artwork.h"
#include "Knobs.h"
#include "Lettering.h"
#include "SmallParts.h"

#include "LayoutRects.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace quelm::artwork
{
using namespace juce;
namespace lay = quelm::layout;

namespace
{
    constexpr float faceWidth = (float) lay::pedalWidth;
    constexpr float faceHeight = (float) lay::pedalHeight;
    constexpr float headerHeight = (float) lay::pedalHeaderHeight;

    // Enamel colours by pedal type (index 0, the empty slot, is unused).
    constexpr std::uint32_t enamel[15] = {
        0x000000,
        0x1F6E8C, // delay: petrol blue
        0x3FB8A9, // chorus: turquoise
        0x6C40A8, // flanger: violet
        0x276B34, // phaser: green
        0xA8C8E4, // reverb: ice blue
        0xA8336A, // vibrato: magenta
        0xE0A526, // tremolo: amber
        0x3A414C, // equalizer: slate
        0x2B50B8, // compressor: royal blue
        0xB3262C, // booster: red
        0x1C1C1F, // distortion: black
        0x8C9A35, // distortion+: olive
        0xD8D3C6, // gate: ivory grey
        0xE06A2A, // multi gate: orange
    };

    Colour inkFor (Colour face)
    {
        const Colour light = rgb (0xF4EEDF), dark = rgb (0x17140F);
        return contrastRatio (face, light) >= contrastRatio (face, dark) ? light : dark;
    }

    // Where the printing may go, and what it must keep clear of.
    struct FacePlan
    {
        std::vector<Rectangle<float>> taken;

        bool isFree (Rectangle<float> box) const
        {
            const Rectangle<float> usable (5.0f, headerHeight + 1.0f, faceWidth - 10.0f, faceHeight - headerHeight - 6.0f);
            if (! usable.contains (box))
                return false;
            for (const auto& r : taken)
                if (r.intersects (box))
                    return false;
            return true;
        }
    };

    float knobClearance (const lay::PedalControl& control)
    {
        return control.bounds.w >= 50 ? 3.5f : 1.0f;
    }

    struct Placed
    {
        Lettering lettering;
        float x, baseline;
        Align align;
    };

    // Legend beside a control: below, above, right, then left of it.
    bool placeLegend (FacePlan& plan, const Rectangle<float>& control, const Lettering& legend, float clearance,
                      Placed& out)
    {
        const float w = letteringWidth (legend), cap = legend.capHeight;
        const float gap = 3.5f + clearance * 0.5f;
        const float above = 2.0f + clearance;
        struct Candidate
        {
            Rectangle<float> box;
            float x, baseline;
            Align align;
        };
        const Candidate candidates[] = {
            { { control.getCentreX() - w * 0.5f, control.getBottom() + gap, w, cap }, control.getCentreX(),
              control.getBottom() + gap + cap, Align::centre },
            { { control.getCentreX() - w * 0.5f, control.getY() - above - cap, w, cap }, control.getCentreX(),
              control.getY() - above, Align::centre },
            { { control.getRight() + gap, control.getCentreY() - cap * 0.5f, w, cap }, control.getRight() + gap,
              control.getCentreY() + cap * 0.5f, Align::left },
            { { control.getX() - gap - w, control.getCentreY() - cap * 0.5f, w, cap }, control.getX() - gap,
              control.getCentreY() + cap * 0.5f, Align::right },
        };
        for (const auto& candidate : candidates)
            if (plan.isFree (candidate.box.expanded (1.5f)))
            {
                plan.taken.push_back (candidate.box.expanded (1.5f));
                out = { legend, candidate.x, candidate.baseline, candidate.align };
                return true;
            }
        return false;
    }

    // The title's box: in the first free band below the header, centred if
    // it fits there, else against the left or the right edge. Empty when
    // there is no room at all.
    // `centreInBand`: move the title down to the middle of the free band it
    // found, rather than against its top.
    Rectangle<float> placeTitleAbove (FacePlan& plan, const Lettering& title, float lowestTop, bool centreInBand)
    {
        const float width = letteringWidth (title);
        const float lefts[] = { faceWidth * 0.5f - width * 0.5f, 11.0f, faceWidth - 11.0f - width };
        const auto boxAt = [&] (float left, float y) { return Rectangle<float> (left, y, width, title.capHeight); };
        for (float y = headerHeight + 5.0f; y <= lowestTop; y += 1.0f)
            for (const float left : lefts)
            {
                if (! plan.isFree (boxAt (left, y).expanded (3.0f)))
                    continue;
                float last = y;
                while (centreInBand && plan.isFree (boxAt (left, last + 1.0f).expanded (3.0f)))
                    last += 1.0f;
                const auto box = boxAt (left, std::floor ((y + last) * 0.5f));
                plan.taken.push_back (box.expanded (3.0f));
                return box;
            }
        return {};
    }

    // Near the top if the title fits there (a long one a little smaller),
    // else in the first free band further down.
    Rectangle<float> placeTitle (FacePlan& plan, Lettering& title)
    {
        const float topZone = headerHeight + 30.0f;
        auto box = placeTitleAbove (plan, title, topZone, false);
        if (box.isEmpty())
        {
            auto smaller = title;
            smaller.capHeight = 8.0f;
            smaller.tracking = 0.08f;
            box = placeTitleAbove (plan, smaller, topZone, false);
            if (! box.isEmpty())
                title = smaller;
        }
        if (box.isEmpty())
            box = placeTitleAbove (plan, title, faceHeight - 20.0f, true);
        return box;
    }

    void enclosure (Canvas& c, Colour face)
    {
        const Rectangle<float> box (0.5f, 0.5f, faceWidth - 1.0f, faceHeight - 1.0f);
        const auto shape = roundedRect (box, 7.0f);
        c.g.setGradientFill (ColourGradient (face.brighter (0.12f), 0, 0, face.darker (0.18f), 0, faceHeight, false));
        c.g.fillPath (shape);
        // A soft sheen across the top, as on a curved enamelled lid.
        c.g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.10f), 0, 0, Colours::transparentWhite, 0,
                                             faceHeight * 0.45f, false));
        c.g.fillPath (shape);
        innerBevel (c, shape, 1.2f, Colours::white.withAlpha (0.30f), Colours::black.withAlpha (0.45f));
        c.g.setColour (Colours::black.withAlpha (0.7f));
        c.g.strokePath (shape, PathStrokeType (1.0f));

        // The header band stays plain; a faint seam marks where it ends.
        c.g.setColour (Colours::black.withAlpha (0.16f));
        c.g.fillRect (6.0f, headerHeight, faceWidth - 12.0f, 0.6f);
        c.g.setColour (Colours::white.withAlpha (0.10f));
        c.g.fillRect (6.0f, headerHeight + 0.6f, faceWidth - 12.0f, 0.6f);
    }

    void curveScreen (Canvas& c, Rectangle<float> window)
    {
        const auto bezel = roundedRect (window.expanded (4.0f), 4.0f);
        softShadow (c, bezel, { 0.6f, 1.0f }, 1.5f, Colours::black.withAlpha (0.5f));
        c.g.setGradientFill (ColourGradient (rgb (0x5A5650), 0, window.getY() - 4, rgb (0x1E1C1A), 0,
                                             window.getBottom() + 4, false));
        c.g.fillPath (bezel);
        const auto screen = roundedRect (window.expanded (2.0f), 2.5f);
        c.g.setColour (rgb (0x141815));
        c.g.fillPath (screen);
        c.g.saveState();
        c.g.reduceClipRegion (screen);
        c.g.setColour (rgb (0xC8D8C0).withAlpha (0.10f));
        for (int i = 0; i <= 4; ++i)
            c.g.fillRect (window.getX(), window.getY() + window.getHeight() * (float) i / 4.0f - 0.25f, window.getWidth(), 0.5f);
        for (int i = 0; i <= 6; ++i)
            c.g.fillRect (window.getX() + window.getWidth() * (float) i / 6.0f - 0.25f, window.getY(), 0.5f, window.getHeight());
        c.g.restoreState();
        innerShadow (c, screen, 2.0f, Colours::black.withAlpha (0.9f));
    }

    void lightSocket (Canvas& c, Rectangle<float> light)
    {
        const auto centre = light.getCentre();
        const float r = light.getWidth() * 0.5f + (light.getWidth() > 4.0f ? 2.0f : 1.6f);
        softShadow (c, circle (centre, r), { 0.4f, 0.6f }, 1.0f, Colours::black.withAlpha (0.5f));
        c.g.setGradientFill (ColourGradient (rgb (0xE0DCD2), centre.translated (-r, -r), rgb (0x4A463F),
                                             centre.translated (r, r), false));
        c.g.fillPath (circle (centre, r));
        c.g.setColour (rgb (0x0E0D0C));
        c.g.fillPath (circle (centre, light.getWidth() * 0.5f + 0.3f));
    }

    void footswitch (Canvas& c, Point<float> centre, float radius)
    {
        softShadow (c, circle (centre, radius), { 1.0f, 1.6f }, 2.0f, Colours::black.withAlpha (0.6f));
        // Hex nut, then the chromed plunger.
        Path nut;
        nut.addPolygon (centre, 6, radius, MathConstants<float>::pi / 6.0f);
        c.g.setGradientFill (ColourGradient (rgb (0xE6E3DC), centre.translated (-radius, -radius), rgb (0x5C5852),
                                             centre.translated (radius, radius), false));
        c.g.fillPath (nut);
        c.g.setColour (Colours::black.withAlpha (0.5f));
        c.g.strokePath (nut, PathStrokeType (0.6f));
        const float cap = radius * 0.62f;
        ColourGradient chrome (rgb (0xF7F6F2), centre.translated (-cap * 0.4f, -cap * 0.5f), rgb (0x77736C),
                               centre.translated (cap, cap), true);
        c.g.setGradientFill (chrome);
        c.g.fillPath (circle (centre, cap));
        c.g.setColour (Colours::black.withAlpha (0.45f));
        c.g.strokePath (circle (centre, cap), PathStrokeType (0.6f));
    }

    void drawFace (Canvas& c, const lay::PedalFace& face)
    {
        const Colour colour = rgb (enamel[face.type]);
        const Colour ink = inkFor (colour);
        const Colour scaleInk = ink.withAlpha (0.55f);
        if (contrastRatio (colour, ink) < 4.5f)
            throw std::runtime_error (std::string ("legend contrast too low on ") + face.background);

        enclosure (c, colour);
        screw (c, 2.7f, true, { faceWidth - 9.0f, 9.0f });
        screw (c, 2.7f, true, { 9.0f, faceHeight - 9.0f });
        screw (c, 2.7f, true, { faceWidth - 9.0f, faceHeight - 9.0f });

        FacePlan plan;
        for (int i = 0; i < face.controlCount; ++i)
            plan.taken.push_back (toRect (face.controls[i].bounds).expanded (knobClearance (face.controls[i])));
        const bool hasCurve = face.curveWindow.w > 0.0f;
        if (hasCurve)
            plan.taken.push_back (toRect (face.curveWindow).expanded (5.0f));
        for (int i = 0; i < face.lightCount; ++i)
            plan.taken.push_back (toRect (face.lights[i]).expanded (3.0f));

        // The title goes in the first free band below the header, the legends
        // by their controls. Title first keeps it near the top; where that
        // leaves a legend without room, the legends go first.
        const Lettering fullTitle { face.title, 9.5f, Face::semibold, 0.14f };
        Lettering title = fullTitle;
        Rectangle<float> titleBox;
        std::vector<Placed> legends;
        const auto obstacles = plan;
        for (const bool titleFirst : { true, false })
        {
            plan = obstacles;
            legends.clear();
            titleBox = {};
            title = fullTitle;
            if (titleFirst)
                titleBox = placeTitle (plan, title);
            bool allPlaced = true;
            for (int i = 0; i < face.controlCount && allPlaced; ++i)
            {
                const auto& control = face.controls[i];
                if (control.legend == nullptr || *control.legend == 0)
                    continue;
                Placed placed;
                const Lettering legend { control.legend, 6.5f, Face::semibold, 0.08f };
                allPlaced = placeLegend (plan, toRect (control.bounds), legend, knobClearance (control), placed);
                legends.push_back (placed);
            }
            if (! titleFirst)
                titleBox = placeTitle (plan, title);
            if (allPlaced && ! titleBox.isEmpty())
                break;
            if (! titleFirst)
                throw std::runtime_error (std::string ("no room for the title and legends on ") + face.background);
        }
        // Footswitch at the bottom, if the layout leaves room for one.
        for (const float radius : { 11.0f, 9.0f })
        {
            const Point<float> centre (faceWidth * 0.5f, faceHeight - 8.0f - radius);
            const auto box = Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
            if (plan.isFree (box.expanded (1.0f).withBottom (box.getBottom())))
            {
                footswitch (c, centre, radius);
                break;
            }
        }

        if (hasCurve)
            curveScreen (c, toRect (face.curveWindow));
        for (int i = 0; i < face.lightCount; ++i)
            lightSocket (c, toRect (face.lights[i]));

        for (int i = 0; i < face.controlCount; ++i)
        {
            const auto& control = face.controls[i];
            const auto bounds = toRect (control.bounds);
            if (control.kind == lay::ControlKind::knob)
            {
                knobShadow (c, bounds);
                if (control.bounds.w >= 50)
                    knobScale (c, bounds, scaleInk);
            }
            else
            {
                softShadow (c, roundedRect (bounds, 5.0f), { 0.8f, 1.2f }, 2.0f, Colours::black.withAlpha (0.6f));
            }
        }

        print (c, title, titleBox.getX(), titleBox.getBottom(), ink, Align::left);
        // A rule under the title, the width of the word.
        c.g.setColour (ink.withAlpha (0.5f));
        c.g.fillRect (titleBox.getX(), titleBox.getBottom() + 2.5f, titleBox.getWidth(), 0.7f);
        for (const auto& placed : legends)
            print (c, placed.lettering, placed.x, placed.baseline, ink, placed.align);
    }

    void drawEmptySlot (Canvas& c)
    {
        const Rectangle<float> box (2.0f, 2.0f, faceWidth - 4.0f, faceHeight - 4.0f);
        const auto shape = roundedRect (box, 7.0f);
        c.g.setColour (rgb (0x1B1A18).withAlpha (0.9f));
        c.g.fillPath (shape);
        innerShadow (c, shape, 4.0f, Colours::black.withAlpha (0.9f));

        Path dashed;
        const float dashes[] = { 5.0f, 4.0f };
        PathStrokeType (1.2f).createDashedStroke (dashed, roundedRect (box.reduced (6.0f), 5.0f), dashes, 2);
        c.g.setColour (rgb (0x8F887A).withAlpha (0.7f));
        c.g.fillPath (dashed);

        const Point<float> centre (faceWidth * 0.5f, faceHeight * 0.5f - 12.0f);
        c.g.setColour (rgb (0x8F887A).withAlpha (0.35f));
        c.g.strokePath (circle (centre, 17.0f), PathStrokeType (1.4f));
        c.g.setColour (rgb (0xCFC7B4));
        c.g.fillRoundedRectangle (centre.x - 9.0f, centre.y - 1.4f, 18.0f, 2.8f, 1.2f);
        c.g.fillRoundedRectangle (centre.x - 1.4f, centre.y - 9.0f, 2.8f, 18.0f, 1.2f);
        print (c, { "ADD PEDAL", 8.0f, Face::semibold, 0.16f }, centre.x, centre.y + 34.0f, rgb (0xCFC7B4));
    }
} // namespace

void addPedalFaces (Catalogue& images)
{
    for (const auto& face : lay::pedalFaces)
    {
        if (face.type == 0)
            images.push_back ({ face.background, lay::pedalWidth, lay::pedalHeight, false, drawEmptySlot });
        else
            images.push_back ({ face.background, lay::pedalWidth, lay::pedalHeight, false,
                                [&face] (Canvas& c) { drawFace (c, face); } });
    }
}
} // namespace quelm::artwork
