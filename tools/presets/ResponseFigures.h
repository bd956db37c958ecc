// Figures of a preset's tone as a player hears it against the dry instrument: how much
// presence it adds to a riff, and its small-signal frequency response.
#pragma once

#include <vector>

namespace quelm::presets
{

/** Power of the third octave around `centreHz` against all power above 20 Hz, dB. */
double thirdOctaveShareDb (const std::vector<double>& magnitudes, double binHz, double centreHz);

/** A band's level against the mean of the 400 Hz and 800 Hz bands (their dB values), dB:
    the presence of a signal, independent of its level. */
double presenceDb (const std::vector<double>& magnitudes, double binHz, double centreHz);

/** A sine that steps through frequencies 1/12 octave apart, phase-continuous, each held
    long enough for compressors and the ambience to settle before it is measured. */
struct SteppedSine
{
    std::vector<double> frequencies;   // Hz, rising; 1, 2, 4 and 8 kHz are among them
    std::vector<float> signal;
    int stepSamples = 0;
    int measuredSamples = 0;           // the last ones of each step
};

/** Steps from 500 Hz to 16 kHz at `peakDb` dBFS. */
SteppedSine makeSteppedSine (double peakDb, double sampleRate);

/** Gain of each step's own frequency in the output (dB), fitted over its last samples. */
std::vector<double> steppedSineResponseDb (const SteppedSine& sweep, const std::vector<float>& output, double sampleRate);

/** The first frequency above `fromHz` whose gain lies `dropDb` below the gain at `fromHz`,
    interpolated in log frequency between steps; the highest step when none does. */
double firstDropAbove (const std::vector<double>& frequencies, const std::vector<double>& responseDb, double fromHz,
                       double dropDb);

/** Mean power gain of the steps within the third octave around `centreHz`, dB. */
double thirdOctaveResponseDb (const std::vector<double>& frequencies, const std::vector<double>& responseDb,
                              double centreHz);

} // namespace quelm::presets
