/*
 * Tests the preset browser: a bar showing the current preset's name with previous and next
 * buttons, plus a popup holding a category column and a preset column. The fixture loads ten
 * categories, places the bar inside an editor component, and lets the delegate open the popup by
 * adding the browser to that editor. The popup therefore counts as open exactly while the editor
 * is its parent. Choices reach the delegate as category and preset indices, while selectPreset and
 * setContent change the display without reporting.
 */
#include "WidgetTestSupport.h"

#include "widgets/VTPopupFactoryList.h"

namespace quelm::test
{
namespace
{

struct BrowserDelegate : VTPopupFactoryList::Delegate
{
    void presetChosen (int category, int preset) override { chosen.emplace_back (category, preset); }
    // Counts each request. When both pointers are set, it adds the browser to the owner, and the
    // closed cases expect it to leave that parent again.
    void showBrowser() override
    {
        ++shown;
        if (owner != nullptr && browser != nullptr)
            owner->addAndMakeVisible (*browser);
    }

    std::vector<std::pair<int, int>> chosen;
    int shown = 0;
    juce::Component* owner = nullptr;
    VTPopupFactoryList* browser = nullptr;
};

/** Ten categories; category c holds the preset counts below. */
const int presetCounts[] = { 12, 2, 5, 3, 1, 12, 12, 12, 12, 4 };

class PresetBrowserTest : public ::testing::Test
{
protected:
    // Names are built as "P<category>.<preset>", so captions can be checked against presetNames.
    // The bounds tests show 130 and 180 as the widths of the category and preset columns. The
    // first test shows the content starting at category 2, preset 1.
    void SetUp() override
    {
        for (int c = 0; c < 10; ++c)
        {
            categories.add ("Category " + juce::String (c));
            juce::StringArray presets;
            for (int p = 0; p < presetCounts[c]; ++p)
                presets.add ("P" + juce::String (c) + "." + juce::String (p));
            presetNames.push_back (presets);
        }

        editor.setSize (1112, 364);
        delegate.owner = &editor;
        delegate.browser = &browser;
        browser.setContent (categories, presetNames, 1, 2, &delegate, 130.0f, 180.0f);
        editor.addAndMakeVisible (browser.getPresetBar());
        browser.getPresetBar().setBounds (708, 315, 200, 38);
        browser.setBounds (0, 0, 1112, 364);
    }

    bool isOpen() const { return browser.getParentComponent() == &editor; }
    auto& bar() { return browser.getPresetBar(); }

    // Index of the first selected row in the preset column, or -1 when none is highlighted, as
    // when the browsed category is not the current one.
    int highlightedPresetRow()
    {
        auto& list = browser.getPresetList();
        for (int i = 0; i < list.getNumRows(); ++i)
            if (list.getRow (i)->isSelected())
                return i;
        return -1;
    }

