// What a host shows for each of the 40 host parameters, and what it may type back:
// the texts the editor shows for the same values.
#pragma once

#include "pedals/board/PedalBoard.h"

#include <juce_core/juce_core.h>

namespace quelm
{

/** The text of host parameter index (0..39) at a normalised value: a main parameter's
    pop-up text, the knob text of the pedal its slot holds now (a knob that pedal has
    not reads as a percentage), "On" or "Off" for a slot's bypass. Reads only the
    board's chosen types and the pedals' fixed knob counts, so any thread may call it. */
juce::String hostParameterText (const PedalBoard& board, int index, float value);

/** The normalised value a typed text names for host parameter index ("-3.6 dB",
    "\u22123.6 dB", "1.2 kHz", "L: 10 ms", "off"); current when it names none. */
float hostParameterValue (const PedalBoard& board, int index, const juce::String& text, float current);

} // namespace quelm
