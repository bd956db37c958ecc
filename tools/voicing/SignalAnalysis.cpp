/*
 * Measurement helpers over float buffers: a least-squares sine fit at a known frequency, RMS, an
 * in-place radix-2 FFT, and spectra built on it. It also reads bands from a magnitude spectrum:
 * mean dB, nearest-bin dB, summed power and third-octave power. The spectrum builders return bins
 * 0 .. N/2 of an N-point FFT, and the band readers map bin i to frequency i·binHz, so binHz must
 * be sampleRate / N for that same N. Levels in dB go through toDb, which floors gains at 1e-30, so
 * silence reads -600 dB.
 */
#include "SignalAnalysis.h"

#include <algorithm>
#include <cmath>

namespace quelm::voicing
{

SineFit fitSine (const float* samples, int count, double hz, double sampleRate)
{
    // Angular frequency in radians per sample; for example 440 Hz at 48 kHz gives about 0.0576.
    const double w = 2.0 * 3.14159265358979323846 * hz / sampleRate;

    // Normal equations of the three basis signals.
    double m[3][3] = {}, v[3] = {};
    // Accumulates the 3×3 Gram matrix of cos, sin and constant, and their correlations with the
    // samples; solving m·x = v gives the weights with the least squared error.
    for (int n = 0; n < count; ++n)
    {
        const double basis[3] = { std::cos (w * n), std::sin (w * n), 1.0 };
        for (int i = 0; i < 3; ++i)
        {
            v[i] += basis[i] * samples[n];
            for (int j = 0; j < 3; ++j)
                m[i][j] += basis[i] * basis[j];
        }
    }

    // Gaussian elimination; the matrix is well conditioned for windows of many periods.
    for (int i = 0; i < 3; ++i)
        for (int k = i + 1; k < 3; ++k)
        {
            // Forward elimination without pivoting makes m upper triangular, applying each row
            // operation to v as well; the diagonal entries are used as they stand.
            const double f = m[k][i] / m[i][i];
            for (int j = i; j < 3; ++j)
                m[k][j] -= f * m[i][j];
            v[k] -= f * v[i];
        }

    double x[3];
    // Back substitution from the last row up, so x[j] for j > i is already known.
    for (int i = 2; i >= 0; --i)
    {
        double s = v[i];
        for (int j = i + 1; j < 3; ++j)
            s -= m[i][j] * x[j];
        x[i] = s / m[i][i];
    }

    // The residual is what the fitted sine plus constant leaves, so the constant term x[2] keeps
    // any offset out of residualRms.
    double residual = 0.0;
    for (int n = 0; n < count; ++n)
    {
        const double fitted = x[0] * std::cos (w * n) + x[1] * std::sin (w * n) + x[2];
        const double e = samples[n] - fitted;
        residual += e * e;
    }

    SineFit fit;
    // a·cos + b·sin is one sine of peak amplitude √(a² + b²); for example a = 0.3 and b = 0.4 give
    // 0.5.
    fit.amplitude = std::hypot (x[0], x[1]);
    // Divides by count, so count must be positive.
    fit.residualRms = std::sqrt (residual / count);
    return fit;
}

double rms (const float* samples, int count)
{
    double sum = 0.0;
    for (int n = 0; n < count; ++n)
        sum += (double) samples[n] * samples[n];
    // Sums in double; count must be positive, as in fitSine.
    return std::sqrt (sum / count);
}

void fft (std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();

    // Bit-reversal permutation: j is i with its bits reversed, advanced by a carry that runs from
    // the top bit down. Swapping only when i < j swaps each pair once; for n = 8, 1↔4 and 3↔6.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    // Butterfly stages: each builds length-point DFTs from two halves of length / 2. The twiddle
    // advances by e^(-2πi/length), giving the forward transform with no 1/n scaling.
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -2.0 * 3.14159265358979323846 / (double) length;
        const std::complex<double> step (std::cos (angle), std::sin (angle));

        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> twiddle (1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto a = data[start + k];
                const auto b = data[start + k + length / 2] * twiddle;
                data[start + k] = a + b;
                data[start + k + length / 2] = a - b;
                twiddle *= step;
            }
        }
    }
}

