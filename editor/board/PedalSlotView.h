// The header of a pedal slot: a 146 x 40 strip over the top of the slot's
// pedal view that holds the bypass switch, marks itself under the mouse,
// opens the pedal-type list when clicked, and is the handle a pedal drag
// moves around the editor.
#pragma once

#include "editor/board/PedalSlotParts.h"

namespace quelm
{

/** What moves with a pedal drag; p is the board view's position minus the mouse's. */
class DragHandle
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void dragStart (juce::Point<float> p) = 0;
        virtual void dragMove (juce::Point<float> p) = 0;
        virtual void dragEnd (juce::Point<float> p) = 0;
    };
};

class PedalSlotView : public juce::Component,
                      private BypassSwitch::Delegate,
                      private PedalsList::Delegate,
                      private MouseArea::Delegate,
                      public DragHandle::Delegate
{
public:
    /** How a header talks to the board view. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void bypassChanged (int slot, bool bypassed) = 0;
        virtual void slotTypeChosen (int slot, int type) = 0;
        virtual void dragStarted (int slot) = 0;
        virtual void dragMoved (int slot) = 0;
        virtual void dragEnded (int slot) = 0;
        virtual float getBoardY() = 0;
    };

    PedalSlotView();
    ~PedalSlotView() override;

    /** Binds the header once: its slot, the type shown, the board view it lives in, the
        component that holds the open type list and a dragged header (the editor). */
    void attach (int slot, int type, juce::Component* boardView, juce::Component* popupParent, Delegate* slotDelegate);

    /** Shows another type (after a move or a restore). */
    void setType (int newType);

    /** Opens the pedal-type list over the pop-up parent. */
    void openTypeList();
    bool isTypeListOpen() const { return mouseArea.getParentComponent() != nullptr; }

    int getType() const noexcept { return type; }
    int getSlotIndex() const noexcept { return slotIndex; }
    bool isHovered() const noexcept { return hovered; }
    juce::Colour getMarkColour() const noexcept { return markColour; }

    BypassSwitch& getBypassSwitch() noexcept { return bypassSwitch; }
    PedalsList& getPedalsList() noexcept { return pedalsList; }
    MouseArea& getMouseArea() noexcept { return mouseArea; }

    void dragStart (juce::Point<float> p) override;
    void dragMove (juce::Point<float> p) override;
    void dragEnd (juce::Point<float> p) override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void bypassToggled (int slot, bool bypassed) override;
    void typeChosen (int type) override;
    void mouseAreaClicked() override;

    /** The bypass switch and the hover mark exist only for a real pedal. */
    void showType (int newType);
    void closeTypeList();

    /** Puts the list under the header, in the pop-up parent's coordinates. */
    void placeTypeList();

    int type = 0;
    int slotIndex = 0;
    juce::Component* boardView = nullptr;
    juce::Component* popupParent = nullptr;
    Delegate* slotDelegate = nullptr;

    MouseArea mouseArea;
    PedalsList pedalsList;
    BypassSwitch bypassSwitch;

    bool hovered = false;
    juce::Colour markColour;

    juce::Point<float> lastDragPoint;
    juce::Rectangle<float> originalBounds, dragBounds;
};

} // namespace quelm
