// The editor's background, "main": tolex around two anodised control plates,
// the recessed pedal bay, light grounds under the picker captions, a dark
// strip under the preset caption, and everything printed: knob names, meter
// scales, the scope window, section titles and the product name. Every
// position comes from the editor's layout table.

#include "Artwork.h"
#include "Knobs.h"
#include "Lettering.h"
#include "SmallParts.h"

#include "LayoutRects.h"

#include <cmath>

namespace quelm::artwork
{
using namespace juce;
namespace lay = quelm::layout;

namespace
{
    // Colours shared by the plates, scales and printing in this file.
    const Colour ink = rgb (0xE6DFCC);       // printing on the dark plates
    const Colour dimInk = rgb (0xA39C8C);    // scales and small marks
    const Colour plateTop = rgb (0x3D3934);
    const Colour plateBottom = rgb (0x2B2825);

    // The plates and the pedal bay, fitted around the controls: a 4-px tolex
    // border and 4-px gaps between them.
    constexpr float border = 4.0f, gap = 4.0f;

    // Grows the pedal board by one gap on the left, right and top, but by gap + 3 at the bottom.
    // For example, a board at x 300 and 400 wide gives a bay from 296 that is 408 wide.
    Rectangle<float> pedalBay()
    {
        const auto board = toRect (lay::pedalBoard);
        return { board.getX() - gap, board.getY() - gap, board.getWidth() + 2.0f * gap, board.getHeight() + gap + 3.0f };
    }

    // The lower plates start just above the room-size selector; they split
    // between the cabinet controls and the selector.
    float lowerTop() { return (float) lay::roomSizeSelector.y - 3.0f; }
    // The cabinet and ambience plates meet 11 px left of the room-size selector.
    float lowerSplit() { return (float) lay::roomSizeSelector.x - 11.0f; }
    float lowerBottom() { return (float) lay::editorHeight - border; }

    Rectangle<float> ampPlate()
    {
        // Runs from the tolex border to one gap short of the pedal bay and one gap above the lower
        // plates.
        return Rectangle<float>::leftTopRightBottom (border, border, pedalBay().getX() - gap, lowerTop() - gap);
    }

    Rectangle<float> cabinetPlate()
    {
        // Stops half a gap before the split; the ambience plate starts half a gap after it, so the
        // two plates are a full gap apart.
        return Rectangle<float>::leftTopRightBottom (border, lowerTop(), lowerSplit() - gap * 0.5f, lowerBottom());
    }

    // The ambience plate reaches under the pedal bay to the preset bar.
    Path ambiencePlate()
    {
        // stepX and stepY trace the pedal bay's left edge and bottom, each one gap outside it. The
        // plate is therefore an L shape that runs under the bay to two gaps left of the preset
        // bar.
        const float left = lowerSplit() + gap * 0.5f, top = lowerTop(), bottom = lowerBottom();
        const float right = (float) lay::presetBar.x - 2.0f * gap;
        const float stepX = pedalBay().getX() - gap, stepY = pedalBay().getBottom() + gap;
        Path p;
        p.startNewSubPath (left, top);
        p.lineTo (stepX, top);
        p.lineTo (stepX, stepY);
        p.lineTo (right, stepY);
        p.lineTo (right, bottom);
        p.lineTo (left, bottom);
        p.closeSubPath();
        // Rounds every corner of the L, including the inner one at the step.
        return p.createPathWithRoundedCorners (6.0f);
    }

    void tolex (Canvas& c)
    {
        const Rectangle<float> all (0, 0, (float) lay::editorWidth, (float) lay::editorHeight);
        // A vertical gradient over the whole editor, then grain over the same area.
        c.g.setGradientFill (ColourGradient (rgb (0x2A2724), 0, 0, rgb (0x1C1A18), 0, all.getBottom(), false));
        c.g.fillRect (all);
        Path whole;
        whole.addRectangle (all);
        grain (c, whole, 11u, 0.07f);
    }

