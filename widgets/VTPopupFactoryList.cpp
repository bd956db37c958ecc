/*
 * Keeps two positions: the current (category, preset) that the bar shows, and the browsed category
 * whose presets the second column lists. The bar's reports (openBrowser and the arrows) and the
 * columns' listClicked change these. showChosenPreset and stepTo make a browsed row current and
 * close the browser, and presetChosen reaches the delegate only after that. The delegate shows the
 * browser; closeBrowser and a click outside the columns remove it from its parent. The modified
 * flag and the "* " mark on the caption are set together, and every new choice clears both.
 */
#include "widgets/VTPopupFactoryList.h"

namespace quelm
{

VTPopupFactoryList::VTPopupFactoryList()
{
    bar.setListener (this);
}

VTPopupFactoryList::~VTPopupFactoryList()
{
    removeAllChildren();
}

void VTPopupFactoryList::setContent (const juce::StringArray& newCategoryNames,
                                     const std::vector<juce::StringArray>& newPresetNames,
                                     int presetIndex, int category, Delegate* newDelegate,
                                     float newCategoryColumnWidth, float newPresetColumnWidth)
{
    modified = false;
    categoryColumnWidth = newCategoryColumnWidth;
    presetColumnWidth = newPresetColumnWidth;

    // The catalogue is copied, so the caller's arrays need not outlive the browser.
    categoryNames = newCategoryNames;
    presetNames = newPresetNames;

    currentCategory = browsedCategory = category;
    currentPreset = presetIndex;

    bar.setListener (this);
    // The category column is list 0 and the preset column is list 1, which is how listClicked
    // tells them apart.
    categoryList.setItems (categoryNames, categoryNames.size(), browsedCategory, 0, this);

    const auto browsed = namesIn (browsedCategory);
    presetList.setItems (browsed, browsed.size(), currentPreset, 1, this);

    delegate = newDelegate;
    bar.setText (presetName (currentCategory, currentPreset));
    // browsedCategory already equals category here, so selectPreset returns before it touches the
    // columns.
    selectPreset (browsedCategory, currentPreset);

    addAndMakeVisible (categoryList);
    addAndMakeVisible (presetList);
}

int VTPopupFactoryList::numPresetsIn (int category) const
{
    // A category outside the catalogue counts as empty, so presetName, the arrows and the layout
    // all treat it as having no presets.
    if (! juce::isPositiveAndBelow (category, (int) presetNames.size()))
        return 0;

    return presetNames[(size_t) category].size();
}

juce::StringArray VTPopupFactoryList::namesIn (int category) const
{
    return juce::isPositiveAndBelow (category, (int) presetNames.size()) ? presetNames[(size_t) category]
                                                                       : juce::StringArray();
}

juce::String VTPopupFactoryList::presetName (int category, int preset) const
{
    // An empty catalogue (or a position outside it) names nothing.
    if (! juce::isPositiveAndBelow (preset, numPresetsIn (category)))
        return {};

    return presetNames[(size_t) category][preset];
}

void VTPopupFactoryList::selectPreset (int category, int preset)
{
    // The old browsed category is kept because comparing against it decides whether the columns
    // must be rebuilt.
    const auto previouslyBrowsed = browsedCategory;
    currentPreset = preset;
    currentCategory = browsedCategory = category;
    bar.setText (presetName (category, preset));
    // The caption now carries no mark, so neither may the flag: a restore within the
    // browsed category would otherwise keep a stale flag and hide the next edit's mark.
    modified = false;

    // When the category is unchanged, the columns are left as they are.
    if (category == previouslyBrowsed)
        return;

    categoryList.selectRow (category);
    presetList.setNames (namesIn (category),
                         preset);
    resized();
}

void VTPopupFactoryList::markPresetModified()
{
    // Repeated edits keep a single "* " instead of stacking marks.
    if (modified)
        return;

    modified = true;
    bar.setText ("* " + presetName (currentCategory, currentPreset));
    resized();
}

void VTPopupFactoryList::listClicked (int listId, int row)
{
    if (listId == 0)
    {
        // A row past the categories is ignored.
        if (! juce::isPositiveAndBelow (row, (int) presetNames.size()))
            return;

        // Looking into a category shows its presets; the current preset is
        // highlighted only in its own category.
        const auto selected = row == currentCategory ? currentPreset : -1;
        browsedCategory = row;
        // The preset column is rebuilt for the browsed category; it is not yet current.
        presetList.setNames (presetNames[(size_t) row], selected);
        repaint();
        resized();
    }
    else if (listId == 1 && showChosenPreset (row) && delegate != nullptr)
    {
        // Last: the delegate's restore refreshes this browser, which may rebuild the
        // preset rows (the one clicked included) and show another preset than this
        // one when a host restore came in meanwhile.
        delegate->presetChosen (currentCategory, currentPreset);
    }
}

bool VTPopupFactoryList::showChosenPreset (int row)
{
    if (! juce::isPositiveAndBelow (row, numPresetsIn (browsedCategory)))
        return false;

    // Only a preset click, not a category click, moves the browsed category into the current one.
    currentCategory = browsedCategory;
    currentPreset = row;
    modified = false;
    bar.setText (presetName (currentCategory, currentPreset));
    repaint();
    resized();
    // The browser closes on every successful choice, before the delegate hears of it.
    closeBrowser();
    return true;
}

void VTPopupFactoryList::openBrowser()
{
    // The layout is refreshed first, because the columns are placed from where the bar is now.
    resized();

    if (delegate != nullptr)
        delegate->showBrowser();
}

void VTPopupFactoryList::stepTo (int category, int preset)
{
    // browsedCategory is set first because showChosenPreset checks the row against it. If that
    // check fails, the current preset stays as it is.
    browsedCategory = category;
    if (! showChosenPreset (preset))
        return;

    // The columns are brought in line with the new current preset so the next opening shows it.
    categoryList.selectRow (currentCategory);
    presetList.setNames (namesIn (currentCategory), currentPreset);

    if (delegate != nullptr)
        delegate->presetChosen (currentCategory, currentPreset);
}

void VTPopupFactoryList::nextPreset()
{
    if (! hasNextPreset())
        return;

    // In a category with 3 presets, stepping from preset 2 moves to preset 0 of the next category.
    if (currentPreset >= numPresetsIn (currentCategory) - 1)
        stepTo (currentCategory + 1, 0);
    else
        stepTo (currentCategory, currentPreset + 1);
}

void VTPopupFactoryList::previousPreset()
{
    if (! hasPreviousPreset())
        return;

    // From preset 0 this moves to the last preset of the previous category. If that category is
    // empty the index is -1, which showChosenPreset rejects.
    if (currentPreset == 0)
        stepTo (currentCategory - 1, numPresetsIn (currentCategory - 1) - 1);
    else
        stepTo (currentCategory, currentPreset - 1);
}

bool VTPopupFactoryList::hasNextPreset()
{
    const auto numCategories = (int) presetNames.size();

    if (numCategories == 0)
        return false;

    // The only place without a next preset is the last preset of the last category.
    return ! (currentCategory == numCategories - 1 && currentPreset == numPresetsIn (currentCategory) - 1);
}

bool VTPopupFactoryList::hasPreviousPreset()
{
    if (presetNames.empty())
        return false;

    return currentCategory != 0 || currentPreset != 0;
}

void VTPopupFactoryList::closeBrowser()
{
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

// The columns are children that take their own clicks, so a press that reaches this component
// landed outside them.
void VTPopupFactoryList::mouseDown (const juce::MouseEvent&)
{
    closeBrowser();
}

void VTPopupFactoryList::resized()
{
    auto barLeft = bar.getX();
    auto barBottom = bar.getBottom();

    // Adding the bar's parent's origin moves the bar's position into the coordinates of that
    // parent's parent.
    if (auto* barParent = bar.getParentComponent())
    {
        barLeft += barParent->getX();
        barBottom += barParent->getY();
    }

    // The two columns together are centred on the bar and rise from just above it.
    const auto offset = (float) ((double) bar.getWidth() * 0.5
                                 - ((double) categoryColumnWidth + (double) presetColumnWidth) * 0.5);

    // Five categories make a column 100 px high whose bottom sits 40 px above the bar's bottom.
    const auto categoryHeight = (int) ((float) categoryNames.size() * (float) columnRowHeight);
    categoryList.setBounds ((int) ((float) barLeft + offset), barBottom - categoryHeight - 40,
                            (int) categoryColumnWidth, categoryHeight);

    auto presetHeight = (int) ((float) numPresetsIn (browsedCategory) * (float) columnRowHeight);

    // A preset column of at most two rows (40 px) gets 20 px more, so 2 presets give 60.
    if (presetHeight <= 40)
        presetHeight += 20;

    presetList.setBounds ((int) ((float) barLeft + categoryColumnWidth + offset), barBottom - presetHeight - 30,
                          (int) presetColumnWidth, presetHeight);
}

void VTPopupFactoryList::paintPanel (juce::Graphics& g, ShadowFrame& shadow, juce::Rectangle<int> column, juce::uint32 colour)
{
    const auto r = column.toFloat();
    shadow.paintAround (g, r);
    g.setColour (juce::Colour (colour));
    g.fillRoundedRectangle (r, 2.0f);
}

void VTPopupFactoryList::paint (juce::Graphics& g)
{
    // The panels are drawn from the columns' current bounds, so they follow every resized.
    paintPanel (g, categoryShadow, categoryList.getBounds(), categoryPanelColour);
    paintPanel (g, presetShadow, presetList.getBounds(), presetPanelColour);
}

} // namespace quelm
