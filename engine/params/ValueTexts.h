// The number forms of the value texts that the editor's pop-up and the host show.
#pragma once

#include <juce_core/juce_core.h>

namespace quelm::valuetext
{

/** x with exactly `decimals` places: the integer part of |x| * 10^decimals + 0.5 with
    the point put back, "-" in front whenever x < 0 (so -0.04 at one place is "-0.0"). */
juce::String fixed (double x, int decimals);

/** v * 100 with one place and "%": 0.5 gives "50.0%". */
juce::String percent (float v);

/** Whole hertz below 1 kHz ("999 Hz"), else kilohertz with two places ("1.00 kHz"). */
juce::String frequency (float hz);

/** A linear gain in decibels with two places, or "-inf" at or below -100 dB. */
juce::String level (float gain);

} // namespace quelm::valuetext
