// The pedal board of the editor: one pedal view per slot under its header.
//
// It reports every change of a board parameter (knob i = slot * 6 + knob,
// bypass i = 24 + slot) to its owner through PedalBoardView::Delegate, which
// writes host parameter 12 + i. It never writes a playing pedal: knob values
// and bypass flags reach the pedals through those host parameters, which the
// audio thread pushes into the board at every block start, and type changes
// and moves go through the board's hand-over, which prepares a pedal with its
// values before it first plays. Message thread only.
#pragma once

#include "editor/board/PedalSlotParts.h"
#include "editor/board/PedalSlotView.h"
#include "editor/pedals/PedalView.h"

#include <array>
#include <memory>

namespace quelm
{

class PedalBoard;

class PedalBoardView : public juce::Component,
                       public PedalView::Delegate,
                       public PedalSlotView::Delegate
{
public:
    static constexpr int numSlots = 4;
    static constexpr int knobsPerSlot = 6;
    static constexpr int firstBypassIndex = numSlots * knobsPerSlot;

    /** What the board view asks of its owner; i is the board parameter index (0..27). */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void beginGesture (int i) = 0;
        virtual void endGesture (int i) = 0;
        /** value normalised 0..1 */
        virtual void valueChanged (int i, float value) = 0;
        virtual void updateValueText (int i) = 0;
        virtual void hideValue() = 0;
        virtual void showValue (int i, float value) = 0;
        virtual float getValue (int i) = 0;
        /** A slot took another pedal type or pedals moved: the saved state changed. */
        virtual void pedalsRearranged() {}
    };

    PedalBoardView();
    ~PedalBoardView() override;

    /** The view for a pedal type: one class per type, PVGeneric for an unknown one. */
    std::unique_ptr<PedalView> createPedalView (int type);

    /** Builds the headers and pedal views for the board's slots; called once. popupParent
        (the editor) holds the drop indicator, an open type list and a dragged header. */
    void attach (PedalBoard* board, Delegate* delegate, juce::Component* popupParent);

    /** Lets go of the board (its processor is going): the headers, pedal views and any
        open type list go, and from then on the view shows and reports nothing. */
    void detach();

    /** New views for every slot's type (after a move or a state restore). */
    void rebuildPedalViews();

    /** Every editor tick: the views, the headers' types and the bypass looks. */
    void refreshFromBoard();

    /** Where the value pop-up of board parameter i stands, in the pop-up parent. */
    juce::Point<float> getValuePopupPosition (int i);
    juce::String getValueText (int i);

    /** Moves the pedal of slot `from` to slot `to`; the pedals between shift by one. */
    void movePedal (int from, int to);

    PedalView* getPedalView (int slot) const;
    PedalSlotView* getSlotView (int slot) const;
    InjectIndicator& getInjectIndicator() noexcept { return injectIndicator; }
    int getDropTarget() const noexcept { return dropTarget; }

    void resized() override;

    // PedalView::Delegate
    void beginEdit (int slot, int param) override;
    void endEdit (int slot, int param) override;
    void valueChanged (int slot, int param, float value) override;
    float getValue (int slot, int param) override;
    void pedalMouseDown (int slot, juce::Point<float> p) override;
    void pedalMouseDrag (int slot, juce::Point<float> p) override;
    void pedalMouseUp (int slot, juce::Point<float> p) override;
    void showTypeList (int slot) override;

    // PedalSlotView::Delegate
    void bypassChanged (int slot, bool bypassed) override;
    void slotTypeChosen (int slot, int type) override;
    void dragStarted (int slot) override;
    void dragMoved (int slot) override;
    void dragEnded (int slot) override;
    float getBoardY() override { return (float) getY(); }

private:
    static constexpr int snapshotStride = knobsPerSlot + 1;

    /** A slot's settings as the host holds them: knobs (0 beyond the type's count), bypass. */
    struct SlotSnapshot
    {
        int type = 0;
        float values[snapshotStride] {};
    };

    /** Puts slot src's snapshot on slot dst: host values, then the prepared pedal, then the view. */
    void applySlotSnapshot (int src, int dst, int type);

    /** Replaces the slot's pedal view with a new, attached one at the old one's z position. */
    PedalView& replacePedalView (int slot, bool refreshFirst, bool bypassed);

    /** Bypass of the slot as the host holds it. */
    bool isSlotBypassed (int slot);

    /** One value as its own host gesture. */
    void sendAsGesture (int i, float value);

    SlotSnapshot snapshotOf (int slot);

    PedalBoard* board = nullptr;
    Delegate* delegate = nullptr;
    juce::Component* popupParent = nullptr;
    int editedParameter = -1; // board parameter inside a begin/end edit, -1 between edits
    std::array<std::unique_ptr<PedalView>, numSlots> pedalViews;
    std::array<std::unique_ptr<PedalSlotView>, numSlots> slotViews;
    InjectIndicator injectIndicator;
    std::array<SlotSnapshot, numSlots> slotSnapshot;
    int dropTarget = 0;
};

} // namespace quelm
