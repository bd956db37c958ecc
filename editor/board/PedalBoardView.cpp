/*
 * Shows each slot of the pedal board as a header over a pedal view, and turns knob turns, bypass
 * clicks, type choices and header drags into host parameter changes through its delegate. attach
 * builds the views once for a board and stores the board and delegate that later calls read;
 * detach drops them again. editedParameter tracks the knob being edited, so that an open gesture
 * on a view that gets replaced can be closed. A drag updates dropTarget and the inject indicator,
 * and the drop runs movePedal, which snapshots every slot, parks the slots that change and
 * reapplies the snapshots in their new places.
 */
#include "editor/board/PedalBoardView.h"

#include "editor/layout/EditorLayout.h"
#include "editor/pedals/BasicPedalViews.h"
#include "editor/pedals/DynamicsDriveViews.h"
#include "editor/pedals/TimeModulationViews.h"
#include "pedals/board/PedalBoard.h"
#include "widgets/EComponent.h"

namespace quelm
{

// The views, the board and the layout are all indexed by the same slot numbers, so their slot
// counts must agree.
static_assert (PedalBoardView::numSlots == PedalBoard::numSlots && PedalBoardView::numSlots == layout::pedalSlotCount);
static_assert (PedalBoardView::knobsPerSlot == PedalBoard::knobsPerSlot);

namespace
{
    juce::Rectangle<int> slotBounds (int slot, int height)
    {
        // Slot s starts s pitches from the left: slot 2 sits at x = 2 * pedalSlotPitch, one pedal
        // wide.
        return { slot * layout::pedalSlotPitch, 0, layout::pedalWidth, height };
    }
}

PedalBoardView::PedalBoardView() = default;

PedalBoardView::~PedalBoardView()
{
    detach();
}

void PedalBoardView::detach()
{
    for (int s = 0; s < numSlots; ++s)
    {
        // Resetting the owning pointers deletes the views, and with them their delegate links to
        // this board view.
        slotViews[(size_t) s].reset();
        pedalViews[(size_t) s].reset();
    }

    if (auto* parent = injectIndicator.getParentComponent())
        parent->removeChildComponent (&injectIndicator);

    board = nullptr;
    // With no edit recorded, a later replacePedalView cannot end a gesture that belonged to the
    // old board.
    editedParameter = -1;
}

std::unique_ptr<PedalView> PedalBoardView::createPedalView (int type)
{
    // Every pedal view reports back to this board view; any type number outside 0 to 14 gets the
    // generic view.
    PedalView::Delegate& d = *this;
    switch (type)
    {
        case 0:  return std::make_unique<PVBypass> (d);
        case 1:  return std::make_unique<PVDelay> (d);
        case 2:  return std::make_unique<PVChorus> (d);
        case 3:  return std::make_unique<PVFlanger> (d);
        case 4:  return std::make_unique<PVPhaser> (d);
        case 5:  return std::make_unique<PVReverb> (d);
        case 6:  return std::make_unique<PVVibrato> (d);
        case 7:  return std::make_unique<PVTremolo> (d);
        case 8:  return std::make_unique<PVEqualizer> (d);
        case 9:  return std::make_unique<PVCompressor> (d);
        case 10: return std::make_unique<PVBooster> (d);
        case 11: return std::make_unique<PVDistortion> (d);
        case 12: return std::make_unique<PVSuperDistortion> (d);
        case 13: return std::make_unique<PVGate> (d);
        case 14: return std::make_unique<PVMBGate> (d);
        default: return std::make_unique<PVGeneric> (d);
    }
}

void PedalBoardView::attach (PedalBoard* boardToShow, Delegate* delegateToUse, juce::Component* popupParentToUse)
{
    // The indicator is sized to the board height and added hidden to the pop-up parent; it shows
    // only while dragMoved finds a drop gap.
    injectIndicator.setBounds (0, 0, 2, getHeight());
    injectIndicator.setVisible (true);
    if (popupParentToUse != nullptr)
        popupParentToUse->addChildComponent (injectIndicator);
    injectIndicator.setVisible (false);

    popupParent = popupParentToUse;
    delegate = delegateToUse;
    // Everything below dereferences board and delegate, so both must be non-null here.
    board = boardToShow;

    for (int s = 0; s < numSlots; ++s)
    {
        const int type = board->getSelectedType (s);
        slotViews[(size_t) s] = std::make_unique<PedalSlotView>();
        pedalViews[(size_t) s] = createPedalView (type);

        addAndMakeVisible (*pedalViews[(size_t) s]);
        // The header is added after its pedal view, so it sits above the view in z order.
        addAndMakeVisible (*slotViews[(size_t) s]);
        slotViews[(size_t) s]->attach (s, type, this, popupParent, this);

        // Headers and views take their bypass look from the host parameter, not from the board.
        const bool bypassed = isSlotBypassed (s);
        slotViews[(size_t) s]->getBypassSwitch().showBypassed (bypassed);
        pedalViews[(size_t) s]->attach (type, s, board);
        pedalViews[(size_t) s]->setBypassedLook (bypassed);
    }
    resized();
}

void PedalBoardView::resized()
{
    for (int s = 0; s < numSlots; ++s)
    {
        // A header is placed here only while this view is its parent, so a header being dragged in
        // the pop-up parent is left where it is.
        if (slotViews[(size_t) s] != nullptr && slotViews[(size_t) s]->getParentComponent() == this)
            slotViews[(size_t) s]->setBounds (slotBounds (s, layout::pedalHeaderHeight));
        if (pedalViews[(size_t) s] != nullptr)
            pedalViews[(size_t) s]->setBounds (slotBounds (s, layout::pedalHeight));
    }
}

PedalView* PedalBoardView::getPedalView (int slot) const
{
    return slot >= 0 && slot < numSlots ? pedalViews[(size_t) slot].get() : nullptr;
}

PedalSlotView* PedalBoardView::getSlotView (int slot) const
{
    return slot >= 0 && slot < numSlots ? slotViews[(size_t) slot].get() : nullptr;
}

bool PedalBoardView::isSlotBypassed (int slot)
{
    // Bypass parameters follow the 24 knobs: slot 3 reads board parameter 27, and a value above
    // 0.5 counts as bypassed.
    return delegate->getValue (firstBypassIndex + slot) > 0.5f;
}

void PedalBoardView::sendAsGesture (int i, float value)
{
    // Begin, value and end come in this order, so the host records the change as one complete
    // gesture.
    delegate->beginGesture (i);
    delegate->valueChanged (i, value);
    delegate->endGesture (i);
}

PedalView& PedalBoardView::replacePedalView (int slot, bool refreshFirst, bool bypassed)
{
    // A view replaced while one of its knobs is held (a restore or a move landing in the
    // middle of an edit) never ends that edit itself: it ends here, so that the host
    // sees every gesture closed.
    if (editedParameter >= 0 && editedParameter / knobsPerSlot == slot)
        endEdit (slot, editedParameter % knobsPerSlot);

    auto& view = pedalViews[(size_t) slot];
    // The old view's child index is kept so that the new view goes back at the same depth. It is
    // -1 when there was no view, which adds the new one in front.
    const int z = view != nullptr ? getIndexOfChildComponent (view.get()) : -1;
    if (view != nullptr)
        removeChildComponent (view.get());

    const int type = board->getSelectedType (slot);
    view = createPedalView (type);
    view->attach (type, slot, board);
    // refreshFirst lets the new view show the current values before it becomes visible.
    if (refreshFirst)
        view->refresh();
    view->setBypassedLook (bypassed);
    addAndMakeVisible (*view, z);
    view->setBounds (slotBounds (slot, layout::pedalHeight));
    return *view;
}

void PedalBoardView::rebuildPedalViews()
{
    if (board == nullptr)
        return;

    for (int s = 0; s < numSlots; ++s)
    {
        const bool bypassed = isSlotBypassed (s);
        // Rebuilding assumes attach has already created every header.
        auto& header = *slotViews[(size_t) s];
        header.setType (board->getSelectedType (s));
        header.getBypassSwitch().showBypassed (bypassed);
        replacePedalView (s, false, bypassed);
    }
    resized();
}

void PedalBoardView::refreshFromBoard()
{
    if (board == nullptr)
        return;

    for (int s = 0; s < numSlots; ++s)
    {
        const bool bypassed = isSlotBypassed (s);
        pedalViews[(size_t) s]->refresh();
        slotViews[(size_t) s]->setType (board->getSelectedType (s));
        slotViews[(size_t) s]->getBypassSwitch().showBypassed (bypassed);
        pedalViews[(size_t) s]->setBypassedLook (bypassed);
    }
}

juce::Point<float> PedalBoardView::getValuePopupPosition (int i)
{
    // Integer division truncates toward zero, so i = -1 maps to slot 0; the i < 0 test rejects it.
    auto* view = getPedalView (i / knobsPerSlot);
    if (view == nullptr || i < 0)
        return {};

    // The pedal view's corner is offset by the board's own position, giving coordinates in the
    // board's parent.
    const juce::Point<float> base ((float) (view->getX() + getX()), (float) (view->getY() + getY()));
    auto* knob = view->getKnob (i % knobsPerSlot);
    if (knob == nullptr)
        return base;

    // The pop-up is centred 18 px left of the knob's middle and 10 px above its top: a knob at x
    // 20, width 40 gives 22 + base.x.
    return { (float) ((double) knob->getX() + knob->getWidth() * 0.5 - 18.0 + base.x),
             (float) (knob->getY() - 10) + base.y };
}

juce::String PedalBoardView::getValueText (int i)
{
    auto* view = getPedalView (i / knobsPerSlot);
    return view != nullptr && i >= 0 ? view->getValueText (i % knobsPerSlot) : juce::String();
}

//==============================================================================
void PedalBoardView::beginEdit (int slot, int param)
{
    // Slot 2, knob 3 is board parameter 15.
    const int c = slot * knobsPerSlot + param;
    editedParameter = c;
    delegate->beginGesture (c);
    delegate->updateValueText (c);
}

void PedalBoardView::endEdit (int slot, int param)
{
    // The recorded edit is cleared before the gesture ends, so replacePedalView will not end it a
    // second time.
    editedParameter = -1;
    delegate->endGesture (slot * knobsPerSlot + param);
    delegate->hideValue();
}

void PedalBoardView::valueChanged (int slot, int param, float value)
{
    // The host parameter carries the value to the pedal at the next block start.
    const int c = slot * knobsPerSlot + param;
    delegate->valueChanged (c, value);

    // A wheel turn comes without begin and end: no edit would ever hide a pop-up
    // shown for it, so it only updates the text, as the main panel's knobs do.
    if (c == editedParameter)
        delegate->showValue (c, value);
    else
        delegate->updateValueText (c);
}

float PedalBoardView::getValue (int slot, int param)
{
    return delegate->getValue (slot * knobsPerSlot + param);
}

void PedalBoardView::pedalMouseDown (int slot, juce::Point<float> p)
{
    if (auto* header = getSlotView (slot))
        header->dragStart (p);
}

void PedalBoardView::pedalMouseDrag (int slot, juce::Point<float> p)
{
    if (auto* header = getSlotView (slot))
    {
        // The header is hidden while it is dragged and shown again on mouse up.
        header->setVisible (false);
        header->dragMove (p);
    }
}

void PedalBoardView::pedalMouseUp (int slot, juce::Point<float> p)
{
    // The drop moves the pedals and rebuilds every pedal view, the one under the
    // pointer included: it comes last.
    if (auto* header = getSlotView (slot))
    {
        header->setVisible (true);
        header->dragEnd (p);
    }
}

void PedalBoardView::showTypeList (int slot)
{
    if (auto* header = getSlotView (slot))
        header->openTypeList();
}

//==============================================================================
void PedalBoardView::bypassChanged (int slot, bool bypassed)
{
    // Bypass is sent as 1 or 0, each as its own gesture.
    sendAsGesture (firstBypassIndex + slot, bypassed ? 1.0f : 0.0f);
}

void PedalBoardView::slotTypeChosen (int s, int type)
{
    // The slot plays nothing until the host holds the new pedal's values, so the
    // block-start push can never hand it the previous pedal's knobs.
    board->parkSlot (s);

    PedalBoard::SlotSettings settings;
    auto* pedal = board->getPedal (s, type);
    const int n = pedal->getNumParameters();
    for (int k = 0; k < knobsPerSlot; ++k)
    {
        // Knobs beyond the new type's parameter count are sent as 0, so the host holds no stale
        // values from the previous pedal.
        settings.knobs[k] = k < n ? pedal->getDefaultParameter (k) : 0.0f;
        sendAsGesture (s * knobsPerSlot + k, settings.knobs[k]);
    }
    // A newly chosen pedal always starts un-bypassed.
    sendAsGesture (firstBypassIndex + s, 0.0f);

    // The board takes the new type only after the host already holds its defaults.
    board->setPedalType (s, type, settings);

    replacePedalView (s, true, false);
    slotViews[(size_t) s]->getBypassSwitch().clear();
    resized();
    // The delegate hears of the rearrangement last, after the view and header are updated.
    delegate->pedalsRearranged();
}

//==============================================================================
void PedalBoardView::dragStarted (int a)
{
    auto& view = *pedalViews[(size_t) a];
    // The dragged view is raised above its neighbours without taking focus and dimmed to half
    // opacity.
    view.toFront (false);
    view.setAlpha (0.5f);
    // The drop target starts at the dragged slot, so releasing without moving changes nothing.
    dropTarget = a;
}

void PedalBoardView::dragMoved (int a)
{
    const auto& header = *slotViews[(size_t) a];
    const int hx = header.getX(), hy = header.getY(), hw = header.getWidth();
    const int bx = getX(), by = getY(), bh = getHeight();

    // The pedal view follows the header, at the header's x in board coordinates and at full board
    // height.
    pedalViews[(size_t) a]->setBounds (hx - bx, hy - by, hw, bh);

    const float diff = (float) (hx - bx);
    const float width = (float) layout::pedalWidth;
    dropTarget = a;
    injectIndicator.setVisible (false);

    for (int i = 0; i < numSlots; ++i)
    {
        if (i == a)
            continue;

        const float d = (float) (i * layout::pedalSlotPitch);
        // A slot to the left is chosen once the header's left edge comes within half a pedal width
        // past that slot's left edge.
        const bool movingLeft = i < a && diff - d < width * 0.5f;
        // A slot to the right is chosen once the header has passed (a + 1) pedal widths and is
        // less than one pedal width past that slot's left edge.
        const bool movingRight = i > a && diff - d < width && diff > (float) (a + 1) * width;
        if (movingLeft || movingRight)
        {
            // The marker stands in the gap before slot i (moving left) or after it (moving right).
            const double gap = i > a ? d + 148.5 : d - 2.5;
            // The two-pixel marker is centred on the gap offset.
            injectIndicator.setBounds ((int) (bx + gap - 1.0), by, 2, bh);
            injectIndicator.setVisible (true);
            dropTarget = i;
            // The scan goes from slot 0 upward and stops at the first match; with no match the
            // indicator stays hidden and the target stays at the dragged slot.
            return;
        }
    }
}

void PedalBoardView::dragEnded (int a)
{
    auto& view = *pedalViews[(size_t) a];
    view.setAlpha (1.0f);
    view.setBounds (slotBounds (a, layout::pedalHeight));
    injectIndicator.setVisible (false);

    // The dragged view snaps back to its own slot first; if a new drop target was found, the move
    // then rebuilds the views of the shifted slots.
    if (dropTarget != a)
        movePedal (a, dropTarget);
}

PedalBoardView::SlotSnapshot PedalBoardView::snapshotOf (int slot)
{
    SlotSnapshot snapshot;
    snapshot.type = board->getSelectedType (slot);

    const int n = board->getPedal (slot, snapshot.type)->getNumParameters();
    for (int k = 0; k < knobsPerSlot; ++k)
        snapshot.values[k] = k < n ? delegate->getValue (slot * knobsPerSlot + k) : 0.0f;
    snapshot.values[knobsPerSlot] = isSlotBypassed (slot) ? 1.0f : 0.0f;
    return snapshot;
}

void PedalBoardView::movePedal (int from, int to)
{
    // Out-of-range slots, a move onto itself and a detached board all leave everything unchanged.
    if (board == nullptr || from == to || from < 0 || to < 0 || from >= numSlots || to >= numSlots)
        return;

    // The snapshot is the host's view of every slot, taken before the first change.
    for (int k = 0; k < numSlots; ++k)
        slotSnapshot[(size_t) k] = snapshotOf (k);

    // Every slot that changes plays nothing until its new pedal is prepared, so no
    // block pushes one pedal's values into another.
    for (int k = juce::jmin (from, to); k <= juce::jmax (from, to); ++k)
        board->parkSlot (k);

    // With from = 3 and to = 1, slot 1 goes to 2 and slot 2 goes to 3, then 3 goes to 1. With from
    // = 0 and to = 2, slot 2 goes to 1 and slot 1 goes to 0, then 0 goes to 2. The values come
    // from the snapshot, so the order of the shift never copies a value that has already moved.
    if (to < from)
        for (int j = to; j < from; ++j)
            applySlotSnapshot (j, j + 1, slotSnapshot[(size_t) j].type);
    else
        for (int j = to; j > from; --j)
            applySlotSnapshot (j, j - 1, slotSnapshot[(size_t) j].type);

    applySlotSnapshot (from, to, slotSnapshot[(size_t) from].type);

    // The moved slots have views of their new pedals by now; the others keep theirs.
    resized();
    // refreshFromBoard updates the header types and bypass looks of every slot, the ones that did
    // not move included.
    refreshFromBoard();
    delegate->pedalsRearranged();
}

void PedalBoardView::applySlotSnapshot (int src, int dst, int type)
{
    const auto& snapshot = slotSnapshot[(size_t) src];
    const bool bypassed = snapshot.values[knobsPerSlot] != 0.0f;

    PedalBoard::SlotSettings settings;
    for (int k = 0; k < knobsPerSlot; ++k)
    {
        settings.knobs[k] = snapshot.values[k];
        // Knob values are written to the host without begin and end; only the bypass below goes as
        // a gesture.
        delegate->valueChanged (dst * knobsPerSlot + k, snapshot.values[k]);
    }
    settings.bypassed = bypassed;
    sendAsGesture (firstBypassIndex + dst, snapshot.values[knobsPerSlot]);

    // The host now holds the slot's values; only then does its new pedal play.
    board->setPedalType (dst, type, settings);

    // The new view is refreshed before it is shown, so it appears with the values it has just
    // received.
    replacePedalView (dst, true, bypassed);
    slotViews[(size_t) dst]->getBypassSwitch().showBypassed (bypassed);

    // A moved compressor fades in again; the request is taken up at the next block.
    board->getSelectedPedal (dst)->restartFade();
}

} // namespace quelm
