// The tail the plug-in reports to hosts: how long its output can go on after its input
// stops, for the settings now. Hosts stop processing, end an export or cut a bounce after
// it, so it must cover the longest ring the settings make; it is a bound, not a measure.
//
// Every stage that rings adds the time its ring takes to fall by ringRangeDb, in the order
// the signal passes them: each pedal that plays, the amplifier and cabinet, the ambience
// reverb when it is mixed in. 140 dB take a ring of a full-scale input below -100 dBFS at
// the output even where the amplifier lifts quiet signals the most: its gain at low levels
// is up to 35 dB above its gain at full scale (a bass model at full gain).
#pragma once

#include "pedals/board/PedalBoard.h"

namespace quelm
{

struct ChainTailSettings
{
    struct Slot
    {
        PedalType type = 0;
        bool bypassed = false;
        float knobs[PedalBoard::knobsPerSlot] {};
    };

    Slot slots[PedalBoard::numSlots];
    float ambienceMix = 0.0f;             // normalised; 0: the reverb is not heard
    float ambienceDecaySeconds = 0.0f;
    float sampleRate = 44100.0f;
};

constexpr double ringRangeDb = 140.0;

/** The amplifier engine's filters and the cabinet stages, at every model, cabinet and gain:
    under 0.52 s (measured with a full-scale bass note at full gain, boost and output). */
constexpr double ampAndCabinetRingSeconds = 0.75;

/** The tail in seconds for the settings. */
double chainTailSeconds (const ChainTailSettings& settings) noexcept;

} // namespace quelm
