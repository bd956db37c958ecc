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

} // namespace quelm
