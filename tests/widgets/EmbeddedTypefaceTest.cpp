// The embedded typeface against the framework's own typeface of the same font
// data: the same names, metrics, glyph outlines and kerning, so text drawn with
// either looks the same.

#include "widgets/EmbeddedTypeface.h"

#include "embedded/ResourceLookup.h"

#include <gtest/gtest.h>

namespace quelm::test
{
namespace
{

juce::String everyPrintableCharacter()
{
    juce::String text;
    for (juce::juce_wchar c = 32; c < 127; ++c)
        text += juce::String::charToString (c);
    return text + juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xc3\xbc\xe2\x80\x93\xe2\x80\xa6\xc2\xb0"));   // e acute, u umlaut, en dash, ellipsis, degree
}

TEST (EmbeddedTypeface, MatchesTheFrameworksTypefaceOfTheSameData)
{
    for (const char* name : { "overpasssemibold_ttf", "overpassmonoregular_ttf" })
    {
        SCOPED_TRACE (name);
        const ResourceData data = findResource (name);
        ASSERT_NE (data.data, nullptr);

        const auto ours = EmbeddedTypeface::create (data.data, data.size);
        const auto framework = juce::Typeface::createSystemTypefaceFor (data.data, data.size);
        ASSERT_NE (ours, nullptr);

        EXPECT_EQ (ours->getName(), framework->getName());
        EXPECT_EQ (ours->getStyle(), framework->getStyle());
        EXPECT_EQ (ours->getAscent(), framework->getAscent());
        EXPECT_EQ (ours->getDescent(), framework->getDescent());

        const auto text = everyPrintableCharacter();
        for (const auto c : text)
        {
            juce::Path a, b;
            EXPECT_EQ (ours->getOutlineForGlyph ((int) c, a), framework->getOutlineForGlyph ((int) c, b)) << (int) c;
            EXPECT_TRUE (a == b) << "outline of " << (int) c;
        }

        // Advances and any kerning pairs of a kerning table (these fonts carry none).
        for (const auto& s : { text, juce::String ("AVATAR To Wa LT Ty Yo P. F, r. 'A' \"J\" 1.0 dB -18.06") })
        {
            juce::Array<int> glyphsA, glyphsB;
            juce::Array<float> offsetsA, offsetsB;
            ours->getGlyphPositions (s, glyphsA, offsetsA);
            framework->getGlyphPositions (s, glyphsB, offsetsB);
            EXPECT_EQ (glyphsA, glyphsB);
            EXPECT_EQ (offsetsA, offsetsB) << s;
        }
    }
}

TEST (EmbeddedTypeface, DataFreeTypeCannotReadGivesNoTypeface)
{
    const char notAFont[] = "not a font at all";
    EXPECT_EQ (EmbeddedTypeface::create (notAFont, sizeof (notAFont)), nullptr);
    EXPECT_EQ (EmbeddedTypeface::create (nullptr, 0), nullptr);
}

} // namespace
} // namespace quelm::test
