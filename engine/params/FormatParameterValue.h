// The text shown for a parameter value, e.g. "50%", "3.50 dB", "12000 Hz".
#pragma once

#include "dsp/ParameterSpec.h"

#include <string>

namespace quelm
{

/** value is in the entry's own units (not normalised). */
std::string formatParameterValue (const ParameterSpec& spec, float value);

} // namespace quelm
