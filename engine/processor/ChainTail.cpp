/*
 * Sums the ring times of the stages the signal passes in series, each falling by ringRangeDb, so
 * the total bounds the tail the host is told.
 */
#include "engine/processor/ChainTail.h"

#include "engine/ambience/AmbienceReverb.h"
#include "pedals/board/PedalTypes.h"

namespace quelm
{

double chainTailSeconds (const ChainTailSettings& settings) noexcept
{
    double seconds = ampAndCabinetRingSeconds;

    for (const auto& slot : settings.slots)
        if (! slot.bypassed)
            seconds += pedalRingSeconds (slot.type, slot.knobs, settings.sampleRate, ringRangeDb);

    // A zero mix adds nothing, however long the decay.
    if (settings.ambienceMix > 0.0f)
        seconds += AmbienceReverb::ringSeconds (settings.ambienceDecaySeconds, ringRangeDb);

    return seconds;
}

} // namespace quelm
