/*
 * Turns Lettering descriptions into filled glyph outlines on a Canvas. Both embedded faces are
 * loaded together on the first call to loaded(), and each face's cap-height ratio is measured so
 * that a requested cap height can be turned into a font height. rawPath builds the outline at the
 * origin, and letteringPath shifts it so the ink starts at x = 0. Width, box and placement are all
 * measured from that path. print fills the path once; printEngraved fills it three times, offset
 * up and down, to make a stamped edge. A missing or unreadable font resource throws
 * std::runtime_error.
 */
#include "Lettering.h"

#include "embedded/ResourceLookup.h"

#include <stdexcept>

namespace quelm::artwork
{
using namespace juce;

namespace
{
    struct LoadedFace
    {
        Typeface::Ptr typeface;
        // Kept when the measurement in loadFace finds no usable "H" outline.
        float capRatio = 0.7f; // cap height per unit of font height
    };

    LoadedFace loadFace (const char* resourceName)
    {
        const auto data = quelm::findResource (resourceName);
        if (data.data == nullptr || data.size == 0)
            throw std::runtime_error (std::string ("font resource missing: ") + resourceName);
        LoadedFace face;
        face.typeface = Typeface::createSystemTypefaceFor (data.data, data.size);
        if (face.typeface == nullptr)
            throw std::runtime_error (std::string ("font resource unreadable: ") + resourceName);

        GlyphArrangement glyphs;
        glyphs.addLineOfText (Font (face.typeface).withHeight (100.0f), "H", 0.0f, 0.0f);
        Path outline;
        glyphs.createPath (outline);
        // The outline of "H" set at font height 100 gives the cap height directly as a percentage.
        // For example, an H 70 units tall gives a capRatio of 0.7. An outline of 1 unit or less is
        // treated as no glyph, and the default stays.
        const float capHeight = outline.getBounds().getHeight();
        if (capHeight > 1.0f)
            face.capRatio = capHeight / 100.0f;
        return face;
    }

    const LoadedFace& loaded (Face face)
    {
        // Function-local statics: both faces are built on the first call. If a load throws, the
        // static stays uninitialised, and the next call tries again.
        static const LoadedFace semibold = loadFace ("overpasssemibold_ttf");
        static const LoadedFace mono = loadFace ("overpassmonoregular_ttf");
        return face == Face::mono ? mono : semibold;
    }

    // Glyph outlines of the line, baseline at 0, starting at the origin.
    Path rawPath (const Lettering& lettering)
    {
        const auto& face = loaded (lettering.face);
        // Converts cap height into font height. For example, capHeight 7 with capRatio 0.7 gives a
        // font height of 10.
        const float height = lettering.capHeight / face.capRatio;
        // The kerning factor is relative to the font height, about 1.35 em.
        const auto font = Font (face.typeface).withHeight (height).withExtraKerningFactor (lettering.tracking * 0.74f);
        GlyphArrangement glyphs;
        glyphs.addLineOfText (font, lettering.text, 0.0f, 0.0f);
        Path outline;
        glyphs.createPath (outline);
        return outline;
    }
} // namespace

Path letteringPath (const Lettering& lettering)
{
    auto outline = rawPath (lettering);
    const auto bounds = outline.getBounds();
    // Only x is shifted, which removes the left side bearing so that alignment works on the ink.
    // The baseline stays at y = 0.
    outline.applyTransform (AffineTransform::translation (-bounds.getX(), 0.0f));
    return outline;
}

float letteringWidth (const Lettering& lettering)
{
    // Rebuilds the glyph path on every call; nothing is cached.
    return rawPath (lettering).getBounds().getWidth();
}

Rectangle<float> letteringBox (const Lettering& lettering, float centreX, float baseline)
{
    const float width = letteringWidth (lettering);
    // The box covers only the capitals: its height is capHeight, so descenders are outside it.
    return { centreX - width * 0.5f, baseline - lettering.capHeight, width, lettering.capHeight };
}

namespace
{
    Path placed (const Lettering& lettering, float x, float baseline, Align align)
    {
        auto outline = letteringPath (lettering);
        const float width = outline.getBounds().getWidth();
        // For example, Align::centre with x = 100 and an ink width of 40 puts the left edge at 80.
        const float left = align == Align::left ? x : align == Align::right ? x - width : x - width * 0.5f;
        outline.applyTransform (AffineTransform::translation (left, baseline));
        return outline;
    }
} // namespace

void print (Canvas& c, const Lettering& lettering, float x, float baseline, Colour colour, Align align)
{
    c.g.setColour (colour);
    c.g.fillPath (placed (lettering, x, baseline, align));
}

void printEngraved (Canvas& c, const Lettering& lettering, float x, float baseline, Colour colour, Align align)
{
    const auto outline = placed (lettering, x, baseline, align);
    // The edge offset is 6% of the cap height, but at least half a pixel. A 9 px cap gives 0.54.
    const float edge = std::max (0.5f, lettering.capHeight * 0.06f);
    c.g.setColour (Colours::white.withAlpha (0.12f));
    // The light copy is drawn below and the dark copy above. The letter filled last covers both
    // except a thin rim on each side.
    c.g.fillPath (outline, AffineTransform::translation (0.0f, edge));
    c.g.setColour (Colours::black.withAlpha (0.55f));
    c.g.fillPath (outline, AffineTransform::translation (0.0f, -edge));
    c.g.setColour (colour);
    c.g.fillPath (outline);
}
} // namespace quelm::artwork
