/*
 * Implements the picker's open and close cycle and its row selection. The constructor makes the
 * list a child of its plate, so opening adds the plate to the pop-up parent at full size with the
 * list inside, and closing takes the plate out again. The bar and the plate report through
 * revealToggled, the arrows and backgroundClicked. Row clicks and arrows all pass through choose,
 * which updates the caption before it reports to the delegate. rowAt and paint split the height
 * minus rowMargin above and below into count equal rows, so the rows drawn and the rows hit agree.
 */
#include "widgets/VTList.h"

#include "widgets/SharedFonts.h"

#include <cmath>

namespace quelm
{

VTList::VTList()
{
    bar.setListener (this);
    setVisible (true);
    // The list stays inside the plate for its whole life and keeps itself visible; showing and
    // hiding are done by adding and removing the plate.
    plate.addChildComponent (this);
}

VTList::~VTList()
{
    // Closing first takes the plate out of the pop-up parent before the list leaves the plate.
    close();
    plate.removeChildComponent (this);
}

void VTList::setContent (juce::Component* newPopupParent, int newListId, Delegate* newDelegate,
                         const char* const* newItems, int newCount, int newCurrentIndex)
{
    popupParent = newPopupParent;
    listId = newListId;
    delegate = newDelegate;
    items = newItems;
    // A null items pointer forces count to 0, so itemText, rowAt and paint never index it; a
    // negative count also becomes 0.
    count = newItems != nullptr ? juce::jmax (0, newCount) : 0;
    currentIndex = newCurrentIndex;
    bar.setText (itemText (currentIndex));
}

void VTList::setCurrentIndex (int index)
{
    currentIndex = index;
    bar.setText (itemText (currentIndex));
    repaint();
}

juce::String VTList::itemText (int index) const
{
    // A list without items (or an index outside them) shows an empty caption.
    if (index < 0 || index >= count)
        return {};

    return juce::String (items[index]);
}

void VTList::close()
{
    if (! open)
        return;

    open = false;

    // The plate is removed from whichever component holds it at that moment.
    if (auto* parent = plate.getParentComponent())
        parent->removeChildComponent (&plate);
}

void VTList::openList()
{
    if (popupParent == nullptr)
        return;

    // addAndMakeVisible puts the plate in front of the parent's other children, and the next line
    // stretches it over the whole parent.
    popupParent->addAndMakeVisible (plate);
    plate.setBounds (0, 0, popupParent->getWidth(), popupParent->getHeight());

    // Without a delegate the list gets an empty rectangle at the origin; each edge is rounded to a
    // whole pixel, so an x of 12.4 becomes 12.
    const auto r = delegate != nullptr ? delegate->getPopupBounds (listId) : juce::Rectangle<float>();
    setBounds ((int) std::nearbyint (r.getX()), (int) std::nearbyint (r.getY()),
               (int) std::nearbyint (r.getWidth()), (int) std::nearbyint (r.getHeight()));

    open = true;
}

void VTList::revealToggled()
{
    if (open)
        close();
    else
        openList();
}

void VTList::nextItem()
{
    if (! hasNextItem())
        return;

    // The repaint is requested before choose, which reports last.
    repaint();
    choose (currentIndex + 1);
}

void VTList::previousItem()
{
    if (! hasPreviousItem())
        return;

    repaint();
    choose (currentIndex - 1);
}

// With no items this stays false even when currentIndex is above 0.
bool VTList::hasPreviousItem() { return currentIndex > 0 && count > 0; }
// With 3 items, index 2 is the last one: 2 < 2 fails, so there is no next item.
bool VTList::hasNextItem() { return currentIndex < count - 1; }

void VTList::backgroundClicked()
{
    close();
}

void VTList::choose (int index)
{
    currentIndex = index;
    bar.setText (itemText (currentIndex));

    // Last: the delegate's load may rebuild what shows this list.
    if (delegate != nullptr)
        delegate->itemSelected (listId, currentIndex);
}

int VTList::rowAt (float y) const
{
    // A height of 134 leaves an area of 100. With 4 items, y = 70 gives (53 / 100) * 4 = 2.12,
    // which is row 2, and y = 117 gives 4, which is past the last row and so returns -1.
    const auto area = (float) juce::jmax (getHeight() - 2 * rowMargin, 0);

    if (count <= 0 || area <= 0.0f)
        return -1;

    const auto row = (int) ((y - (float) rowMargin) / area * (float) count);
    return row >= 0 && row <= count - 1 ? row : -1;
}

void VTList::mouseDown (const juce::MouseEvent& e)
{
    // Clearing the press first means a press outside the rows can't complete a choice on release.
    pressedRow = -1;
    const auto row = rowAt ((float) e.getPosition().y);

    if (row >= 0)
    {
        pressedRow = row;
        repaint();
    }
}

void VTList::mouseUp (const juce::MouseEvent& e)
{
    const auto row = rowAt ((float) e.getPosition().y);
    // A choice needs the press and the release on the same row, and that row must not already be
    // current; the list stays open after a choice.
    const bool chosen = row >= 0 && row == pressedRow && row != currentIndex;

    pressedRow = -1;
    repaint();

    if (chosen)
        choose (row);
}

void VTList::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const auto d = ShadowFrame::depth;

    // The shadow frames the rectangle inset by the shadow depth on every side.
    shadows.paintAround (g, { d, d, W - 2.0f * d, H - 2.0f * d });

    g.setColour (juce::Colour (bodyColour));
    g.fillRoundedRectangle (10.0f, 10.0f, W - 20.0f, H - 20.0f, 2.0f);

    SharedFonts::useFirstFont (g, rowFontHeight);

    if (count <= 0)
        return;

    // The highlight starts at x = 20 and the text at x = 25, inside the body, which is inset by
    // 10.
    const auto textWidth = juce::jmax (W - 20.0f, 0.0f) - 20.0f;
    // This uses the same split as rowAt. With H = 134 and 4 items each row is 25 px high, and row
    // 2 starts at 67.
    const auto rowHeight = juce::jmax (H - 2.0f * (float) rowMargin, 0.0f) / (float) count;

    for (int i = 0; i < count; ++i)
    {
        // y and h are cut down to whole pixels, so rows don't blur at fractional edges.
        const auto y = (float) (int) ((float) i * rowHeight + (float) rowMargin);
        const auto h = (float) (int) rowHeight;

        // While a row is pressed, both it and the current row are highlighted.
        if (i == currentIndex || i == pressedRow)
        {
            g.setColour (juce::Colour (highlightColour));
            g.fillRoundedRectangle (20.0f, y, textWidth, h, 2.0f);
        }

        g.setColour (juce::Colour (textColour));
        g.drawText (juce::String (items[i]), juce::Rectangle<float> (25.0f, y, textWidth, h),
                    juce::Justification::centredLeft, true);
    }
}

} // namespace quelm