std::vector<double> magnitudeSpectrum (const std::vector<float>& signal, int fftSize)
{
    // Samples beyond fftSize are dropped, and a shorter signal is zero-padded; fftSize must be a
    // power of two for fft.
    std::vector<std::complex<double>> data ((size_t) fftSize);
    for (size_t i = 0; i < signal.size() && i < data.size(); ++i)
        data[i] = signal[i];

    fft (data);

    // A real input's spectrum is conjugate-symmetric, so only bins up to Nyquist are kept; 4096
    // points give 2049 bins.
    std::vector<double> magnitudes ((size_t) fftSize / 2 + 1);
    for (size_t i = 0; i < magnitudes.size(); ++i)
        magnitudes[i] = std::abs (data[i]);
    return magnitudes;
}

double meanDbBetween (const std::vector<double>& magnitudes, double binHz, double lo, double hi)
{
    double sum = 0.0;
    int count = 0;
    for (size_t i = 0; i < magnitudes.size(); ++i)
    {
        // Bin i lies at i·binHz; both band edges are inclusive.
        const double f = (double) i * binHz;
        if (f >= lo && f <= hi)
        {
            sum += toDb (magnitudes[i]);
            ++count;
        }
    }
    // -300 dB stands for a band that holds no bin.
    return count > 0 ? sum / count : -300.0;
}

double dbAt (const std::vector<double>& magnitudes, double binHz, double f)
{
    // Rounds to the nearest bin, and clamps frequencies past the last bin to that bin; with binHz
    // 10, f = 1234 reads bin 123.
    const auto bin = (size_t) std::lround (f / binHz);
    return toDb (magnitudes[bin < magnitudes.size() ? bin : magnitudes.size() - 1]);
}

double powerBetween (const std::vector<double>& magnitudes, double binHz, double lo, double hi)
{
    double sum = 0.0;
    for (size_t i = 0; i < magnitudes.size(); ++i)
    {
        const double f = (double) i * binHz;
        if (f >= lo && f <= hi)
            sum += magnitudes[i] * magnitudes[i];
    }
    // An unnormalised sum, so it grows with the number of bins in the band.
    return sum;
}

double thirdOctaveDb (const std::vector<double>& magnitudes, double binHz, double f)
{
    // The half-band ratio 2^(1/6) ≈ 1.1225 makes a third octave: around 1 kHz the band runs from
    // about 891 Hz to 1122 Hz. Its mean squared magnitude is a power, hence 10·log10.
    const double half = std::pow (2.0, 1.0 / 6.0);
    double sum = 0.0;
    int count = 0;
    for (size_t i = 0; i < magnitudes.size(); ++i)
    {
        const double g = (double) i * binHz;
        if (g >= f / half && g <= f * half)
        {
            sum += magnitudes[i] * magnitudes[i];
            ++count;
        }
    }
    return count > 0 ? 10.0 * std::log10 (std::max (sum / count, 1e-300)) : -300.0;
}

std::vector<double> windowedSpectrum (const float* first, int count)
{
    constexpr double twoPi = 2.0 * 3.14159265358979323846;
    std::vector<std::complex<double>> data ((size_t) count);
    for (int n = 0; n < count; ++n)
    {
        const double x = twoPi * n / count;
        // Periodic form of the window (divides by count, not count − 1), with the four
        // Blackman-Harris coefficients.
        const double w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2.0 * x) - 0.01168 * std::cos (3.0 * x);
        data[(size_t) n] = w * first[n];
    }

    fft (data);

    // Magnitudes are not normalised: a sine of amplitude A centred on a bin reads about
    // A·0.35875·count / 2 there.
    std::vector<double> magnitudes ((size_t) count / 2 + 1);
    for (size_t i = 0; i < magnitudes.size(); ++i)
        magnitudes[i] = std::abs (data[i]);
    return magnitudes;
}

} // namespace quelm::voicing
