#include "ReferenceSignals.h"

#include "tools/host/GuitarRiff.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace quelm::presets
{
namespace
{

struct BassNote
{
    double beat;     // start, in eighth notes at 120 bpm
    double length;   // held for, in eighth notes
    int midiNote;
    float velocity;
};

constexpr double eighthSeconds = 0.25;

// E minor, two bars of driving eighths, an octave figure, then a held low note.
const BassNote bassLine[] = {
    { 0, 1, 28, 1.0f },  { 1, 1, 28, 0.7f },  { 2, 1, 31, 0.8f },  { 3, 1, 33, 0.8f },
    { 4, 1, 35, 0.9f },  { 5, 1, 33, 0.7f },  { 6, 2, 31, 0.9f },
    { 8, 1, 28, 1.0f },  { 9, 1, 40, 0.8f },  { 10, 1, 28, 0.9f }, { 11, 1, 40, 0.8f },
    { 12, 1, 31, 0.9f }, { 13, 1, 43, 0.8f }, { 14, 1, 33, 0.9f }, { 15, 1, 45, 0.8f },
    { 16, 2, 35, 1.0f }, { 18, 1, 38, 0.8f }, { 19, 1, 36, 0.7f },
    { 20, 6, 28, 1.0f },
};

/** One fingered note: harmonics of a plucked string, each decaying at its own rate,
    a short attack against clicks and a quick mute at the end of the note. The
    harmonics reach up to 5 kHz, as a roundwound string's do, and fall off above the
    pickup's corner, so a bass amplifier's treble has something to work on. */
void fingerNote (std::vector<float>& out, double sampleRate, const BassNote& note)
{
    const double frequency = 440.0 * std::pow (2.0, (note.midiNote - 69) / 12.0);
    const double start = note.beat * eighthSeconds;
    const double held = note.length * eighthSeconds * 0.92;
    const double release = 0.04;
    const double attack = 0.004;
    const double pickupCornerHz = 3000.0;

    // A finger plucks near the bridge pickup: strong low harmonics, fewer highs. Each
    // harmonic turns as a decaying phasor, one complex multiplication per sample.
    struct Harmonic
    {
        std::complex<double> state, step;
    };
    std::vector<Harmonic> harmonics;
    for (int h = 1; h * frequency < std::min (5000.0, 0.45 * sampleRate); ++h)
    {
        const double ratio = h * frequency / pickupCornerHz;
        const double amplitude = std::sin (h * 0.9) / std::pow (h, 1.1)   // the pluck position's comb
                                 / std::sqrt (1.0 + ratio * ratio * ratio * ratio);
        const double decay = 0.9 + 0.55 * h;   // per second
        harmonics.push_back ({ std::complex<double> (0.0, -amplitude),
                               std::exp (std::complex<double> (-decay, 2.0 * M_PI * h * frequency) / sampleRate) });
    }

    const auto first = (size_t) (start * sampleRate);
    const auto count = (size_t) ((held + release) * sampleRate);
    for (size_t n = 0; n < count && first + n < out.size(); ++n)
    {
        const double t = (double) n / sampleRate;
        double value = 0.0;
        for (auto& harmonic : harmonics)
        {
            value -= harmonic.state.imag();   // amplitude · e^(-decay·t) · sin (2π f t)
            harmonic.state *= harmonic.step;
        }

        double envelope = std::min (1.0, t / attack);
        if (t > held)
            envelope *= std::exp (-(t - held) / (release / 5.0));
        out[first + n] += (float) (value * envelope * note.velocity);
    }
}

/** Gain `n` samples into a raised-cosine fade of `length` samples from silence. */
float fadeGain (size_t n, size_t length)
{
    return (float) (0.5 - 0.5 * std::cos (M_PI * (double) n / (double) length));
}

/** The interface's input coupling: the notes' attacks leave no offset behind. */
void throughInputCoupling (std::vector<float>& out, double sampleRate)
{
    const double k = std::tan (M_PI * 5.0 / sampleRate);
    double previousIn = 0.0, previousOut = 0.0;
    for (auto& sample : out)
    {
        previousOut = (sample - previousIn + (1.0 - k) * previousOut) / (1.0 + k);
        previousIn = sample;
        sample = (float) previousOut;
    }
}

} // namespace

Instrument instrumentOfCategory (int category) noexcept
{
    return category >= 7 ? Instrument::bass : Instrument::guitar;
}

const char* instrumentName (Instrument instrument) noexcept
{
    return instrument == Instrument::bass ? "bass line" : "guitar riff";
}

std::vector<float> synthesizeBassLine (double sampleRate)
{
    const double lastBeat = 26.0;
    std::vector<float> out ((size_t) ((lastBeat * eighthSeconds + 0.5) * sampleRate), 0.0f);
    for (const auto& note : bassLine)
        fingerNote (out, sampleRate, note);

    throughInputCoupling (out, sampleRate);
    host::normalisePeak (out, 0.316f);   // -10 dBFS
    return out;
}

std::vector<float> noteFromSilence (Instrument instrument, double sampleRate, double peakDb)
{
    constexpr double heldSeconds = 0.5, fadeSeconds = 0.02;
    std::vector<float> note;
    if (instrument == Instrument::bass)
    {
        note.assign ((size_t) (heldSeconds * sampleRate), 0.0f);
        fingerNote (note, sampleRate, { 0, 4, 28, 1.0f });
        throughInputCoupling (note, sampleRate);
    }
    else
        note = host::synthesizeStrummedChord (sampleRate);

    note.resize ((size_t) (heldSeconds * sampleRate));
    const auto fade = (size_t) (fadeSeconds * sampleRate);
    for (size_t n = 0; n < fade; ++n)
        note[note.size() - 1 - n] *= fadeGain (n, fade);
    host::normalisePeak (note, (float) std::pow (10.0, peakDb / 20.0));
    return note;
}

std::vector<float> referenceExcerpt (Instrument instrument, double sampleRate, double fromSeconds, double toSeconds,
                                     double peakDb)
{
    const auto whole = referenceSignal (instrument, sampleRate);
    const auto from = std::min ((size_t) (fromSeconds * sampleRate), whole.size());
    const auto to = std::min (std::max ((size_t) (toSeconds * sampleRate), from), whole.size());
    std::vector<float> part (whole.begin() + (long) from, whole.begin() + (long) to);
    const auto fade = std::min ((size_t) (0.02 * sampleRate), part.size());
    for (size_t n = 0; n < fade; ++n)
        part[n] *= fadeGain (n, fade);
    host::normalisePeak (part, (float) std::pow (10.0, peakDb / 20.0));
    return part;
}

std::vector<float> referenceSignal (Instrument instrument, double sampleRate)
{
    return instrument == Instrument::bass ? synthesizeBassLine (sampleRate) : host::synthesizeGuitarRiff (sampleRate);
}

std::vector<float> referenceSignalAtPeak (Instrument instrument, double sampleRate, double peakDb)
{
    auto signal = referenceSignal (instrument, sampleRate);
    host::normalisePeak (signal, (float) std::pow (10.0, peakDb / 20.0));
    return signal;
}

std::vector<float> testSine (double hz, double peakDb, double seconds, double sampleRate)
{
    const double amplitude = std::pow (10.0, peakDb / 20.0);
    const double fade = 0.02 * sampleRate;
    std::vector<float> out ((size_t) (seconds * sampleRate));
    for (size_t n = 0; n < out.size(); ++n)
        out[n] = (float) (amplitude * std::min (1.0, (double) n / fade) * std::sin (2.0 * M_PI * hz * (double) n / sampleRate));
    return out;
}

} // namespace quelm::presets
