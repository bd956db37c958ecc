// The knob images. Each turns about its centre by up to 135 degrees either
// way, so everything on it is radially symmetric except the pointer, which
// stands at 12 o'clock: no baked light direction, no shadow, and nothing
// outside its circle (the meter LEDs show through the corners).

#include "Artwork.h"
#include "Knobs.h"

#include <cmath>
#include <vector>

namespace quelm::artwork
{
using namespace juce;

namespace
{
    struct KnobStyle
    {
        const char* suffix;
        std::uint32_t body;
    };

    // Body tones of the colour families.
    constexpr KnobStyle styles[] = {
        { "", 0x2B2B2E },
        { "_white", 0xECE7DB },
        { "_yellow", 0xE3C24A },
        { "_green", 0x4E9E5A },
        { "_grey", 0x8C9096 },
        { "_orange", 0xDE7A2F },
        { "_red", 0xC5433B },
        { "_organge_light", 0xF2AE6B }, // the name the editor loads, spelt so
    };

    std::uint32_t bodyOf (const char* suffix)
    {
        for (const auto& style : styles)
            if (String (style.suffix) == suffix)
                return style.body;
        jassertfalse;
        return styles[0].body;
    }

    void drawKnob (Canvas& c, float size, Colour body)
    {
        auto& g = c.g;
        const Point<float> centre (size * 0.5f, size * 0.5f);
        const float radius = size * 0.5f - 1.0f; // 1 px clear of the square's edge
        const bool lightBody = luminance (body) > 0.2f;

        // Skirt: a darker ribbed ring. Many ribs, so it reads the same at any angle.
        // Coloured caps sit on a skirt that leans to dark grey, so the colour
        // stays on the cap.
        const Colour skirt = body.darker (lightBody ? 0.55f : 0.35f).interpolatedWith (rgb (0x3A3936), lightBody ? 0.6f : 0.0f);
        g.setGradientFill (ColourGradient (skirt.brighter (0.15f), centre, skirt.darker (0.3f),
                                           centre.translated (radius, 0.0f), true));
        g.fillPath (circle (centre, radius));

        const int ribs = size >= 90.0f ? 60 : size >= 60.0f ? 48 : size >= 40.0f ? 36 : 28;
        const float ribInner = radius * 0.80f;
        Path ribPath;
        for (int i = 0; i < ribs; ++i)
        {
            const float a = MathConstants<float>::twoPi * (float) i / (float) ribs;
            const float half = MathConstants<float>::pi / (float) ribs * 0.45f;
            ribPath.startNewSubPath (centre.getPointOnCircumference (ribInner, a - half * 0.8f));
            ribPath.lineTo (centre.getPointOnCircumference (radius - 0.3f, a - half));
            ribPath.lineTo (centre.getPointOnCircumference (radius - 0.3f, a + half));
            ribPath.lineTo (centre.getPointOnCircumference (ribInner, a + half * 0.8f));
            ribPath.closeSubPath();
        }
        g.setColour (skirt.brighter (0.5f).withAlpha (lightBody ? 0.35f : 0.28f));
        g.fillPath (ribPath);

        // Rim: a thin dark line so the knob reads against any ground.
        const float rim = std::max (0.7f, size * 0.012f);
        g.setColour (Colours::black.withAlpha (0.55f));
        g.strokePath (circle (centre, radius - rim * 0.5f), PathStrokeType (rim));

        // Cap: lighter in the middle, darker to its edge, with a bright edge ring.
        const float capRadius = radius * 0.76f;
        g.setColour (Colours::black.withAlpha (0.45f));
        g.strokePath (circle (centre, capRadius + size * 0.012f), PathStrokeType (std::max (0.8f, size * 0.02f)));
        ColourGradient cap (body.brighter (lightBody ? 0.08f : 0.35f), centre, body.darker (lightBody ? 0.12f : 0.25f),
                            centre.translated (capRadius, 0.0f), true);
        cap.addColour (0.6, body);
        g.setGradientFill (cap);
        g.fillPath (circle (centre, capRadius));
        g.setColour (Colours::white.withAlpha (lightBody ? 0.45f : 0.16f));
        g.strokePath (circle (centre, capRadius - size * 0.012f), PathStrokeType (std::max (0.6f, size * 0.012f)));
        // Fine machined rings on the cap's face.
        g.setColour (Colours::white.withAlpha (lightBody ? 0.10f : 0.05f));
        for (float r = capRadius * 0.25f; r < capRadius * 0.9f; r += std::max (1.2f, size * 0.035f))
            g.strokePath (circle (centre, r), PathStrokeType (std::max (0.35f, size * 0.006f)));

        // Pointer at 12 o'clock, from near the centre across the skirt.
        const Colour pointer = lightBody ? rgb (0x16140F) : rgb (0xF4EEDC);
        const float width = std::max (2.0f, size * 0.055f);
        const Rectangle<float> line (centre.x - width * 0.5f, centre.y - radius + size * 0.03f, width,
                                     radius * 0.66f);
        g.setColour ((lightBody ? Colours::white : Colours::black).withAlpha (0.35f));
        g.fillRoundedRectangle (line.expanded (std::max (0.5f, size * 0.008f)), width * 0.5f);
        g.setColour (pointer);
        g.fillRoundedRectangle (line, width * 0.5f);
    }

    void addKnob (Catalogue& images, const std::string& name, int size, std::uint32_t body)
    {
        images.push_back ({ name, size, size, false,
                            [size, body] (Canvas& c) { drawKnob (c, (float) size, rgb (body)); } });
    }
} // namespace

void knobShadow (Canvas& c, Rectangle<float> knobBounds)
{
    const float radius = knobBounds.getWidth() * 0.5f - 1.0f;
    const float lift = std::max (1.5f, knobBounds.getWidth() * 0.035f);
    softShadow (c, circle (knobBounds.getCentre(), radius), { lift * 0.7f, lift }, lift * 1.8f,
                Colours::black.withAlpha (0.55f));
}

void knobScale (Canvas& c, Rectangle<float> knobBounds, Colour colour)
{
    const auto centre = knobBounds.getCentre();
    const float radius = knobBounds.getWidth() * 0.5f + (knobBounds.getWidth() >= 50.0f ? 2.8f : 2.3f);
    const float dot = knobBounds.getWidth() >= 50.0f ? 0.9f : 0.75f;
    c.g.setColour (colour);
    for (int i = 0; i <= 10; ++i)
    {
        const float angle = degreesToRadians (-135.0f + 27.0f * (float) i);
        const float r = (i == 0 || i == 5 || i == 10) ? dot * 1.35f : dot;
        c.g.fillPath (circle (centre.getPointOnCircumference (radius, angle), r));
    }
}

void addKnobs (Catalogue& images)
{
    struct SizeClass
    {
        const char* name;
        int size;
        std::vector<const char*> families;
    };
    const SizeClass classes[] = {
        { "knob_huge", 100, { "" } },
        { "knob_large", 70, { "", "_white", "_yellow" } },
        { "knob_medium", 50, { "", "_green", "_grey", "_orange", "_white", "_yellow" } },
        { "knob_small", 30, { "", "_orange", "_organge_light", "_red", "_white", "_yellow" } },
    };
    for (const auto& sizeClass : classes)
        for (const auto* family : sizeClass.families)
            addKnob (images, std::string (sizeClass.name) + family, sizeClass.size, bodyOf (family));

    // The generic knob (its own size, drawn centred).
    addKnob (images, "knob", 40, bodyOf (""));
}
} // namespace quelm::artwork
