// How a bound widget talks to its owner: it reports edits, and asks for value
// texts, defaults and current values by its parameter index. Every operation
// has a default, so an owner overrides only what it needs. The index means
// whatever the owner says (a host parameter, a pedal knob, an equaliser band).
//
// A user edit is reported as beginGesture, (knob: editStarted,) one
// valueChanged per step, (knob: editEnded,) endGesture; a wheel edit sends
// valueChanged alone.
#pragma once

#include <juce_core/juce_core.h>

namespace quelm
{

class EComponent;

class VTUICallback
{
public:
    virtual ~VTUICallback() = default;

    virtual void valueChanged (EComponent* sender, int index, float value) {}
    virtual void mouseEntered (EComponent* sender, int index) {}
    virtual void mouseExited (EComponent* sender, int index) {}
    virtual void editStarted (EComponent* sender, int index) {}
    virtual void editEnded (EComponent* sender, int index) {}

    // Spare notifications; the kit never sends them.
    virtual void reservedNotificationA() {}
    virtual void reservedNotificationB() {}

    virtual juce::String getValueText (int index) { return "strVal"; }
    virtual juce::String getName (int index) { return "PAR" + juce::String (index); }
    virtual float getDefaultValue (int index) { return 0.0f; }
    virtual float getValue (int index) { return 0.0f; }

    virtual void beginGesture (EComponent* sender, int index) {}
    virtual void endGesture (EComponent* sender, int index) {}
};

} // namespace quelm
