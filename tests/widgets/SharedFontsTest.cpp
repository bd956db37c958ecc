/*
 * Tests the reference-counted font set that editors share. The first acquire builds it from the
 * fonts it is given, later acquires return the same instance and their fonts go unused, and the
 * last release deletes it. The fixture releases until no instance remains, so a failed test cannot
 * pass a live instance or count on to the next one.
 */
#include "WidgetTestSupport.h"

#include "widgets/SharedFonts.h"

namespace quelm::test
{
namespace
{

// Only the typeface name is read back; the accessors set the height themselves.
juce::Font named (const char* name) { return juce::Font (name, 10.0f, juce::Font::plain); }

class SharedFontsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        while (SharedFonts::instance() != nullptr)
            SharedFonts::release();
    }
};

TEST_F (SharedFontsTest, SecondEditorGetsTheFirstEditorsFontsAndTheLastReleaseDeletesThem)
{
    EXPECT_EQ (SharedFonts::instance(), nullptr);

    auto* first = SharedFonts::acquire (named ("A"), named ("B"), named ("C"));
    auto* second = SharedFonts::acquire (named ("X"), named ("Y"), named ("Z"));

    EXPECT_EQ (first, second);
    EXPECT_EQ (SharedFonts::userCount(), 2);
    EXPECT_EQ (first->firstFont (14.0f).getTypefaceName(), "A");
    EXPECT_EQ (first->thirdFont (12.0f).getTypefaceName(), "C");

    SharedFonts::release();
    EXPECT_EQ (SharedFonts::instance(), first);

    SharedFonts::release();
    EXPECT_EQ (SharedFonts::instance(), nullptr);
    EXPECT_EQ (SharedFonts::userCount(), 0);

    // Rebuilt from the next editor's fonts.
    EXPECT_EQ (SharedFonts::acquire (named ("X"), named ("Y"), named ("Z"))->firstFont (10.0f).getTypefaceName(), "X");
}

// Releases without a matching acquire keep the count at 0, so one acquire afterwards counts 1 and
// one release deletes the instance.
TEST_F (SharedFontsTest, UnmatchedReleaseLeavesTheCountAtZero)
{
    SharedFonts::release();
    SharedFonts::release();
    EXPECT_EQ (SharedFonts::userCount(), 0);

    SharedFonts::acquire (named ("A"), named ("B"), named ("C"));
    EXPECT_EQ (SharedFonts::userCount(), 1);
    SharedFonts::release();
    EXPECT_EQ (SharedFonts::instance(), nullptr);
}

// The accessors set the stored font's height and return that font, and useFirstFont puts the first
// font, at the given height, into the graphics context.
TEST_F (SharedFontsTest, HeightIsSetInPlaceAndStays)
{
    auto* fonts = SharedFonts::acquire (named ("A"), named ("B"), named ("C"));
    fonts->firstFont (18.0f);
    EXPECT_FLOAT_EQ (fonts->firstFont (18.0f).getHeight(), 18.0f);

    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    SharedFonts::useFirstFont (g, 14.0f);
    EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), 14.0f);
    EXPECT_EQ (g.getCurrentFont().getTypefaceName(), "A");
    EXPECT_FLOAT_EQ (fonts->thirdFont (12.0f).getHeight(), 12.0f);
}

// With no instance, useFirstFont still sets the height but keeps the typeface the context already
// had.
TEST_F (SharedFontsTest, PaintingWithoutASetKeepsTheContextsFont)
{
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    const auto before = g.getCurrentFont().getTypefaceName();
    SharedFonts::useFirstFont (g, 14.0f);
    EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), 14.0f);
    EXPECT_EQ (g.getCurrentFont().getTypefaceName(), before);
}

} // namespace
} // namespace quelm::test
