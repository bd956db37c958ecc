// Figures of a preset's output as a player hears it: how much of a riff lies in
// the fizz region, what a steady sine leaves off its own harmonics (aliasing),
// THD+N, and the level of a frequency region.
#pragma once

#include "PresetLevels.h"

#include <vector>

namespace quelm::presets
{

/** Samples of a steady sine's output that are analysed: the last ones before the sine
    ends (0.68 s at 48 kHz), when compressors and ambience have settled. */
constexpr int sineAnalysisSamples = 32768;

/** Powers in the spectrum of a sine's output (Blackman-Harris window). Each partial
    counts within a half-width of its frequency, so a tremolo's sidebands or a vibrato's
    swing stay with the partial they belong to. */
struct SineSpectrum
{
    double fundamental = 0.0;   // the sine's own frequency
    double harmonics = 0.0;     // its multiples below Nyquist
    double total = 0.0;         // everything above 20 Hz
    double below = 0.0;         // everything from 20 Hz up to the `below` limit given

    double offHarmonicsDb() const;   // neither the note nor its harmonics, against the note
    double belowDb() const;          // the region below the limit, against the note
    double thdPlusNoise() const;     // everything but the note, against it (ratio of RMS values)
    double levelDb() const;          // the note's own level, dB (relative)
};

/** Analyses the last sineAnalysisSamples samples up to `end` of one output channel.
    THD+N takes ±15 Hz around each partial; aliasing figures take ±50 Hz, wide enough for
    the pitch swing of the vibrato, chorus and rotary presets, which is no aliasing. */
SineSpectrum analyseSine (const std::vector<float>& channel, size_t end, double hz, double sampleRate,
                          double belowHz = 0.0, double partialHalfWidthHz = 15.0);

/** Power spectrum of a whole signal, as magnitudes (zero-padded to a power of two). */
std::vector<double> signalSpectrum (const std::vector<float>& signal, double& binHz, double sampleRate);

/** Power spectrum of both channels' mean over the whole output, as magnitudes. */
std::vector<double> outputSpectrum (const PresetOutput& output, double& binHz, double sampleRate);

/** The share of the spectrum's power between lo and hi Hz against all of it above 20 Hz, dB. */
double shareDb (const std::vector<double>& magnitudes, double binHz, double lo, double hi);

/** Level of the region between lo and hi Hz, dB (relative; differences are meaningful). */
double regionDb (const std::vector<double>& magnitudes, double binHz, double lo, double hi);

/** Median of the values (0 when empty). */
double medianOf (std::vector<double> values);

} // namespace quelm::presets
