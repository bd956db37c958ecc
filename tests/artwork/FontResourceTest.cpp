// The editor fonts: embedded under the names the editor asks for, and
// usable as typefaces.

#include "embedded/ResourceLookup.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
TEST (EditorFonts, BothFacesLoadAsTypefacesWithOutlines)
{
    // Both embedded faces go through the same checks, and SCOPED_TRACE tags any failure with the
    // resource name.
    for (const char* name : { "overpasssemibold_ttf", "overpassmonoregular_ttf" })
    {
        SCOPED_TRACE (name);
        const auto data = quelm::findResource (name);
        ASSERT_NE (data.data, nullptr);
        ASSERT_GT (data.size, 0u);
        // The typeface is built from the bytes in memory, so a null result means the embedded data
        // is not a font JUCE can read.
        const auto typeface = juce::Typeface::createSystemTypefaceFor (data.data, data.size);
        ASSERT_NE (typeface, nullptr);

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (juce::Font (typeface).withHeight (20.0f), "QUELM v1.0.0", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        // Twelve characters at height 20 span far more than 40 by 8, while a face with no usable
        // glyph outlines gives an empty path with zero bounds.
        EXPECT_GT (outline.getBounds().getWidth(), 40.0f);
        EXPECT_GT (outline.getBounds().getHeight(), 8.0f);
    }
}

TEST (EditorFonts, TheMonospacedFaceHasEvenAdvances)
{
    const auto data = quelm::findResource ("overpassmonoregular_ttf");
    ASSERT_NE (data.data, nullptr);
    const juce::Font mono (juce::Typeface::createSystemTypefaceFor (data.data, data.size));
    // In a proportional face "iiii" is much narrower than "MMMM", so equal widths show that every
    // glyph advances by the same amount.
    EXPECT_FLOAT_EQ (mono.getStringWidthFloat ("iiii"), mono.getStringWidthFloat ("MMMM"));
}
} // namespace
