// Typed value texts read back. The value a text names is found by searching the text
// function itself, so every text is written in one place only and a typed text lands
// where the same text would be shown.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace quelm::valuetext
{

/** The number a value text shows: its first number, with either minus sign ("-" or
    "\u2212") and a comma read as the point; "inf" is infinity; a "k" right after the
    number multiplies it by 1000 ("1.20 kHz"); a leading "L" (left) makes it negative
    and "R" keeps it ("L: 10 ms"). None when the text holds no number. Only the first 64
    characters after leading white space are read, in time linear in them. */
std::optional<double> shownNumber (const juce::String& text);

using TextFunction = std::function<juce::String (float normalisedValue)>;

/** The normalised value (0..1) whose text shows the number typed: the middle of the
    values whose text shows it, or shows the nearest number any value shows; the end
    itself when those values reach 0 or 1. textOf must show a number that never falls
    as the value rises. None when the typed text holds no number. */
std::optional<float> valueShowing (const juce::String& typed, const TextFunction& textOf);

} // namespace quelm::valuetext