    void plate (Canvas& c, const Path& shape, std::uint32_t seed)
    {
        // The shadow goes down first so that the plate's fill hides it inside the shape. The
        // brushing and the bevel are drawn over the fill.
        softShadow (c, shape, { 1.5f, 2.0f }, 3.5f, Colours::black.withAlpha (0.5f));
        const auto box = shape.getBounds();
        c.g.setGradientFill (ColourGradient (plateTop, 0, box.getY(), plateBottom, 0, box.getBottom(), false));
        c.g.fillPath (shape);
        brushed (c, shape, seed, 0.045f);
        innerBevel (c, shape, 1.0f, Colours::white.withAlpha (0.16f), Colours::black.withAlpha (0.45f));
    }

    // A recess: darker than its surroundings, shadowed under its top-left edge.
    void recess (Canvas& c, const Path& shape, Colour fill)
    {
        // Filled first, so that the inner shadow and the light stroke sit on top of the fill
        // colour.
        c.g.setColour (fill);
        c.g.fillPath (shape);
        innerShadow (c, shape, 3.0f, Colours::black.withAlpha (0.85f));
        c.g.setColour (Colours::white.withAlpha (0.10f));
        // The half-pixel shift down and to the right makes the light line show mostly along the
        // lower and right rims.
        c.g.strokePath (shape, PathStrokeType (1.0f), AffineTransform::translation (0.5f, 0.5f));
    }

    // The light ground of a picker caption (dark text) with a sunken frame.
    void ivoryWindow (Canvas& c, Rectangle<float> bar)
    {
        // A dark frame 2 px beyond the bar. The light ground is 0.5 px beyond it, so a ring about
        // 1.5 px wide of the frame stays visible.
        const auto outer = roundedRect (bar.expanded (2.0f), 4.0f);
        c.g.setColour (rgb (0x151311));
        c.g.fillPath (outer);
        const auto inner = roundedRect (bar.expanded (0.5f), 3.0f);
        c.g.setGradientFill (ColourGradient (rgb (0xEAE3D2), 0, bar.getY(), rgb (0xD6CEBA), 0, bar.getBottom(), false));
        c.g.fillPath (inner);
        innerShadow (c, inner, 2.0f, Colours::black.withAlpha (0.45f));
        c.g.setColour (Colours::white.withAlpha (0.14f));
        c.g.strokePath (outer, PathStrokeType (0.8f), AffineTransform::translation (0.5f, 0.6f));
    }

