/*
 * Builds a JUCE custom typeface from font bytes in memory through FreeType. create opens a
 * FreeType library and face of its own, prefers a Unicode charmap, and hands both to the typeface,
 * whose destructor frees them. Each glyph is loaded on request, unscaled and unhinted, and its
 * outline becomes a path in units of the ascender-to-descender height. If the face has kerning,
 * the glyph is paired with every mapped character. FreeType reads the font bytes in place, so they
 * must outlive the typeface.
 */
#include "widgets/EmbeddedTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace quelm
{

namespace
{
    /** Adds a glyph outline to the path in units of the font's height (ascender to
        descender), y pointing down; false for an outline of a kind the framework's
        typeface would not take either. */
    bool addOutline (juce::Path& path, const FT_Outline& outline, float scaleX)
    {
        // Font units point y up and paths point y down, hence the negated scale.
        const float scaleY = -scaleX;
        const auto* tags = outline.tags;
        const auto* points = outline.points;
        auto xOf = [&] (int p) { return scaleX * (float) points[p].x; };
        auto yOf = [&] (int p) { return scaleY * (float) points[p].y; };
        auto tagOf = [&] (int p) { return FT_CURVE_TAG (tags[p]); };

        for (int c = 0; c < outline.n_contours; ++c)
        {
            // contours[c] holds the index of contour c's last point, so the next contour starts
            // one point later.
            const int start = c == 0 ? 0 : outline.contours[c - 1] + 1;
            const int end = outline.contours[c];

            for (int p = start; p <= end; ++p)
            {
                const float x = xOf (p);
                const float y = yOf (p);

                if (p == start)
                {
                    // A contour that starts off the curve starts at the last point, or
                    // half-way to it when that one is off the curve too.
                    if (tagOf (p) == FT_CURVE_TAG_CONIC)
                    {
                        // For example, a conic first point at (0, 10) and a conic last point at
                        // (10, 0) start the subpath at (5, 5).
                        float x2 = xOf (end), y2 = yOf (end);
                        if (tagOf (end) != FT_CURVE_TAG_ON)
                        {
                            x2 = (x + x2) * 0.5f;
                            y2 = (y + y2) * 0.5f;
                        }
                        path.startNewSubPath (x2, y2);
                    }
                    else
                    {
                        path.startNewSubPath (x, y);
                    }
                }

                // On-curve points end straight lines; the first one is already the subpath's
                // start.
                if (tagOf (p) == FT_CURVE_TAG_ON)
                {
                    if (p != start)
                        path.lineTo (x, y);
                }
                else if (tagOf (p) == FT_CURVE_TAG_CONIC)
                {
                    // The last point's curve wraps round to the contour's first point.
                    const int next = p == end ? start : p + 1;
                    float x2 = xOf (next), y2 = yOf (next);

                    // Two conic points in a row imply an on-curve point half-way.
                    if (tagOf (next) == FT_CURVE_TAG_CONIC)
                    {
                        x2 = (x + x2) * 0.5f;
                        y2 = (y + y2) * 0.5f;
                    }
                    else
                    {
                        // The on-curve point after the control ends this curve, so it is consumed
                        // here.
                        ++p;
                    }

                    path.quadraticTo (x, y, x2, y2);
                }
                else if (tagOf (p) == FT_CURVE_TAG_CUBIC)
                {
                    const int next1 = p + 1;
                    // Both handles and the end point must lie in this contour; on the second-last
                    // point the end point wraps to the start.
                    const int next2 = p == end - 1 ? start : p + 2;

                    if (p >= end || tagOf (next1) != FT_CURVE_TAG_CUBIC || tagOf (next2) != FT_CURVE_TAG_ON)
                        return false;

                    path.cubicTo (x, y, xOf (next1), yOf (next1), xOf (next2), yOf (next2));
                    // Skips the second handle and the end point that this curve consumed.
                    p += 2;
                }
            }

            // Closing returns to the subpath's start, which finishes curves that wrapped round.
            path.closeSubPath();
        }

        return true;
    }
} // namespace

juce::Typeface::Ptr EmbeddedTypeface::create (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;

    FT_Library library = nullptr;
    // Each typeface owns its own FreeType library, freed together with the face in the destructor.
    if (FT_Init_FreeType (&library) != 0)
        return nullptr;

    FT_Face face = nullptr;
    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) != 0)
    {
        FT_Done_FreeType (library);
        return nullptr;
    }

    // Falls back to the face's first charmap when it has no Unicode one.
    if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
        FT_Set_Charmap (face, face->charmaps[0]);

    return new EmbeddedTypeface (library, face);
}

EmbeddedTypeface::EmbeddedTypeface (FT_LibraryRec_* lib, FT_FaceRec_* f)
    : library (lib), face (f)
{
    // Ascent as a fraction of the full height: ascender 800 with descender -200 gives 0.8.
    setCharacteristics (face->family_name, face->style_name,
                        (float) face->ascender / (float) (face->ascender - face->descender), L' ');
}

EmbeddedTypeface::~EmbeddedTypeface()
{
    FT_Done_Face (face);
    FT_Done_FreeType (library);
}

bool EmbeddedTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    const auto glyphIndex = FT_Get_Char_Index (face, (FT_ULong) character);

    // An unmapped character gets glyph index 0, the font's missing-glyph shape; bitmap-only glyphs
    // are refused.
    if (FT_Load_Glyph (face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    // Height 1 equals ascender minus descender, as in setCharacteristics: with 1000 units, an
    // advance of 600 becomes 0.6.
    const float scale = 1.0f / (float) (face->ascender - face->descender);
    juce::Path shape;
    if (! addOutline (shape, face->glyph->outline, scale))
        return false;

    addGlyph (character, shape, (float) face->glyph->metrics.horiAdvance * scale);

    // Kerning is added only for pairs with this character on the left, when its glyph is first
    // loaded.
    if (FT_HAS_KERNING (face))
        addKerning (character, glyphIndex);

    return true;
}

void EmbeddedTypeface::addKerning (juce::juce_wchar character, unsigned int glyphIndex)
{
    const float height = (float) (face->ascender - face->descender);

    FT_UInt rightGlyphIndex = 0;
    // Walks every character in the active charmap; glyph index 0 ends the walk, so the cost grows
    // with the charmap's size.
    auto rightCharacter = FT_Get_First_Char (face, &rightGlyphIndex);

    while (rightGlyphIndex != 0)
    {
        FT_Vector kerning;
        // Unscaled kerning in font units, divided by the same height as the outlines; zero pairs
        // are skipped.
        if (FT_Get_Kerning (face, glyphIndex, rightGlyphIndex, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
            addKerningPair (character, (juce::juce_wchar) rightCharacter, (float) kerning.x / height);

        rightCharacter = FT_Get_Next_Char (face, rightCharacter, &rightGlyphIndex);
    }
}

} // namespace quelm
