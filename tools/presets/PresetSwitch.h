// What a preset change adds to the sound while the host plays: a burst of high
// frequencies (a click), an overshoot of the level or a dip, measured against the
// two presets played without a change.
#pragma once

#include "PresetTable.h"

#include <vector>

namespace quelm::presets
{

constexpr int switchBlockSize = 256;

struct SwitchFigures
{
    /** Energy above 4 kHz in the 30 ms after the change against the higher of the two
        presets' energies there, dB; at most 0 when that burst peaks below -60 dBFS. The
        same for the 30 ms after the change's crossfade starts (the incoming sound plays
        unheard before it, Crossfade.h); the worse of the two. */
    double burstDb = 0.0;

    /** Output peak from the change to 100 ms after its crossfade starts, against the louder
        preset's peak there, dB. */
    double overshootDb = 0.0;

    /** How far the lowest 5 ms level in that span falls below the lowest either preset
        comes to there by itself, dB (levels below -60 dBFS count as -60 dBFS). */
    double dipDb = 0.0;
};

/** Plays `signal` (in both input channels, after a quarter second of silence) through
    preset `from` and, `changeSeconds` into it, changes to preset `to` as a host does:
    restored on another thread between two blocks of 256 samples at 48 kHz. The output
    after the change is compared with each preset playing the signal alone. Each of the
    three runs has a processor of its own, made for it. */
SwitchFigures measurePresetChange (const PresetRow& from, const PresetRow& to, const std::vector<float>& signal,
                                   double changeSeconds);

} // namespace quelm::presets
