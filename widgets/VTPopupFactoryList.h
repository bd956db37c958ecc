// The factory preset browser. Its bar (the owner places and adds it) shows
// the current preset; a click on the bar asks the delegate to show the
// browser, which then covers the owner with two panels rising above the bar:
// the categories and the presets of the browsed category. A preset click
// reports the choice and closes the browser; a click outside the panels
// closes it too. The browser knows names and positions only.
#pragma once

#include "widgets/VTPresetButton.h"
#include "widgets/VTPresetList.h"
#include "widgets/ShadowFrame.h"

#include <vector>

namespace quelm
{

class VTPopupFactoryList : public juce::Component,
                           public VTPresetButton::Listener,
                           public PresetListDelegate
{
public:
    static constexpr int columnRowHeight = 20;
    static constexpr juce::uint32 categoryPanelColour = 0xFFF0EBE6;
    static constexpr juce::uint32 presetPanelColour = 0xFFFAFAFA;

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void presetChosen (int category, int preset) = 0;
        virtual void showBrowser() = 0;
    };

    VTPopupFactoryList();
    ~VTPopupFactoryList() override;

    /** Fills the browser with the catalogue (presetNames holds one list per
        category) and makes (category, presetIndex) current. */
    void setContent (const juce::StringArray& categoryNames, const std::vector<juce::StringArray>& presetNames,
                     int presetIndex, int category, Delegate* delegate,
                     float categoryColumnWidth, float presetColumnWidth);

    /** Makes (category, preset) current without reporting it. */
    void selectPreset (int category, int preset);

    /** Marks the current preset as edited ("* " before its name on the bar). */
    void markPresetModified();

    bool isPresetModified() const noexcept { return modified; }
    int getCurrentCategory() const noexcept { return currentCategory; }
    int getCurrentPreset() const noexcept { return currentPreset; }
    int getBrowsedCategory() const noexcept { return browsedCategory; }

    /** The always-visible bar; the owner lays it out and adds it. */
    VTPresetButton& getPresetBar() noexcept { return bar; }
    VTPresetList& getCategoryList() noexcept { return categoryList; }
    VTPresetList& getPresetList() noexcept { return presetList; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    // The bar's reports.
    void openBrowser() override;
    void nextPreset() override;
    void previousPreset() override;
    bool hasNextPreset() override;
    bool hasPreviousPreset() override;

    // The columns' reports: list 0 the categories, list 1 the presets.
    void listClicked (int listId, int row) override;

private:
    int numPresetsIn (int category) const;
    juce::String presetName (int category, int preset) const;
    /** The preset names of a category; none for a category outside the catalogue. */
    juce::StringArray namesIn (int category) const;
    /** Makes preset row of the browsed category current and closes the browser; false
        for a row outside the category. */
    bool showChosenPreset (int row);
    void stepTo (int category, int preset);
    void closeBrowser();
    static void paintPanel (juce::Graphics& g, ShadowFrame& shadow, juce::Rectangle<int> column, juce::uint32 colour);

    ShadowFrame categoryShadow, presetShadow;
    bool modified = false;
    float categoryColumnWidth = 0.0f, presetColumnWidth = 0.0f;
    VTPresetButton bar;
    Delegate* delegate = nullptr;
    std::vector<juce::StringArray> presetNames;
    juce::StringArray categoryNames;
    VTPresetList categoryList, presetList;
    int browsedCategory = 0, currentPreset = 0, currentCategory = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTPopupFactoryList)
};

} // namespace quelm
