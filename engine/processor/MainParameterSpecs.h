// The processor's own 12 host parameters, described in their own units, and the
// layout of all 40 host parameters.
#pragma once

#include "dsp/ParameterSpec.h"

#include <algorithm>
#include <cmath>

namespace quelm
{

constexpr int numMainParameters = 12;
constexpr int numBoardParameters = 28;                        // 4 slots × (6 knobs + bypass)
constexpr int numHostParameters = numMainParameters + numBoardParameters;
constexpr int firstBoardParameter = numMainParameters;        // host index of board parameter 0
constexpr int firstBypassParameter = firstBoardParameter + 24;

/** Host indices of the main parameters (rows of mainParameterSpecs). */
enum MainParameter
{
    ampGainParameter = 0,
    ampOutputParameter = 1,
    ambienceMixParameter = 2,
    ambienceDecayParameter = 3,
    ambienceRoomSizeParameter = 4,
    ampLowParameter = 5,
    ampMidParameter = 6,
    ampHighParameter = 7,
    ampPresenceParameter = 8,
    ampBoostParameter = 9,
    cabinetStereoParameter = 10,
    bypassParameter = 11
};

/** Shared by the processor (parameters, mappings) and the editor (value texts). */
extern const ParameterSpec mainParameterSpecs[numMainParameters];

/** The host default of a main parameter: its default value normalised through its row. */
float mainParameterHostDefault (int row) noexcept;

/** Linear gains of the gain and output knobs: the cube of the value times 8, and
    twice the value. The processor plays them and the editor's pop-up shows them. */
inline float ampGainFromKnob (float value) noexcept { return std::pow (value, 3.0f) * 8.0f; }
inline float ampOutputFromKnob (float value) noexcept { return value * 2.0f; }

/** The ambience room size (0, 1 or 2) of a room-size knob value in 0..1: 2/7 and 4/7
    split it. The processor plays it and the room-size selector shows it. A value outside
    0..1 reads as the nearer end, NaN as the small room. */
inline int ambienceRoomSizeFromKnob (float value) noexcept
{
    const float v = value > 0.0f ? std::min (value, 1.0f) : 0.0f;
    return std::min ((int) (v * 3.5f), 2);
}

} // namespace quelm