    juce::Component editor;
    juce::StringArray categories;
    std::vector<juce::StringArray> presetNames;
    BrowserDelegate delegate;
    VTPopupFactoryList browser;
};

TEST_F (PresetBrowserTest, SetContentShowsTheCurrentPresetWithoutReporting)
{
    EXPECT_EQ (bar().getText(), "P2.1");
    EXPECT_EQ (browser.getCurrentCategory(), 2);
    EXPECT_EQ (browser.getCurrentPreset(), 1);
    EXPECT_FALSE (browser.isPresetModified());
    EXPECT_TRUE (delegate.chosen.empty());
    EXPECT_EQ (browser.getCategoryList().getSelectedRow(), 2);
    EXPECT_EQ (highlightedPresetRow(), 1);
}

TEST_F (PresetBrowserTest, ColumnsRiseAboveTheBarCentredOnIt)
{
    struct Case { int category; juce::Rectangle<int> presetColumn; };
    // The bar's centre x is 708 + 100 = 808, and the two columns, 130 + 180 wide, start at 808 -
    // 155 = 653, which puts the preset column at 783. Preset columns end at 323 and grow 20 pixels
    // a preset: 12 give 240 and 5 give 100. Two presets and three presets both give 60.
    const Case cases[] = { { 0, { 783, 83, 180, 240 } }, { 1, { 783, 263, 180, 60 } }, { 3, { 783, 263, 180, 60 } }, { 2, { 783, 223, 180, 100 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category);
        browser.listClicked (0, c.category);
        EXPECT_EQ (browser.getCategoryList().getBounds(), juce::Rectangle<int> (653, 113, 130, 200));
        EXPECT_EQ (browser.getPresetList().getBounds(), c.presetColumn);
    }

    // Ten 18-pixel rows centred in the 200-pixel category column.
    EXPECT_EQ (browser.getCategoryList().getRow (0)->getBounds(), juce::Rectangle<int> (0, 10, 130, 18));
    // Ten rows of 18 make 180, leaving 10 above and 10 below, so row 9 starts at 10 + 9 x 18 =
    // 172.
    EXPECT_EQ (browser.getCategoryList().getRow (9)->getBounds(), juce::Rectangle<int> (0, 172, 130, 18));
}

TEST_F (PresetBrowserTest, BarClickOpensAndPresetClickChoosesAndCloses)
{
    Mouse::click (bar(), 100, 19);
    EXPECT_EQ (delegate.shown, 1);
    ASSERT_TRUE (isOpen());

    auto* row = browser.getPresetList().getRow (0);
    Mouse::click (*row, 20, 9);

    // Row 0 of the current category 2 is reported as (2, 0), becomes the caption, and closes the
    // popup.
    EXPECT_EQ (delegate.chosen, (std::vector<std::pair<int, int>> { { 2, 0 } }));
    EXPECT_EQ (bar().getText(), "P2.0");
    EXPECT_FALSE (isOpen());
}

TEST_F (PresetBrowserTest, CategoryClickKeepsItOpenAndHighlightsOnlyTheCurrentPreset)
{
    Mouse::click (bar(), 100, 19);
    Mouse::click (*browser.getCategoryList().getRow (5), 20, 9);

    EXPECT_TRUE (isOpen());
    EXPECT_EQ (browser.getBrowsedCategory(), 5);
    EXPECT_EQ (browser.getPresetList().getNumRows(), 12);
    // Only category 5 is browsed while the current preset stays in category 2, so no row is
    // highlighted until category 2 is browsed again.
    EXPECT_EQ (highlightedPresetRow(), -1);
    EXPECT_TRUE (delegate.chosen.empty());

    Mouse::click (*browser.getCategoryList().getRow (2), 20, 9);
    EXPECT_EQ (browser.getPresetList().getNumRows(), 5);
    EXPECT_EQ (highlightedPresetRow(), 1);

    // A preset chosen in a browsed category becomes current there.
    Mouse::click (*browser.getCategoryList().getRow (7), 20, 9);
    Mouse::click (*browser.getPresetList().getRow (4), 20, 9);
    EXPECT_EQ (delegate.chosen.back(), std::make_pair (7, 4));
    EXPECT_EQ (browser.getCurrentCategory(), 7);
}

TEST_F (PresetBrowserTest, ArrowsStepAcrossCategories)
{
    struct Case { int category, preset; bool next; std::pair<int, int> expected; };
    // Category 2 holds five presets, numbered 0 to 4, so stepping past either end of it moves into
    // the neighbouring category.
    const Case cases[] = {
        { 2, 4, true, { 3, 0 } },     // last of category 2
        { 3, 0, false, { 2, 4 } },    // first of category 3
        { 0, 5, true, { 0, 6 } },
        { 0, 5, false, { 0, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.category << "/" << c.preset << (c.next ? " next" : " previous"));
        browser.selectPreset (c.category, c.preset);
        delegate.chosen.clear();

        auto& button = c.next ? bar().getNextButton() : bar().getPreviousButton();
        Mouse::click (button, 8, 19);

        EXPECT_EQ (delegate.chosen, (std::vector<std::pair<int, int>> { c.expected }));
        EXPECT_EQ (browser.getCurrentCategory(), c.expected.first);
        EXPECT_EQ (browser.getCurrentPreset(), c.expected.second);
        EXPECT_EQ (browser.getCategoryList().getSelectedRow(), c.expected.first);
        EXPECT_EQ (highlightedPresetRow(), c.expected.second);
        EXPECT_EQ (bar().getText(), presetNames[(size_t) c.expected.first][c.expected.second]);
    }
}

TEST_F (PresetBrowserTest, ArrowsAreDimmedAtTheEndsOfTheCatalogue)
{
    // Category 9, the last one, holds four presets, so preset 3 is the last in the catalogue and
    // (0, 0) the first. Clicks on the dimmed buttons report nothing.
    browser.selectPreset (9, 3);
    EXPECT_FALSE (bar().getNextButton().isButtonEnabled());
    EXPECT_TRUE (bar().getPreviousButton().isButtonEnabled());
    delegate.chosen.clear();
    Mouse::click (bar().getNextButton(), 8, 19);
    EXPECT_TRUE (delegate.chosen.empty());

    browser.selectPreset (0, 0);
    EXPECT_FALSE (bar().getPreviousButton().isButtonEnabled());
    Mouse::click (bar().getPreviousButton(), 8, 19);
    EXPECT_TRUE (delegate.chosen.empty());
}

TEST_F (PresetBrowserTest, ModifiedMarkIsShownOnceAndClearedByAChoice)
{
    browser.markPresetModified();
    browser.markPresetModified();
    // Marking twice still gives a single "* " prefix.
    EXPECT_EQ (bar().getText(), "* P2.1");

    Mouse::click (bar(), 100, 19);
    Mouse::click (*browser.getPresetList().getRow (3), 20, 9);
    EXPECT_EQ (bar().getText(), "P2.3");
    EXPECT_FALSE (browser.isPresetModified());

    browser.markPresetModified();
    EXPECT_EQ (bar().getText(), "* P2.3");
}

TEST_F (PresetBrowserTest, SelectPresetInTheBrowsedCategoryKeepsTheColumnsAndClearsTheMark)
{
    browser.markPresetModified();
    browser.selectPreset (2, 3);
    EXPECT_EQ (bar().getText(), "P2.3");
    // Selecting in the browsed category leaves the preset column's highlight on row 1, while the
    // caption changes and the mark is dropped.
    EXPECT_EQ (highlightedPresetRow(), 1);
    // The caption lost its mark, so the flag goes too and the next edit shows it again.
    EXPECT_FALSE (browser.isPresetModified());
    browser.markPresetModified();
    EXPECT_EQ (bar().getText(), "* P2.3");

    browser.selectPreset (6, 2);   // another category: columns and mark follow
    EXPECT_EQ (highlightedPresetRow(), 2);
    EXPECT_EQ (browser.getCategoryList().getSelectedRow(), 6);
    EXPECT_FALSE (browser.isPresetModified());
    EXPECT_TRUE (delegate.chosen.empty());
}

TEST_F (PresetBrowserTest, BarOpensOnlyOnAReleaseAfterAPressInside)
{
    // A release with no press before it does nothing. A press at y 19 released at y 40, below the
    // 38-pixel bar, does not open it either. (199, 37) is the last pixel inside the bar.
    Mouse::release (bar(), 100, 19, { 100, 19 });
    EXPECT_EQ (delegate.shown, 0);

    Mouse::press (bar(), 100, 19);
    Mouse::release (bar(), 100, 40, { 100, 19 });
    EXPECT_EQ (delegate.shown, 0);

    Mouse::click (bar(), 199, 37);
    EXPECT_EQ (delegate.shown, 1);
}

TEST_F (PresetBrowserTest, RowReleasedOutsideChoosesNothing)
{
    auto* row = browser.getPresetList().getRow (2);
    Mouse::press (*row, 20, 9);
    EXPECT_TRUE (row->isPressed());
    // Rows are 18 pixels high, so y 18 is just outside. Releasing there clears the pressed state
    // and reports no choice.
    Mouse::release (*row, 20, 18, { 20, 9 });
    EXPECT_FALSE (row->isPressed());
    EXPECT_TRUE (delegate.chosen.empty());
}

TEST_F (PresetBrowserTest, ClickOutsideTheColumnsCloses)
{
    Mouse::click (bar(), 100, 19);
    ASSERT_TRUE (isOpen());
    // (10, 10) lies inside the browser but outside both columns, which start at x 653.
    Mouse::press (browser, 10, 10);
    EXPECT_FALSE (isOpen());
    EXPECT_TRUE (delegate.chosen.empty());
}

TEST_F (PresetBrowserTest, HoverHighlightsARow)
{
    auto* row = browser.getPresetList().getRow (3);
    Mouse::enter (*row);
    EXPECT_TRUE (row->isHovered());
    const auto image = render (*row);
    EXPECT_EQ (image.getPixelAt (7, 9), juce::Colour (0xFFE1E1E1));
    Mouse::exit (*row);
    EXPECT_FALSE (row->isHovered());
}

TEST_F (PresetBrowserTest, PaintsTwoPanelsWithShadows)
{
    const auto image = render (browser);
    EXPECT_EQ (image.getPixelAt (700, 200), juce::Colour (0xFFF0EBE6));
    EXPECT_EQ (image.getPixelAt (850, 300), juce::Colour (0xFFFAFAFA));
    // The category column starts at x 653, so x 648 is five pixels to its west, inside its shadow.
    EXPECT_EQ (image.getPixelAt (648, 200).getAlpha(), 96);   // west shadow of the category panel
    EXPECT_EQ (image.getPixelAt (100, 100).getAlpha(), 0);    // the editor shows through
}

TEST_F (PresetBrowserTest, CaptionFontFollowsTheBarHeight)
{
    struct Case { int height; float font; };
    // A height of 38 gives half of it, 19. A height of 10 gives 10 rather than 5, and 60 gives 24
    // rather than 30.
    const Case cases[] = { { 38, 19.0f }, { 10, 10.0f }, { 60, 24.0f } };
    for (const auto& c : cases)
        EXPECT_EQ (VTPresetButton::captionFontHeight (c.height), c.font);
}

TEST (PresetBrowserWithoutItems, OpensEmptyAndReportsNothing)
{
    juce::Component editor;
    editor.setSize (400, 300);
    BrowserDelegate delegate;
    VTPopupFactoryList browser;
    delegate.owner = &editor;
    delegate.browser = &browser;

    // Empty lists with indices 0, 0 leave nothing to show: the caption is empty, both arrows are
    // dimmed, and none of the calls below may report a choice. The bar still asks the delegate to
    // open the popup.
    browser.setContent ({}, {}, 0, 0, &delegate, 130.0f, 180.0f);
    editor.addAndMakeVisible (browser.getPresetBar());
    browser.getPresetBar().setBounds (100, 250, 200, 38);
    browser.setBounds (0, 0, 400, 300);

    EXPECT_EQ (browser.getPresetBar().getText(), "");
    EXPECT_FALSE (browser.getPresetBar().getNextButton().isButtonEnabled());
    EXPECT_FALSE (browser.getPresetBar().getPreviousButton().isButtonEnabled());

    Mouse::click (browser.getPresetBar(), 100, 19);
    EXPECT_EQ (delegate.shown, 1);
    browser.nextPreset();
    browser.previousPreset();
    browser.listClicked (0, 0);
    browser.listClicked (1, 0);
    browser.markPresetModified();
    EXPECT_TRUE (delegate.chosen.empty());
    EXPECT_EQ (browser.getPresetList().getNumRows(), 0);
    // Painting must complete even with no rows in either column.
    render (browser);
}

} // namespace
} // namespace quelm::test
