#include "engine/processor/MainParameterText.h"

#include "engine/params/FormatParameterValue.h"
#include "engine/processor/MainParameterSpecs.h"

#include <cmath>

namespace quelm
{

namespace
{
    /** A linear gain in dB with two decimals; silence reads -inf dB. */
    juce::String gainText (double gain)
    {
        const double db = gain <= 0.00001 ? -100.0 : 20.0 * std::log10 (gain);
        return (db < -99.9 ? juce::String ("-inf") : juce::String (db, 2)) + " dB";
    }
}

juce::String mainParameterValueText (int index, float value)
{
    if (index < 0 || index >= numMainParameters)
        return {};

    const ParameterSpec& spec = mainParameterSpecs[index];
    const float h = ParameterSpec::denormalise (spec, value);

    // The processor's own curves for the two level knobs.
    if (index == ampGainParameter)
        return gainText ((double) ampGainFromKnob (h));
    if (index == ampOutputParameter)
        return gainText ((double) ampOutputFromKnob (h));

    return juce::String (formatParameterValue (spec, h));
}

} // namespace quelm
