// Module-wide vector constants, each value in all four lanes.
#pragma once

#include "Float4.h"

namespace quelm
{

struct SimdConstants
{
    Float4 kPoint707;   // the float nearest 0.707 (not 1/√2)
    Float4 kTwenty;
    Float4 kTen;
    Float4 kHalf;
    Float4 kTwo;
    Float4 kQuarter;
    Float4 kMinusOne;
    Float4 kLn10;       // equals simdLog (10) in every lane
};

/** Filled during static initialisation of the module, read-only afterwards. */
const SimdConstants& simdConstants() noexcept;

} // namespace quelm
