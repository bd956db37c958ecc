/*
 * Turns rendered preset output into spectral figures. analyseSine takes a fixed-length window that
 * ends at a given sample and sums windowed power in a band around the fundamental and around each
 * harmonic, and the SineSpectrum methods turn those sums into dB figures or a THD+N ratio.
 * signalSpectrum and outputSpectrum give a whole-signal magnitude spectrum together with its bin
 * width, which shareDb and regionDb then sum over a frequency range. ratioDb floors both powers,
 * so silence gives a large finite negative figure instead of infinity or NaN.
 */
#include "PresetFigures.h"

#include "tools/voicing/SignalAnalysis.h"

#include <algorithm>
#include <cmath>

namespace quelm::presets
{
namespace
{

double ratioDb (double power, double reference)
{
    // The 1e-30 floor keeps log10 finite: zero power against a reference of 1 gives
    // 10·log10(1e-30) = -300 dB.
    return 10.0 * std::log10 (std::max (power, 1e-30) / std::max (reference, 1e-30));
}

} // namespace

// Off-harmonic power is what remains of the total after the fundamental and harmonic bands are
// taken out; a remainder at or below zero is floored by ratioDb.
double SineSpectrum::offHarmonicsDb() const { return ratioDb (total - fundamental - harmonics, fundamental); }
double SineSpectrum::belowDb() const { return ratioDb (below, fundamental); }
// An amplitude ratio, the square root of the power ratio: a total of 1.01 against a fundamental of
// 1.0 gives sqrt(0.01) = 0.1. max(0, …) keeps the square root away from negative input.
double SineSpectrum::thdPlusNoise() const { return std::sqrt (std::max (0.0, total - fundamental) / std::max (fundamental, 1e-30)); }
// Measured against a fixed power of 1, so only differences between levels carry meaning.
double SineSpectrum::levelDb() const { return ratioDb (fundamental, 1.0); }

SineSpectrum analyseSine (const std::vector<float>& channel, size_t end, double hz, double sampleRate, double belowHz,
                          double partialHalfWidthHz)
{
    SineSpectrum s;
    // If end lies past the channel or fewer than sineAnalysisSamples samples come before it, every
    // power stays at zero.
    if (end > channel.size() || end < (size_t) sineAnalysisSamples)
        return s;

    const auto magnitudes = voicing::windowedSpectrum (channel.data() + (end - sineAnalysisSamples), sineAnalysisSamples);
    // At 48 kHz a bin is 48000 / 32768 ≈ 1.46 Hz wide.
    const double binHz = sampleRate / sineAnalysisSamples;
    const double nyquist = 0.5 * sampleRate;

    auto around = [&] (double f) { return voicing::powerBetween (magnitudes, binHz, f - partialHalfWidthHz, f + partialHalfWidthHz); };

    s.fundamental = around (hz);
    // A harmonic counts only while its whole band stays below Nyquist. At 1000 Hz and 48 kHz with
    // a ±15 Hz band, k runs from 2 to 23, because 24000 is not below 23985.
    for (int k = 2; k * hz < nyquist - partialHalfWidthHz; ++k)
        s.harmonics += around (k * hz);
    // The total starts at 20 Hz, so DC and subsonic content do not count towards it.
    s.total = voicing::powerBetween (magnitudes, binHz, 20.0, nyquist);
    if (belowHz > 0.0)
        s.below = voicing::powerBetween (magnitudes, binHz, 20.0, belowHz);
    return s;
}

std::vector<double> signalSpectrum (const std::vector<float>& signal, double& binHz, double sampleRate)
{
    int size = 1;
    // Finds the smallest power of two at or above the length: 100000 samples give 131072. An empty
    // signal keeps a size of 1.
    while ((size_t) size < signal.size())
        size *= 2;

    // The bin width comes from the padded size, not from the signal length.
    binHz = sampleRate / size;
    return voicing::magnitudeSpectrum (signal, size);
}

std::vector<double> outputSpectrum (const PresetOutput& output, double& binHz, double sampleRate)
{
    std::vector<float> mono (output.left.size());
    // A mono mix of the two channels; right must hold at least as many samples as left.
    for (size_t n = 0; n < mono.size(); ++n)
        mono[n] = 0.5f * (output.left[n] + output.right[n]);

    return signalSpectrum (mono, binHz, sampleRate);
}

double shareDb (const std::vector<double>& magnitudes, double binHz, double lo, double hi)
{
    // The reference power runs from 20 Hz to the frequency of the last magnitude bin.
    return ratioDb (voicing::powerBetween (magnitudes, binHz, lo, hi),
                    voicing::powerBetween (magnitudes, binHz, 20.0, binHz * (double) magnitudes.size()));
}

double regionDb (const std::vector<double>& magnitudes, double binHz, double lo, double hi)
{
    return ratioDb (voicing::powerBetween (magnitudes, binHz, lo, hi), 1.0);
}

// Takes the values by value, so sorting leaves the caller's vector untouched.
double medianOf (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // With an even count it averages the two middle values: {1, 3, 5, 7} gives (3 + 5) / 2 = 4.
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

} // namespace quelm::presets
