/*
 * Builds the table of the 26 reverb rows, each a ParameterSpec with its range, default, unit and
 * text in the row's own units. Continuous rows come from ParameterSpec::continuousRow.
 * Whole-number rows (switches and choices) go through integerRow, which stores their integer
 * bounds and names each value from one of the arrays below.
 */
#include "ReverbParameterSpecs.h"

namespace quelm
{

namespace
{
    // Value names are read at value − minimum. Every row using these arrays has minimum 0 and
    // exactly as many names as whole values in its range, e.g. equaliserTypes has five names for
    // 0..4, so entry i names value i and 0 reads "Enabled" on each bypass and ducker switch.
    const char* const enabledDisabled[] = { "Enabled", "Disabled" };
    const char* const equaliserTypes[] = { "HIGH_PASS", "LOW SHELF", "PEAK", "HIGH SHELF", "LOW PASS" };
    const char* const reverbTypes[] = { "Type One", "Type Two", "Type Three" };
    const char* const offOn[] = { "Off", "On" };

    constexpr auto continuousRow = ParameterSpec::continuousRow;

    ParameterSpec integerRow (int index, int kind, int minimum, int maximum, int defaultValue,
                              const char* name, const char* description, const char* const* valueNames)
    {
        // Bounds and default are converted by intToStored rather than given as floats. The unit
        // stays empty, since switch and choice rows are shown by their value names.
        return { index, kind, intToStored (minimum), intToStored (maximum), intToStored (defaultValue), 0,
                 name, "", description, valueNames };
    }
}

// Each row's first argument equals its position and its ReverbParameterRow value, 0 to 25, so the
// table can be indexed by that enum. Every default lies inside its range, e.g. Pre EQ Type
// defaults to 2, the third name.
const ParameterSpec reverbParameterSpecs[numReverbParameters] = {
    continuousRow (0, 0.0f, 300.0f, 19.976595f, "Pre-Delay", "ms", "Pre-Delay time"),
    integerRow (1, ParameterSpec::onOff, 0, 1, 0, "Pre EQ Bypass On/Off", "Pre EQ Bypass", enabledDisabled),
    integerRow (2, ParameterSpec::choice, 0, 4, 2, "Pre EQ Type", "", equaliserTypes),
    continuousRow (3, 20.0f, 20000.0f, 234.39494f, "Pre EQ Freq", "Hz", ""),
    continuousRow (4, 0.1f, 5.0f, 0.414103f, "Pre EQ Q Factor", "", ""),
    continuousRow (5, -16.0f, 16.0f, -3.035925f, "Pre EQ Gain", "dB", ""),
    integerRow (6, ParameterSpec::onOff, 0, 1, 0, "Post EQ Bypass On/Off", "Post EQ Bypass", enabledDisabled),
    integerRow (7, ParameterSpec::choice, 0, 4, 2, "Post EQ Type", "", equaliserTypes),
    continuousRow (8, 20.0f, 20000.0f, 5009.8164f, "Post EQ Freq", "Hz", ""),
    continuousRow (9, 0.1f, 5.0f, 0.225641f, "Post EQ Q Factor", "", ""),
    continuousRow (10, -16.0f, 16.0f, 2.871815f, "Post EQ Gain", "dB", ""),
    continuousRow (11, 0.0f, 25.0f, 1.799198f, "Decay", "s", "Decay time"),
    continuousRow (12, 20.0f, 20000.0f, 13825.726f, "Damping", "Hz", "Damping"),
    continuousRow (13, 0.0f, 100.0f, 80.03124f, "Diffusion", "%", "Diffusion amount"),
    continuousRow (14, 0.0f, 100.0f, 71.08744f, "Spread", "%", "Spread amount"),
    continuousRow (15, 0.05f, 1.0f, 0.080875f, "Mod Rate", "Hz", "Modulation rate"),
    continuousRow (16, 0.0f, 100.0f, 12.037494f, "Mod Depth", "%", "Modulation depth"),
    integerRow (17, ParameterSpec::choice, 0, 2, 1, "Reverb Type", "", reverbTypes),
    continuousRow (18, 0.0f, 100.0f, 62.04377f, "ER/LR Mix", "%", "Early/Late reflections mix"),
    continuousRow (19, 0.0f, 100.0f, 89.999985f, "Dry", "%", "Dry mix"),
    continuousRow (20, 0.0f, 100.0f, 72.00002f, "Wet", "%", "Wet mix"),
    integerRow (21, ParameterSpec::onOff, 0, 1, 0, "Ducker On/Off", "Ducker On/Off", enabledDisabled),
    continuousRow (22, -96.0f, 0.0f, -17.512512f, "Ducker Threshold", "dB", "Ducker threshold"),
    continuousRow (23, 0.1f, 200.0f, 2.385792f, "Ducker Attack", "ms", "Ducker attack"),
    continuousRow (24, 1.0f, 800.0f, 15.527211f, "Ducker Release", "ms", "Ducker release"),
    integerRow (25, ParameterSpec::onOff, 0, 1, 0, "Bypass On/Off", "Bypass on/off", offOn),
};

} // namespace quelm
