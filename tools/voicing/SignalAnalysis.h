// Small measurement helpers: sine fits, levels, spectra.
#pragma once

#include <complex>
#include <vector>

namespace quelm::voicing
{

struct SineFit
{
    double amplitude = 0.0;     // of the fitted sine at the known frequency
    double residualRms = 0.0;   // everything else: harmonics, aliases, noise (DC removed)
    double thdPlusNoise() const { return amplitude > 0.0 ? residualRms / (amplitude / 1.4142135623730951) : 1e9; }
};

/** Least-squares fit of a·cos + b·sin + c at frequency hz over the samples. */
SineFit fitSine (const float* samples, int count, double hz, double sampleRate);

double rms (const float* samples, int count);

inline double toDb (double gain) { return 20.0 * std::log10 (gain > 1e-30 ? gain : 1e-30); }

/** In-place radix-2 FFT; the size must be a power of two. */
void fft (std::vector<std::complex<double>>& data);

/** |X(f)| of a real signal, zero-padded to fftSize, for bins 0 .. fftSize / 2. */
std::vector<double> magnitudeSpectrum (const std::vector<float>& signal, int fftSize);

/** Mean of the dB values of spectrum bins between lo and hi Hz. */
double meanDbBetween (const std::vector<double>& magnitudes, double binHz, double lo, double hi);

/** The dB value at f, from the nearest bin. */
double dbAt (const std::vector<double>& magnitudes, double binHz, double f);

/** Power of the magnitudes' bins between lo and hi Hz (sum of squares). */
double powerBetween (const std::vector<double>& magnitudes, double binHz, double lo, double hi);

/** Mean power of the third octave around f, in dB. */
double thirdOctaveDb (const std::vector<double>& magnitudes, double binHz, double f);

/** |X(f)| of `count` samples from `first` under a four-term Blackman-Harris window
    (side lobes below -92 dB), for bins 0 .. count / 2; count must be a power of two. */
std::vector<double> windowedSpectrum (const float* first, int count);

} // namespace quelm::voicing
