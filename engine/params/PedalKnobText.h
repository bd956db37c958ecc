// What a pedal knob's value reads as, in the pedal's own units ("350 ms", "1.20 kHz",
// "-3.60 dB"): the text of the editor's value pop-up and the host's.
#pragma once

#include "pedals/board/Pedal.h"

#include <juce_core/juce_core.h>

namespace quelm
{

/** Knob 0..5 of a pedal of the given type, value normalised 0..1; a type outside 1..14
    reads as a percentage. Reads nothing but its arguments, so any thread may call it. */
juce::String pedalKnobText (PedalType type, int knob, float value);

} // namespace quelm
