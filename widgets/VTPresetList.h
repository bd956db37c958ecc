// One column of the preset browser: rows of 18 pixels, centred vertically,
// one of them selected. List 0 holds the categories, list 1 the presets of
// one category.
#pragma once

#include "widgets/VTPresetListButton.h"

namespace quelm
{

class PresetListDelegate
{
public:
    virtual ~PresetListDelegate() = default;
    virtual void listClicked (int listId, int row) = 0;
    virtual void listRowEntered (int listId) {}
    virtual void listRowExited (int listId) {}
};

class VTPresetList : public juce::Component,
                     public VTPresetListButtonDelegate
{
public:
    static constexpr int rowHeight = 18;

    VTPresetList() = default;
    ~VTPresetList() override;

    /** Appends count rows (at most the number of names), marks selectedRow
        (-1 for none), and remembers the list id and the delegate. */
    void setItems (const juce::StringArray& names, int count, int selectedRow, int listId,
                   PresetListDelegate* delegate);

    /** Replaces every row by the given names (list id 1), lays them out again. */
    void setNames (const juce::StringArray& names, int selectedRow);

    /** Selects row (-1 for none) and repaints every row. */
    void selectRow (int row);

    int getSelectedRow() const noexcept { return selectedRow; }
    int getNumRows() const noexcept { return rows.size(); }
    VTPresetListButton* getRow (int index) const noexcept { return rows[index]; }
    int getListId() const noexcept { return listId; }

    void resized() override;

    void rowClicked (int row) override;
    void rowEntered (int row) override;
    void rowExited (int row) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

private:
    juce::OwnedArray<VTPresetListButton> rows;
    PresetListDelegate* delegate = nullptr;
    int listId = 0;
    int count = 0;
    juce::StringArray names;
    int selectedRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTPresetList)
};

} // namespace quelm
