/*
 * Builds an ambience reverb at fixed starting settings, applies a record's character to it, and
 * runs silence so its ramps settle. It then feeds a unit impulse into both channels and measures
 * the left output. The tail from 100 ms to 1.5 s becomes a magnitude spectrum, whose power gives
 * the centroid and the band shares in dB. The tail's time-domain energy gives its level against
 * the impulse. Non-finite samples are counted over the whole impulse run.
 */
#include "AmbienceVoicing.h"

#include "RecordReaders.h"
#include "SignalAnalysis.h"

#include "engine/ambience/AmbienceReverb.h"
#include "dsp/ScopedFlushDenormals.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace quelm::voicing
{

namespace
{
    constexpr float sampleRate = 44100.0f;
    constexpr int blockSize = 256;
    constexpr int fftSize = 131072;

    // Processes both buffers in place in blocks of at most 256 frames; right must be at least as
    // long as left. With 66150 samples, 258 full blocks run and then one block of 102.
    void run (AmbienceReverb& reverb, std::vector<float>& left, std::vector<float>& right)
    {
        for (size_t start = 0; start < left.size(); start += blockSize)
        {
            const int n = (int) std::min<size_t> (blockSize, left.size() - start);
            float* channels[2] = { left.data() + start, right.data() + start };
            reverb.process (channels, n, 2);
        }
    }
}

AmbienceReport measureAmbience (const std::string& name, const unsigned char* data, std::size_t size)
{
    const ScopedFlushDenormals flush;
    AmbienceReport report;
    report.name = name;

    // The processor's starting values: pre-delay, decay, damping, spread, modulation rate.
    auto reverb = std::make_unique<AmbienceReverb> (0.01f, 1.3f, 0.8f, 0.7f, 0.2f);
    reverb->roomSize = 1;
    reverb->prepare (sampleRate);
    reverb->setDecaySecondsTarget (1.3f);
    applyAmbienceCharacter (data, size, *reverb);

    // Let the settings ramp in and the pre-delay crossfade end.
    std::vector<float> left (16384, 0.0f), right (16384, 0.0f);
    // The warm-up is 16384 samples, about 0.37 s at 44.1 kHz; the buffers are reused afterwards,
    // so the reverb's state carries into the impulse run.
    run (*reverb, left, right);

    // 1.5 s is 66150 samples, with the impulse in sample 0 of both channels.
    const int length = (int) (1.5 * sampleRate);
    left.assign ((size_t) length, 0.0f);
    right.assign ((size_t) length, 0.0f);
    left[0] = right[0] = 1.0f;
    run (*reverb, left, right);

    for (float v : left)
        if (! std::isfinite (v))
            ++report.nonFinite;

    // The first 4410 samples (100 ms) are skipped, leaving 61740 tail samples; the spectrum size
    // of 131072 gives bins about 0.336 Hz wide.
    const auto start = (size_t) (0.1 * sampleRate);
    std::vector<float> tail (left.begin() + (long) start, left.end());
    const auto magnitudes = magnitudeSpectrum (tail, fftSize);
    const double binHz = sampleRate / (double) fftSize;

    double total = 0.0, low = 0.0, mid = 0.0, high = 0.0, weighted = 0.0;
    // Bin 0 is skipped and only 20 Hz to 20 kHz counts; power from 2 to 4 kHz enters the total but
    // no band, so the three shares need not add up to 0 dB.
    for (size_t i = 1; i < magnitudes.size(); ++i)
    {
        const double f = i * binHz;
        if (f < 20.0 || f > 20000.0)
            continue;
        const double p = magnitudes[i] * magnitudes[i];
        total += p;
        weighted += p * f;
        if (f < 250.0)
            low += p;
        else if (f < 2000.0)
            mid += p;
        else if (f >= 4000.0)
            high += p;
    }

    report.centroidHz = total > 0.0 ? weighted / total : 0.0;
    // The 1e-30 floors keep log10 finite when a band or the whole tail is silent.
    report.lowShareDb = 10.0 * std::log10 (std::max (low, 1e-30) / std::max (total, 1e-30));
    report.midShareDb = 10.0 * std::log10 (std::max (mid, 1e-30) / std::max (total, 1e-30));
    report.highShareDb = 10.0 * std::log10 (std::max (high, 1e-30) / std::max (total, 1e-30));

    // Parseval: the tail's energy in the time domain against the unit impulse.
    double energy = 0.0;
    for (float v : tail)
        energy += (double) v * v;
    // A unit impulse has energy 1, so this value is already in dB relative to it.
    report.tailLevelDb = 10.0 * std::log10 (std::max (energy, 1e-30));

    return report;
}

} // namespace quelm::voicing
