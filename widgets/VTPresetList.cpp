/*
 * A column of VTPresetListButton rows, one per name, that passes row clicks and hovering to a
 * PresetListDelegate along with its list id. setItems appends rows, setNames clears them and
 * rebuilds them as list 1, and selectRow moves the highlight. resized centres the block of rows in
 * the column.
 */
#include "widgets/VTPresetList.h"

namespace quelm
{

VTPresetList::~VTPresetList()
{
    removeAllChildren();
}

void VTPresetList::setItems (const juce::StringArray& newNames, int newCount, int newSelectedRow, int newListId,
                             PresetListDelegate* newDelegate)
{
    delegate = newDelegate;
    listId = newListId;
    names = newNames;
    selectedRow = newSelectedRow;
    // count is held within the names, so names[i] is always in range.
    count = juce::jlimit (0, newNames.size(), newCount);

    for (int i = 0; i < count; ++i)
    {
        auto* row = rows.add (new VTPresetListButton());
        // The last argument is true only for list 0, the category column.
        row->setup (this, names[i], i, listId == 0);

        if (i == selectedRow)
        {
            row->setSelected (true);
            row->repaint();
        }

        addAndMakeVisible (row);
    }
}

void VTPresetList::setNames (const juce::StringArray& newNames, int newSelectedRow)
{
    removeAllChildren();
    rows.clear();
    // setNames always rebuilds as list 1 and keeps the delegate it already has.
    setItems (newNames, newNames.size(), newSelectedRow, 1, delegate);
    resized();
    repaint();
}

void VTPresetList::selectRow (int row)
{
    selectedRow = row;

    for (auto* r : rows)
    {
        r->setSelected (r->getRowNumber() == row);
        r->repaint();
    }
}

void VTPresetList::resized()
{
    const auto n = rows.size();

    if (n == 0)
        return;

    // The block of rows sits in the middle of the column.
    const auto top = (float) ((double) getHeight() * 0.5 - (double) n * rowHeight * 0.5);

    for (int i = 0; i < n; ++i)
        rows[i]->setBounds (0, (int) ((float) (i * rowHeight) + top), getWidth(), rowHeight);
}

void VTPresetList::rowClicked (int row)
{
    // The highlight moves before the delegate hears of the click, so the delegate may rebuild the
    // rows safely.
    selectRow (row);

    if (delegate != nullptr)
        delegate->listClicked (listId, selectedRow);
}

void VTPresetList::rowEntered (int)
{
    if (delegate != nullptr)
        delegate->listRowEntered (listId);
}

void VTPresetList::rowExited (int)
{
    if (delegate != nullptr)
        delegate->listRowExited (listId);
}

void VTPresetList::mouseEnter (const juce::MouseEvent&)
{
    // Hovering the column itself reports the same as hovering a row.
    if (delegate != nullptr)
        delegate->listRowEntered (listId);
}

void VTPresetList::mouseExit (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->listRowExited (listId);
}

} // namespace quelm
