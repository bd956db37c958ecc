// The base of every widget that edits one value: a component with a
// normalised value (0..1), the index of the parameter it stands for (-1 when
// unbound) and the callback it reports to. The owner binds it before showing
// it; a widget without a callback edits its own value and reports nothing.
#pragma once

#include "widgets/VTUICallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelm
{

class EComponent : public juce::Component
{
public:
    EComponent() = default;
    ~EComponent() override = default;

    virtual void setCallback (VTUICallback* newCallback);

    /** Stores the value as given (no range is enforced); repaints when asked. */
    virtual void setValue (float newValue, bool repaintNow);
    virtual void setValue (float newValue);

    // Spare slots; the kit never calls them.
    virtual float reservedFloatA();
    virtual float reservedFloatB();

    virtual float getValue() const;
    virtual void setParameterIndex (int index);
    virtual int getParameterIndex() const;

    /** Single-value widgets ignore the slot number. */
    virtual float getValueAt (int slot);
    virtual void setValueAt (int slot, float newValue);

    virtual void reservedHookA();

    /** Takes the owner's current value for the parameter: stores it through
        setValue (float) when it differs, and reports it back through
        valueChanged when notify is set. Does nothing without a callback. */
    virtual void syncFromCallback (bool notify);

    virtual void reservedHookB();

    VTUICallback* getCallback() const noexcept { return callback; }

protected:
    /** Runs each step in turn while this widget still exists. Any call to the callback may
        delete the widget (a preset choice restores the state, and the editor's refresh
        rebuilds pedal views and rows), so a handler that calls out more than once puts
        its calls here, and touches nothing of its own after them. */
    template <typename... Steps>
    void callOutInTurn (Steps&&... steps)
    {
        const juce::Component::SafePointer<EComponent> alive (this);
        ((alive != nullptr ? (void) steps() : (void) 0), ...);
    }

    VTUICallback* callback = nullptr;
    float value = 0.0f;
    int parameterIndex = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EComponent)
};

} // namespace quelm
