// The pedal types a board slot can hold, by PedalType id.
#pragma once

#include "pedals/board/Pedal.h"

#include <memory>

namespace quelm
{

constexpr int numPedalTypes = 15;

constexpr bool isValidPedalType (int type) noexcept { return type >= 0 && type < numPedalTypes; }

/** The name the pedal-type list shows: "Unknown" outside 0..14. */
const char* pedalTypeName (int type) noexcept;

/** A new pedal of the given type; any id outside 0..14 gives the empty pedal. */
std::unique_ptr<Pedal> createPedal (PedalType type);

/** How long a pedal of the type with these six knob values rings after its input stops,
    until what it sends has fallen by rangeDb: its delays and feedback loops, and the ring
    of its filters. 0 for the empty pedal and ids outside 0..14. Any thread. */
double pedalRingSeconds (PedalType type, const float* knobs, float sampleRate, double rangeDb) noexcept;

} // namespace quelm
