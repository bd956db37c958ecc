// A preset chosen in a pause: a note rings out through one preset until the output is
// digitally silent, a change lands, and the note is played again shortly after. Its start
// should sound as the new preset's does when that preset played the same pause.
#pragma once

#include "PresetTable.h"

#include <vector>

namespace quelm::presets
{

/** Below this the output counts as silent: -120 dBFS. */
constexpr double silentOutput = 1.0e-6;

/** Seconds from the end of `note` until `row` alone, having played it, stays below
    silentOutput (exactly 0 counts too); a negative value when it has not within `longest`
    seconds. */
double silenceAfterNote (const PresetRow& row, const std::vector<float>& note, int blockSize, double longest);

struct NoteAfterSilence
{
    /** The note's first 50 ms after the change: the output less the new preset's alone,
        against the latter, dB (the goal), and the same against the old preset's. */
    double errorToNewDb = 0.0, errorToOldDb = 0.0;
    double requestSeconds = 0.0;   // from the first note's start to the request
};

/** Plays `note`, silence, then `note` again `noteDelay` seconds after a request that lands
    at a block boundary `pause` seconds or more after the first note's end: through `a`
    with a change to `b` and back the other way, against each preset alone on the same
    input. Returns { a -> b, b -> a }. */
std::pair<NoteAfterSilence, NoteAfterSilence> measureChangesInSilence (const PresetRow& a, const PresetRow& b,
                                                                       const std::vector<float>& note, double pause,
                                                                       double noteDelay, int blockSize);

} // namespace quelm::presets
