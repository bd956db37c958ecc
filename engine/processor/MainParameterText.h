// The text of a main parameter's value, on the editor's value pop-up and in the host:
// the two level knobs in dB, every other one through its parameter row ("50%",
// "-3.50 dB", ...).
#pragma once

#include <juce_core/juce_core.h>

namespace quelm
{

/** index 0..11, value normalised 0..1. */
juce::String mainParameterValueText (int index, float value);

} // namespace quelm
