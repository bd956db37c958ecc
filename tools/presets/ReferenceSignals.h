// The dry instrument signals the factory presets are measured on: what each
// preset category expects at the plug-in's input.
#pragma once

#include <vector>

namespace quelm::presets
{

enum class Instrument
{
    guitar,   // guitar and keys categories: a plucked riff with chords
    bass      // bass categories: a fingered bass line
};

Instrument instrumentOfCategory (int category) noexcept;
const char* instrumentName (Instrument instrument) noexcept;

/** A few seconds of a DI bass line: single fingered notes in the low register with
    octave jumps, each a sum of harmonics that die away faster the higher they are.
    Peaks at -10 dBFS. Always the same samples for the same rate. */
std::vector<float> synthesizeBassLine (double sampleRate);

/** The reference signal of an instrument at a sample rate (mono, peak -10 dBFS). */
std::vector<float> referenceSignal (Instrument instrument, double sampleRate);

/** The reference signal scaled to peak at `peakDb` dBFS (hot pickups: -6). */
std::vector<float> referenceSignalAtPeak (Instrument instrument, double sampleRate, double peakDb);

/** The reference signal from `fromSeconds` to `toSeconds`, faded in over 20 ms and
    peaking at `peakDb` dBFS. */
std::vector<float> referenceExcerpt (Instrument instrument, double sampleRate, double fromSeconds, double toSeconds,
                                     double peakDb);

/** A note that starts from silence and ends in it: the riff's open E minor chord strummed
    once (guitar and keys) or a fingered low E (bass), its first half second faded out
    over its last 20 ms, peaking at `peakDb` dBFS. */
std::vector<float> noteFromSilence (Instrument instrument, double sampleRate, double peakDb);

/** A sine of `seconds` at `peakDb` dBFS, faded in over 20 ms so the start adds no click. */
std::vector<float> testSine (double hz, double peakDb, double seconds, double sampleRate);

} // namespace quelm::presets
