// The face of the pedal in one board slot: the base of the pedal views.
//
// A view shows one slot's pedal, carries one control per pedal parameter,
// reports every edit and every drag on its face to the board view through
// PedalView::Delegate, and words the value texts of the value pop-up. It
// never writes the pedal: values go to the host parameters, which the audio
// thread pushes into the board at every block start.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelm
{

class EComponent;
class PedalBoard;

class PedalView : public juce::Component
{
public:
    /** How the views talk to the board view; param is the pedal's knob index. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        virtual void beginEdit (int slot, int param) = 0;
        virtual void endEdit (int slot, int param) = 0;
        virtual void valueChanged (int slot, int param, float value) = 0;
        virtual float getValue (int slot, int param) = 0;
        /** p is the board view's position minus the mouse position (board-view coordinates). */
        virtual void pedalMouseDown (int slot, juce::Point<float> p) = 0;
        virtual void pedalMouseDrag (int slot, juce::Point<float> p) = 0;
        virtual void pedalMouseUp (int slot, juce::Point<float> p) = 0;
        virtual void showTypeList (int slot) = 0;
    };

    explicit PedalView (Delegate& delegateToUse) : delegate (&delegateToUse) {}
    ~PedalView() override = default;

    /** The control of the parameter (used for its bounds only), or nullptr. */
    virtual EComponent* getKnob (int param) = 0;

    /** The pop-up text of the parameter's current value. */
    virtual juce::String getValueText (int param) { return "NYI"; }

    /** Binds the view to a slot of the board; called once, right after construction. */
    virtual void attach (int type, int slot, PedalBoard* board) = 0;

    /** Brings the controls up to date with the values; called every editor tick. */
    virtual void refresh() {}

    /** Half transparent while the slot is bypassed. */
    virtual void setBypassedLook (bool bypassed);

    int getSlot() const noexcept { return slot; }
    bool hasBypassedLook() const noexcept { return bypassedLook; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

protected:
    int slot = 0;
    Delegate* delegate;

private:
    /** The drag point of an event: the board view's position minus the mouse's. */
    juce::Point<float> dragPoint (const juce::MouseEvent& e) const;

    bool bypassedLook = false;

    JUCE_DECLARE_NON_COPYABLE (PedalView)
};

} // namespace quelm
