/*
 * Defines the twelve main parameter rows with ParameterSpec::continuousRow, each from its index,
 * range, default, name, unit and description. It also derives each row's host default by
 * normalising the stored default through that row.
 */
#include "MainParameterSpecs.h"

namespace quelm
{

namespace
{
    constexpr auto row = ParameterSpec::continuousRow;
}

// Row i must sit at position i and match its MainParameter enum value, because the processor and
// the value texts index this array by those enum values.
const ParameterSpec mainParameterSpecs[numMainParameters] = {
    row (0, 0.0f, 1.0f, 0.5f, "Amp Gain", "%", "Input Gain level"),
    row (1, 0.0f, 1.0f, 0.5f, "Amp Output", "dB", "Master level"),
    row (2, 0.0f, 1.0f, 0.2f, "Ambience Mix", "%", "Reverb Amount"),
    row (3, 0.0f, 0.9f, 0.5f, "Ambience Decay", "%", "Room Reflectivity"),
    row (4, 0.0f, 1.0f, 0.0f, "Ambience Room Size", "%", "Reverb Room Size"),
    row (5, -24.0f, 24.0f, 0.0f, "Amp LOW Gain", "dB", "Preamp LOW Gain"),
    row (6, -24.0f, 24.0f, 0.0f, "Amp MID Gain", "dB", "Preamp MID Gain"),
    row (7, -24.0f, 24.0f, 0.0f, "Amp HIGH Gain", "dB", "Preamp HIGH Gain"),
    row (8, -18.0f, 18.0f, 0.0f, "Amp Presence", "dB", "Preamp Presence"),
    row (9, 0.0f, 1.0f, 0.2f, "Amp Boost", "%", "Post Amp Boost"),
    row (10, 0.0f, 1.0f, 0.7f, "Cabinet Stereo", "%", "Stereo Width"),
    row (11, 0.0f, 1.0f, 0.0f, "Bypass", "%", "Bypass"),
};

float mainParameterHostDefault (int index) noexcept
{
    // An out-of-range index returns 0 instead of reading past the array.
    if (index < 0 || index >= numMainParameters)
        return 0.0f;

    const ParameterSpec& spec = mainParameterSpecs[index];
    // The stored default is first converted to a float in the row's own units, then mapped into
    // the host's 0..1 range.
    return ParameterSpec::normalise (spec, ParameterSpec::storedToFloat (spec, spec.defaultValue));
}

} // namespace quelm
