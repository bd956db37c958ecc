/*
 * Reduces a preset's output to tone figures, either from a spectrum's magnitudes or from a stepped
 * sine. makeSteppedSine builds the sweep, which the caller plays through a preset.
 * steppedSineResponseDb fits each step's tail to a sine to get one gain per frequency.
 * firstDropAbove and thirdOctaveResponseDb then reduce those gains to single numbers.
 */
#include "ResponseFigures.h"

#include "PresetFigures.h"

#include "tools/voicing/SignalAnalysis.h"

#include <algorithm>
#include <cmath>

namespace quelm::presets
{
namespace
{

constexpr double sixthOctave = 1.122462048309373;   // 2^(1/6): a third octave's half width
constexpr int stepsPerOctave = 12;

} // namespace

double thirdOctaveShareDb (const std::vector<double>& magnitudes, double binHz, double centreHz)
{
    return shareDb (magnitudes, binHz, centreHz / sixthOctave, centreHz * sixthOctave);
}

double presenceDb (const std::vector<double>& magnitudes, double binHz, double centreHz)
{
    // Both terms are shares of the total power, so the difference gives the band relative to the
    // mids whatever the signal's level.
    const double mids = 0.5 * (thirdOctaveShareDb (magnitudes, binHz, 400.0) + thirdOctaveShareDb (magnitudes, binHz, 800.0));
    return thirdOctaveShareDb (magnitudes, binHz, centreHz) - mids;
}

SteppedSine makeSteppedSine (double peakDb, double sampleRate)
{
    SteppedSine sweep;
    sweep.stepSamples = (int) (0.2 * sampleRate);
    sweep.measuredSamples = (int) (0.1 * sampleRate);
    // k from −12 to 48 gives 61 steps from 500 Hz to 16 kHz. At 32 kHz the 0.45 · rate cap of 14.4
    // kHz drops the top steps.
    for (int k = -stepsPerOctave; k <= 4 * stepsPerOctave; ++k)
    {
        const double hz = 1000.0 * std::pow (2.0, (double) k / stepsPerOctave);
        if (hz < 0.45 * sampleRate)
            sweep.frequencies.push_back (hz);
    }

    const double amplitude = std::pow (10.0, peakDb / 20.0);
    const double fade = 0.02 * sampleRate;
    double phase = 0.0;
    sweep.signal.reserve (sweep.frequencies.size() * (size_t) sweep.stepSamples);
    for (double hz : sweep.frequencies)
        for (int n = 0; n < sweep.stepSamples; ++n)
        {
            // The fade counts from the start of the whole signal, so only the first step's first
            // 20 ms is faded. Later steps change frequency without a fade but keep the phase.
            const double fadeIn = std::min (1.0, (double) sweep.signal.size() / fade);
            sweep.signal.push_back ((float) (amplitude * fadeIn * std::sin (phase)));
            // Wrapping the phase into [0, 2π) keeps the sine's argument small however long the
            // sweep runs.
            phase = std::fmod (phase + 2.0 * M_PI * hz / sampleRate, 2.0 * M_PI);
        }
    return sweep;
}

std::vector<double> steppedSineResponseDb (const SteppedSine& sweep, const std::vector<float>& output, double sampleRate)
{
    // The reference is the sweep's own measured peak, so the gains are relative to the amplitude
    // actually played.
    const double amplitude = [&]
    {
        float peak = 0.0f;
        for (float x : sweep.signal)
            peak = std::max (peak, std::abs (x));
        return (double) peak;
    }();

    std::vector<double> gains;
    for (size_t step = 0; step < sweep.frequencies.size(); ++step)
    {
        const size_t end = (step + 1) * (size_t) sweep.stepSamples;
        // A short output ends the list at the first step that does not fit, so gains can be
        // shorter than frequencies.
        if (end > output.size())
            break;
        const auto fit = voicing::fitSine (output.data() + end - (size_t) sweep.measuredSamples, sweep.measuredSamples,
                                           sweep.frequencies[step], sampleRate);
        gains.push_back (voicing::toDb (fit.amplitude / amplitude));
    }
    return gains;
}

double firstDropAbove (const std::vector<double>& frequencies, const std::vector<double>& responseDb, double fromHz,
                       double dropDb)
{
    const size_t count = std::min (frequencies.size(), responseDb.size());
    size_t start = 0;
    // The 0.999 tolerance lets a step computed just under fromHz still count as that frequency.
    while (start < count && frequencies[start] < fromHz * 0.999)
        ++start;
    // When no step reaches fromHz the result is 0.
    if (start >= count)
        return 0.0;

    const double limit = responseDb[start] - dropDb;
    for (size_t i = start + 1; i < count; ++i)
        if (responseDb[i] <= limit)
        {
            // Where the straight line between the two steps (in dB over log frequency) meets the limit.
            const double t = (responseDb[i - 1] - limit) / std::max (1e-9, responseDb[i - 1] - responseDb[i]);
            return frequencies[i - 1] * std::pow (frequencies[i] / frequencies[i - 1], t);
        }
    return frequencies[count - 1];
}

double thirdOctaveResponseDb (const std::vector<double>& frequencies, const std::vector<double>& responseDb,
                              double centreHz)
{
    double power = 0.0;
    int steps = 0;
    for (size_t i = 0; i < std::min (frequencies.size(), responseDb.size()); ++i)
        if (frequencies[i] > centreHz / sixthOctave * 1.001 && frequencies[i] < centreHz * sixthOctave / 1.001)
        {
            power += std::pow (10.0, responseDb[i] / 10.0);
            ++steps;
        }
    // −999 marks a band with no step in it.
    return steps > 0 ? 10.0 * std::log10 (power / steps) : -999.0;
}

} // namespace quelm::presets
