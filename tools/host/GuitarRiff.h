#pragma once

#include <vector>

namespace quelm::host
{

// A few seconds of a dry electric-guitar signal, as it leaves a guitar
// straight into an interface (DI): single plucked notes, power chords and a
// strummed open chord, made with plucked-string models heard through a
// pickup, with a real DI's spectrum (its highs well below its mids). Peaks at about
// -10 dBFS. Always the same samples for the same rate.
std::vector<float> synthesizeGuitarRiff (double sampleRate);

// The riff's open E minor chord strummed down once from silence, held for half a second
// and muted. Peaks at about -10 dBFS.
std::vector<float> synthesizeStrummedChord (double sampleRate);

// Scales the signal so that its largest |sample| is `target`; silence stays silent.
void normalisePeak (std::vector<float>& signal, float target);

} // namespace quelm::host