    void scopeWindow (Canvas& c)
    {
        const auto scope = toRect (lay::stereoScope);
        // The bezel reaches 2.5 px beyond the scope rectangle and the screen 0.5 px. The screen's
        // radial gradient runs from the centre out to the top-left corner.
        const auto bezel = roundedRect (scope.expanded (2.5f), 4.0f);
        c.g.setColour (rgb (0x121110));
        c.g.fillPath (bezel);
        const auto screen = roundedRect (scope.expanded (0.5f), 3.0f);
        c.g.setGradientFill (ColourGradient (rgb (0x1A1E1B), scope.getCentreX(), scope.getCentreY(), rgb (0x0A0C0B),
                                             scope.getX(), scope.getY(), true));
        c.g.fillPath (screen);

        // A faint grid: the centre line (mono) and quarters of the width.
        c.g.saveState();
        // The clip keeps the grid inside the rounded screen. restoreState then lifts the clip for
        // the shadow, the sheen and the labels.
        c.g.reduceClipRegion (screen);
        c.g.setColour (rgb (0x9FB89A).withAlpha (0.10f));
        // Seven lines at eighths of the width, plus a horizontal line through the middle. The line
        // at i = 4 lies under the brighter centre line drawn after.
        for (int i = 1; i < 8; ++i)
            c.g.fillRect (scope.getX() + scope.getWidth() * (float) i / 8.0f - 0.25f, scope.getY(), 0.5f, scope.getHeight());
        c.g.fillRect (scope.getX(), scope.getCentreY() - 0.25f, scope.getWidth(), 0.5f);
        c.g.setColour (rgb (0x9FB89A).withAlpha (0.22f));
        c.g.fillRect (scope.getCentreX() - 0.4f, scope.getY(), 0.8f, scope.getHeight());
        c.g.restoreState();
        // Drawn after the grid, so it also darkens the grid near the screen's edge.
        innerShadow (c, screen, 2.5f, Colours::black.withAlpha (0.9f));
        // Glass sheen in the top half.
        c.g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.06f), 0, scope.getY(),
                                             Colours::transparentWhite, 0, scope.getCentreY(), false));
        c.g.fillPath (screen);
        c.g.setColour (Colours::white.withAlpha (0.12f));
        c.g.strokePath (bezel, PathStrokeType (0.8f), AffineTransform::translation (0.5f, 0.6f));

        // L and R at the two ends of the scale.
        const Lettering left { "L", 5.5f }, right { "R", 5.5f };
        // Both letters sit 10.5 px below the scope, 1.5 px in from its sides, and are aligned
        // outward.
        print (c, left, scope.getX() + 1.5f, scope.getBottom() + 10.5f, dimInk, Align::left);
        print (c, right, scope.getRight() - 1.5f, scope.getBottom() + 10.5f, dimInk, Align::right);
    }

    // Tick marks at every LED of an arc, coloured by the LED's zone, and a
    // few dB values placed on the arc where their levels fall.
    void meterScale (Canvas& c, const lay::MeterArc& arc, float numberCap)
    {
        // r is the radius through the LED centres: half the bounds width minus half an LED. The
        // centre is at the horizontal middle of the bounds and r plus half an LED above its
        // bottom. For example, bounds 60 wide with 6 px LEDs give r = 27, centred 30 px in.
        const float r = (float) arc.bounds.w * 0.5f - arc.ledSize * 0.5f;
        const Point<float> centre ((float) arc.bounds.x + r + arc.ledSize * 0.5f,
                                   (float) arc.bounds.bottom() - r - arc.ledSize * 0.5f);
        // Ticks start 1.8 px outside an LED's outer edge. They are longer and thicker when the
        // LEDs are over 5 px.
        const float tickIn = r + arc.ledSize * 0.5f + 1.8f;
        const float tickOut = tickIn + (arc.ledSize > 5.0f ? 3.5f : 2.8f);
        const Colour zones[] = { dimInk, rgb (0xE0B43C), rgb (0xE0574A) };

        auto ledCentre = [&arc] (int i) {
            const auto p = lay::meterLedPositionInEditor (arc, i);
            return Point<float> (p.x + arc.ledSize * 0.5f, p.y + arc.ledSize * 0.5f);
        };

        for (int i = 0; i < arc.ledCount; ++i)
        {
            // A unit vector from the arc centre through this LED, so that each tick points
            // radially.
            const auto dir = (ledCentre (i) - centre) / ledCentre (i).getDistanceFrom (centre);
            const auto zone = lay::meterLedColourIndex (lay::meterLedThresholdDb (i, arc.ledCount));
            Path tick;
            tick.startNewSubPath (centre + dir * tickIn);
            tick.lineTo (centre + dir * tickOut);
            c.g.setColour (zones[zone]);
            c.g.strokePath (tick, PathStrokeType (arc.ledSize > 5.0f ? 1.1f : 0.9f, PathStrokeType::curved,
                                                  PathStrokeType::rounded));
        }

        struct Mark
        {
            float db;
            const char* text;
        };
        // Where the yellow and the red zones begin.
        const Mark marks[] = { { -10.0f, "-10" }, { 0.0f, "0" } };
        for (const auto& mark : marks)
        {
            // Between the two LEDs whose thresholds enclose the value.
            for (int i = 0; i + 1 < arc.ledCount; ++i)
            {
                const float a = lay::meterLedThresholdDb (i, arc.ledCount);
                const float b = lay::meterLedThresholdDb (i + 1, arc.ledCount);
                // Takes the first adjacent pair whose thresholds enclose the value, and a value
                // equal to a threshold matches the earlier pair. If no pair encloses it, the mark
                // is not printed.
                if (mark.db < a || mark.db > b)
                    continue;
                // For example, thresholds of -12 and -8 with the mark at -10 give t = 0.5. The
                // label then sits at the angle halfway between the two LEDs.
                const float t = (mark.db - a) / (b - a);
                const auto pa = ledCentre (i) - centre, pb = ledCentre (i + 1) - centre;
                const float angle = std::atan2 (pa.y, pa.x) + t * (std::atan2 (pb.y, pb.x) - std::atan2 (pa.y, pa.x));
                const Point<float> dir (std::cos (angle), std::sin (angle));
                const Lettering number { mark.text, numberCap, Face::semibold, 0.02f };
                const float w = letteringWidth (number);
                // Pushes the label out by half of its extent along dir: half the width when dir is
                // horizontal, half the cap height when it is vertical. This keeps the label 1.5 px
                // clear of the tick ends.
                const float reach = tickOut + 1.5f + 0.5f * (std::abs (dir.x) * w + std::abs (dir.y) * numberCap);
                const auto at = centre + dir * reach;
                // The baseline goes half a cap height below the point, so that the capitals are
                // centred on it vertically.
                print (c, number, at.x, at.y + numberCap * 0.5f,
                       zones[lay::meterLedColourIndex (mark.db)].withMultipliedBrightness (1.1f));
                break;
            }
        }
    }

    // Names printed under the knobs.
    void knobLegends (Canvas& c)
    {
        for (const auto& knob : lay::mainKnobs)
        {
            const auto bounds = toRect (knob.bounds);
            // Parameters 0 and 1 get larger names set further from the knob. drawMain also leaves
            // these two knobs without a printed scale.
            const bool hasLeds = knob.parameter == 0 || knob.parameter == 1;
            const Lettering name { knob.legend, hasLeds ? 8.0f : 7.5f, Face::semibold, 0.08f };
            // For these knobs, the baseline is 7 + 8 = 15 px below the knob.
            const float baseline = bounds.getBottom() + (hasLeds ? 7.0f : 6.0f) + name.capHeight;
            printEngraved (c, name, bounds.getCentreX(), baseline, ink);
        }
    }

    void titles (Canvas& c)
    {
        const Lettering amp { "AMPLIFIER", 9.0f, Face::semibold, 0.16f };
        const Lettering cab { "CABINET", 9.0f, Face::semibold, 0.16f };
        const Lettering amb { "AMBIENCE", 9.0f, Face::semibold, 0.16f };
        const auto ampBar = toRect (lay::ampPickerBar);
        const auto cabBar = toRect (lay::cabinetPickerBar);
        const auto ambBar = toRect (lay::ambiencePickerBar);
        const auto scope = toRect (lay::stereoScope);
        // AMPLIFIER and AMBIENCE sit 8 px above their picker bars. CABINET is centred on its bar
        // but sits 7 px above the scope.
        printEngraved (c, amp, ampBar.getCentreX(), ampBar.getY() - 8.0f, lampColour());
        printEngraved (c, cab, cabBar.getCentreX(), scope.getY() - 7.0f, lampColour());
        printEngraved (c, amb, ambBar.getCentreX(), ambBar.getY() - 8.0f, lampColour());

        const auto preset = toRect (lay::presetBar);
        printEngraved (c, { "PRESET", 6.5f, Face::semibold, 0.16f }, preset.getX() + 1.0f, preset.getY() - 8.0f,
                       dimInk, Align::left);

        // The product name, over the version label.
        const auto version = toRect (lay::versionLabel);
        const Lettering product { "QUELM", 21.0f, Face::semibold, 0.22f };
        // Right-aligned with the version label's right edge, with the baseline 9 px above the
        // label.
        printEngraved (c, product, version.getRight(), version.getY() - 9.0f, rgb (0xEDE6D3), Align::right);
    }

    void drawMain (Canvas& c)
    {
        // The order is the layering: tolex, plates, screws, recesses, windows, shadows, and
        // printing last. Each step paints over the earlier ones.
        tolex (c);

        const auto ampShape = roundedRect (ampPlate(), 6.0f);
        const auto cabShape = roundedRect (cabinetPlate(), 6.0f);
        const auto ambShape = ambiencePlate();
        plate (c, ampShape, 21u);
        plate (c, cabShape, 22u);
        plate (c, ambShape, 23u);

        const float inset = 6.5f;
        // Each screw is moved 6.5 px from its corner towards the plate's centre. For example, a
        // top-left corner at (4, 4) gives a screw at (10.5, 10.5).
        for (const auto& p : { ampPlate(), cabinetPlate() })
            for (const auto& corner : { p.getTopLeft(), p.getTopRight(), p.getBottomLeft(), p.getBottomRight() })
                screw (c, 2.6f, false, corner + Point<float> (corner.x < p.getCentreX() ? inset : -inset,
                                                              corner.y < p.getCentreY() ? inset : -inset));
        // The ambience plate's corners, but for the bottom left, where the
        // small-room option sits.
        const auto amb = ambShape.getBounds();
        screw (c, 2.6f, false, { amb.getX() + inset, amb.getY() + inset });
        // The top corner at the plate's step, one gap left of the pedal bay.
        screw (c, 2.6f, false, { pedalBay().getX() - gap - inset, amb.getY() + inset });
        screw (c, 2.6f, false, { amb.getRight() - inset, amb.getBottom() - inset });

        recess (c, roundedRect (pedalBay(), 6.0f), rgb (0x141311));

        const auto preset = toRect (lay::presetBar);
        // The recess reaches 3 px beyond the preset bar on every side.
        recess (c, roundedRect (preset.expanded (3.0f), 4.0f), rgb (0x121110));

        for (const auto& bar : { lay::ampPickerBar, lay::cabinetPickerBar, lay::ambiencePickerBar })
            ivoryWindow (c, toRect (bar));

        scopeWindow (c);

        // Room-size options cast their shadows on the plate.
        const auto selector = toRect (lay::roomSizeSelector);
        for (int option = 0; option < 3; ++option)
        {
            // roomSizeOption gives each option's rectangle inside the selector, and the
            // translation moves it into editor coordinates. Only the shadows are painted here.
            const auto r = lay::roomSizeOption (option, lay::roomSizeSelector.w, lay::roomSizeSelector.h);
            const auto shape = roomShape (toRect (r).translated (selector.getX(), selector.getY()));
            softShadow (c, shape, { 1.2f, 1.8f }, 2.5f, Colours::black.withAlpha (0.55f));
        }
        // The room-size label: left-aligned 2 px inside the selector, with the baseline 17 px
        // below its top.
        printEngraved (c, { "ROOM", 6.5f, Face::semibold, 0.12f }, selector.getX() + 2.0f, selector.getY() + 17.0f,
                       ink, Align::left);

        // The clean/drive switch sits in a shallow cut-out.
        const auto sw = toRect (lay::cleanDriveSwitch);
        c.g.setColour (Colours::black.withAlpha (0.35f));
        // A translucent dark fill 1.5 px larger than the switch.
        c.g.fillPath (roundedRect (sw.expanded (1.5f), 6.0f));

        // The input meter's dB numbers are a little larger than the output meter's.
        meterScale (c, lay::inputMeterArc, 6.0f);
        meterScale (c, lay::outputMeterArc, 5.5f);

        for (const auto& knob : lay::mainKnobs)
        {
            const auto bounds = toRect (knob.bounds);
            knobShadow (c, bounds);
            // Every knob gets a shadow; only knobs other than parameters 0 and 1 get a dot scale.
            if (knob.parameter != 0 && knob.parameter != 1)
                knobScale (c, bounds, dimInk);
        }
        knobLegends (c);
        titles (c);
    }
} // namespace

void addMainPanel (Catalogue& images)
{
    // Adds the catalogue entry named "main", sized to the editor and drawn by drawMain.
    images.push_back ({ "main", lay::editorWidth, lay::editorHeight, true, drawMain });
}
} // namespace quelm::artwork
