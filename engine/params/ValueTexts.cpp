/*
 * Builds the number forms of value texts. Percent, kilohertz and decibels all go through fixed,
 * which rounds half up on the magnitude.
 */
#include "engine/params/ValueTexts.h"

#include <cmath>

namespace quelm::valuetext
{

juce::String fixed (double x, int decimals)
{
    const double scaled = std::abs (x) * std::pow (10.0, decimals) + 0.5;
    juce::String digits (std::isfinite (scaled) ? (juce::int64) scaled : (juce::int64) 0);

    if (decimals > 0)
    {
        // Padding to decimals + 1 digits keeps a leading zero: 0.05 at two places scales to 5,
        // pads to "005" and reads "0.05".
        digits = digits.paddedLeft ('0', decimals + 1);
        digits = digits.dropLastCharacters (decimals) + "." + digits.getLastCharacters (decimals);
    }

    return x < 0.0 ? "-" + digits : digits;
}

juce::String percent (float v)
{
    return fixed (v * 100.0f, 1) + "%";
}

juce::String frequency (float hz)
{
    if (hz < 1000.0f)
        return juce::String ((int) hz) + " Hz";

    return fixed (hz / 1000.0f, 2) + " kHz";
}

juce::String level (float gain)
{
    if (gain <= 0.00001f)
        return "-inf";

    const float db = 20.0f * std::log10 (gain);
    return db <= -100.0f ? juce::String ("-inf") : fixed (db, 2) + " dB";
}

} // namespace quelm::valuetext
