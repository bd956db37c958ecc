/*
 * Drives one slot header. attach binds the slot, the board view, the pop-up parent and the
 * delegate, and it must come before the other calls, because they rely on those pointers. Opening
 * the type list adds the veil, with the list inside it, to the pop-up parent. A choice from the
 * list or a click on the veil removes the veil again. A drag moves the header itself from the
 * board view into the pop-up parent and returns it to its saved board bounds at the end. Bypass
 * changes, type changes and drag steps go out through the delegate.
 */
#include "editor/board/PedalSlotView.h"

#include "editor/layout/EditorLayout.h"

#include <cmath>

namespace quelm
{

namespace
{
    juce::Colour markColourFor (int type)
    {
        // Reverb, vibrato and gate wear green marks, every other pedal yellow.
        return juce::Colour (type == 5 || type == 6 || type == 13 ? 0xE6197F19 : 0xE6FAFA19);
    }

    // With the default rounding mode, nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives
    // 4.
    int roundHalfEven (float x) { return (int) std::nearbyint (x); }
}

PedalSlotView::PedalSlotView() = default;

PedalSlotView::~PedalSlotView()
{
    // Takes the veil out of any parent it is in, so the editor never keeps a destroyed header's
    // veil as a child.
    closeTypeList();
}

void PedalSlotView::attach (int slot, int newType, juce::Component* board, juce::Component* popup, Delegate* delegate)
{
    popupParent = popup;
    slotDelegate = delegate;
    slotIndex = slot;
    hovered = false;
    boardView = board;
    type = newType;

    bypassSwitch.slotIndex = slot;
    bypassSwitch.delegate = this;
    // Makes the switch's next showBypassed repaint even if the state it is given matches its
    // default.
    bypassSwitch.refreshFlag = true;
    addAndMakeVisible (bypassSwitch);

    mouseArea.delegate = this;
    // The list lives inside the veil, so adding the veil to the pop-up parent shows the list and
    // removing the veil hides it.
    mouseArea.addAndMakeVisible (pedalsList);
    pedalsList.fill (*this);
    pedalsList.selectedType = newType;
    pedalsList.refreshHighlight();

    showType (newType);
    resized();
}

void PedalSlotView::showType (int newType)
{
    markColour = markColourFor (newType);
    // Type 0 is an empty slot: it gets no switch, and paint skips the hover mark.
    bypassSwitch.setEnabled (newType != 0);
    bypassSwitch.setVisible (newType != 0);
}

void PedalSlotView::setType (int newType)
{
    // An unchanged type does nothing, so the list's highlight and the painted state stay as they
    // are.
    if (newType == type)
        return;

    pedalsList.selectedType = newType;
    pedalsList.refreshHighlight();
    type = newType;
    showType (newType);
    repaint();
}

void PedalSlotView::resized()
{
    bypassSwitch.setBounds (2, 2, getHeight() - 2, getHeight() - 2);
    // The veil covers the whole editor, so a click anywhere outside the list lands on it and
    // closes the list.
    mouseArea.setBounds (0, 0, layout::editorWidth, layout::editorHeight);
    placeTypeList();
}

void PedalSlotView::placeTypeList()
{
    juce::Point<int> position;
    // Adds up the positions along the parent chain up to the pop-up parent, which gives the
    // header's origin in that component's coordinates.
    for (const juce::Component* c = this; c != nullptr && c != popupParent; c = c->getParentComponent())
        position += c->getPosition();

    // The list starts 15 px above the header and its first row sits 15 px down, so row 0 lines up
    // with the header's top edge.
    pedalsList.setBounds (position.x, position.y - 15, getWidth(), 300);
}

void PedalSlotView::openTypeList()
{
    if (popupParent == nullptr)
        return;

    // The list is placed again on every open, since the header may have moved since its last
    // resize.
    placeTypeList();
    mouseArea.setVisible (true);
    popupParent->addAndMakeVisible (mouseArea);
    mouseArea.toFront (false);
}

void PedalSlotView::closeTypeList()
{
    if (auto* parent = mouseArea.getParentComponent())
        parent->removeChildComponent (&mouseArea);
}

void PedalSlotView::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PedalSlotView::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PedalSlotView::mouseDown (const juce::MouseEvent&)
{
    // Clearing the hover state stops the mark from showing while the list is open.
    hovered = false;
    openTypeList();
    repaint();
}

void PedalSlotView::paint (juce::Graphics& g)
{
    if (hovered && type != 0)
    {
        g.setColour (markColour);
        g.fillRect (91, 33, 50, 2);
    }
}

void PedalSlotView::bypassToggled (int slot, bool bypassed)
{
    if (slotDelegate != nullptr)
        slotDelegate->bypassChanged (slot, bypassed);
}

void PedalSlotView::typeChosen (int t)
{
    // Choosing the type the slot already has only closes the list. The choice goes out
    // last, once this header shows it: it rebuilds the slot's pedal view.
    const bool changed = t != type;

    // The new type is stored before the delegate is called, so the header already shows the choice
    // when the slot rebuilds.
    type = t;
    closeTypeList();
    showType (t);
    repaint();

    if (changed && slotDelegate != nullptr)
        slotDelegate->slotTypeChosen (slotIndex, t);
}

void PedalSlotView::mouseAreaClicked()
{
    closeTypeList();
}

void PedalSlotView::dragStart (juce::Point<float> p)
{
    if (boardView == nullptr || popupParent == nullptr)
        return;

    // The header leaves the board view for the editor, keeping its numbers.
    const auto bounds = getBounds();
    boardView->removeChildComponent (this);
    popupParent->addAndMakeVisible (this);
    setBounds (bounds);
    toFront (false);

    // originalBounds is where the header goes back to; dragBounds collects the movement in board
    // coordinates.
    originalBounds = dragBounds = bounds.toFloat();
    bypassSwitch.setVisible (false);
    lastDragPoint = p;
    setAlpha (0.5f);

    if (slotDelegate != nullptr)
        slotDelegate->dragStarted (slotIndex);
}

void PedalSlotView::dragMove (juce::Point<float> p)
{
    if (boardView == nullptr || slotDelegate == nullptr)
        return;

    // p is the board view's position minus the mouse's, so lastDragPoint - p is how far the mouse
    // moved: if p goes from (-100, -20) to (-130, -20), the header moves 30 px right.
    dragBounds = originalBounds.withPosition (dragBounds.getPosition() + (lastDragPoint - p));
    lastDragPoint = p;

    // Adding the board view's x and the delegate's board y turns the board coordinates into the
    // pop-up parent's.
    setBounds (roundHalfEven ((float) boardView->getX() + dragBounds.getX()),
               roundHalfEven (slotDelegate->getBoardY() + dragBounds.getY()),
               roundHalfEven (dragBounds.getWidth()), roundHalfEven (dragBounds.getHeight()));

    // The delegate hears of the move only after the header's bounds are updated, so it reads the
    // new position.
    slotDelegate->dragMoved (slotIndex);
}

void PedalSlotView::dragEnd (juce::Point<float>)
{
    if (boardView == nullptr || popupParent == nullptr)
        return;

    // The switch returns only for a real pedal, as everywhere else.
    bypassSwitch.setVisible (type != 0);
    // The saved board bounds are restored before the header goes back into the board view, so it
    // lands exactly where the drag began.
    setBounds ((int) originalBounds.getX(), (int) originalBounds.getY(),
               (int) originalBounds.getWidth(), (int) originalBounds.getHeight());
    setAlpha (1.0f);

    popupParent->removeChildComponent (this);
    boardView->addAndMakeVisible (this);
    toFront (false);

    if (slotDelegate != nullptr)
        slotDelegate->dragEnded (slotIndex);
}

} // namespace quelm
