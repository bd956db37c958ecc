#include "tools/host/GuitarRiff.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace quelm::host
{
namespace
{

// Deterministic noise for the pluck excitation.
class NoiseSource
{
public:
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float> (state >> 8) / 8388608.0f - 1.0f;
    }

private:
    std::uint32_t state = 0x51a3c0deu;
};

// One string, plucked once: a delay line one period long, refilled through
// an averaging low-pass so the tone darkens as it decays (Karplus-Strong).
// Muting after the note's length lets it die away quickly, as a fretting
// hand does.
void pluckString (std::vector<float>& out, double sampleRate, double startSeconds,
                  double lengthSeconds, int midiNote, float velocity, NoiseSource& noise)
{
    const double frequency = 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
    const int period = std::max (2, static_cast<int> (std::lround (sampleRate / frequency)));
    std::vector<float> line (static_cast<size_t> (period));

    // Brighter excitation for harder picking: less smoothing of the noise.
    const float smoothing = 0.6f - 0.4f * velocity;
    float previous = 0.0f;
    for (auto& sample : line)
    {
        previous = smoothing * previous + (1.0f - smoothing) * noise.next();
        sample = previous * velocity;
    }

    const auto start = static_cast<size_t> (startSeconds * sampleRate);
    const auto held = static_cast<size_t> (lengthSeconds * sampleRate);
    const auto release = static_cast<size_t> (0.08 * sampleRate);
    const float sustainFeedback = 0.4985f;
    const float mutedFeedback = 0.47f;

    size_t position = 0;
    for (size_t n = 0; n < held + release && start + n < out.size(); ++n)
    {
        const size_t next = (position + 1) % line.size();
        const float feedback = n < held ? sustainFeedback : mutedFeedback;
        const float value = line[position];
        line[position] = feedback * (value + line[next]);
        out[start + n] += value;
        position = next;
    }
}

struct RiffEvent
{
    double beat;                     // start, in eighth notes
    double length;                   // held for, in eighth notes
    std::initializer_list<int> notes; // MIDI notes, low string first
    float velocity;
};

// Tempo 120: an eighth note lasts a quarter of a second.
constexpr double eighthSeconds = 0.25;
constexpr double strumSeconds = 0.012;

const RiffEvent riff[] = {
    // E minor pentatonic run
    { 0, 1, { 40 }, 0.9f },  { 1, 1, { 43 }, 0.7f },  { 2, 1, { 45 }, 0.8f },
    { 3, 1, { 47 }, 0.7f },  { 4, 1, { 50 }, 0.9f },  { 5, 1, { 52 }, 0.7f },
    { 6, 2, { 55 }, 1.0f },
    // power chords E5, G5, A5
    { 8, 2, { 40, 47, 52 }, 1.0f }, { 10, 1, { 43, 50, 55 }, 0.9f },
    { 11, 3, { 45, 52, 57 }, 1.0f },
    // a bend-free lead phrase
    { 14, 1, { 59 }, 0.8f }, { 15, 1, { 62 }, 0.8f }, { 16, 2, { 64 }, 1.0f },
    { 18, 1, { 62 }, 0.7f }, { 19, 1, { 59 }, 0.7f },
    // open E minor, strummed down twice
    { 20, 2, { 40, 47, 52, 55, 59, 64 }, 1.0f },
    { 22, 4, { 40, 47, 52, 55, 59, 64 }, 0.9f },
};

/** A first- or second-order filter section, run in double precision. */
struct Section
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    double process (double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    static Section onePoleLowPass (double hz, double sampleRate)
    {
        const double k = std::tan (M_PI * hz / sampleRate);
        return { k / (1.0 + k), k / (1.0 + k), 0.0, (k - 1.0) / (1.0 + k), 0.0 };
    }

    static Section onePoleHighPass (double hz, double sampleRate)
    {
        const double k = std::tan (M_PI * hz / sampleRate);
        return { 1.0 / (1.0 + k), -1.0 / (1.0 + k), 0.0, (k - 1.0) / (1.0 + k), 0.0 };
    }

    static Section resonantLowPass (double hz, double q, double sampleRate)
    {
        const double w = 2.0 * M_PI * hz / sampleRate, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        return { 0.5 * (1.0 - c) / a0, (1.0 - c) / a0, 0.5 * (1.0 - c) / a0, -2.0 * c / a0, (1.0 - alpha) / a0 };
    }
};

/** What lies between the vibrating strings and the interface. The string model's noise
    pluck is as bright as white noise; a pick's pluck gives harmonics falling about 6 dB an
    octave, the pickup hears the low strings' fundamentals weakly, its coil resonates with
    the cable's capacitance a little above 4 kHz and its eddy currents take off the highs
    above that. Together they fall about 10 dB from 500 Hz to 3 kHz and about 20 dB to
    5 kHz, as a real guitar's DI does (third-octave bands re the total power: about -9 dB
    at 400 Hz, -11 dB at 800 Hz, -17 dB at 1.6 kHz, -19 dB at 3.15 kHz, -28 dB at 5 kHz). */
void throughPickup (std::vector<float>& signal, double sampleRate)
{
    Section sections[] = { Section::onePoleLowPass (150.0, sampleRate), Section::onePoleHighPass (200.0, sampleRate),
                           Section::resonantLowPass (std::min (4200.0, 0.4 * sampleRate), 3.0, sampleRate),
                           Section::onePoleLowPass (std::min (3000.0, 0.4 * sampleRate), sampleRate) };
    for (auto& sample : signal)
    {
        double value = sample;
        for (auto& section : sections)
            value = section.process (value);
        sample = (float) value;
    }
}

/** The events played from silence, heard through the pickup, peaking at -10 dBFS. */
template <size_t count>
std::vector<float> play (const RiffEvent (&events)[count], double lastBeat, double sampleRate)
{
    std::vector<float> out (static_cast<size_t> ((lastBeat * eighthSeconds + 0.5) * sampleRate), 0.0f);
    NoiseSource noise;

    for (const auto& event : events)
    {
        double start = event.beat * eighthSeconds;
        for (int note : event.notes)
        {
            pluckString (out, sampleRate, start, event.length * eighthSeconds, note, event.velocity, noise);
            start += strumSeconds;
        }
    }

    throughPickup (out, sampleRate);
    normalisePeak (out, 0.316f); // -10 dBFS
    return out;
}

} // namespace

std::vector<float> synthesizeGuitarRiff (double sampleRate)
{
    return play (riff, 26.0, sampleRate);
}

std::vector<float> synthesizeStrummedChord (double sampleRate)
{
    const RiffEvent chord[] = { { 0, 2, { 40, 47, 52, 55, 59, 64 }, 1.0f } };
    return play (chord, 2.0, sampleRate);
}

void normalisePeak (std::vector<float>& signal, float target)
{
    float peak = 0.0f;
    for (float sample : signal)
        peak = std::max (peak, std::abs (sample));

    if (peak > 0.0f)
        for (auto& sample : signal)
            sample *= target / peak;
}

} // namespace quelm::host
