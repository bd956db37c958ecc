/*
 * Measures an amplifier model record by running sine tones through an equaliser and the amp
 * engine, both built by Rig from the record for each run. Tone passes at 110 Hz and 440 Hz give
 * THD+N and RMS over the tone's last window, the band pre-gains, and counts of non-finite and
 * subnormal values over tone and tail. An optional run counts subnormals in the caller's
 * floating-point mode. An optional sweep over responseFrequencies gives the small-signal gain at
 * each frequency. AmpTone maps normalised host values to tone settings in dB, and responseDistance
 * compares two responses.
 */
#include "AmpVoicing.h"

#include "RecordReaders.h"
#include "SignalAnalysis.h"

#include "dsp/ScopedFlushDenormals.h"
#include "engine/amp/AmpEngine.h"
#include "engine/eq/EQProcessor.h"
#include "engine/processor/MainParameterSpecs.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quelm::voicing
{

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 256;
    constexpr double pi = 3.14159265358979323846;

    // Each Rig starts from init and prepare, so separate measurements share no filter state;
    // loaded records whether the record's table set could be loaded.
    struct Rig
    {
        EQProcessor eq;
        std::unique_ptr<AmpEngine> engine = std::make_unique<AmpEngine>();
        AmpTone tone;
        bool loaded = false;

        Rig (const unsigned char* record, const AmpTone& t) : tone (t)
        {
            eq.init();
            engine->init();
            engine->prepare();
            loaded = applyAmpModelRecord (record, eq, *engine);
        }

        /** Mono signal into both channels; the left full-band output and value checks. */
        void run (const std::vector<float>& input, std::vector<float>& left, long& nonFinite, long& denormals)
        {
            left.assign (input.size(), 0.0f);
            // One block of scratch per channel, refilled with the same mono input every block; the
            // equaliser and then the engine process it.
            float l[blockSize], r[blockSize];
            float* channels[2] = { l, r };

            for (size_t start = 0; start < input.size(); start += blockSize)
            {
                const int n = (int) std::min<size_t> (blockSize, input.size() - start);
                std::copy (input.begin() + (long) start, input.begin() + (long) start + n, l);
                std::copy (input.begin() + (long) start, input.begin() + (long) start + n, r);

                eq.process (channels, 2, n);
                // The tone settings are written to the engine before every block.
                engine->lowDb = tone.lowDb;
                engine->midDb = tone.midDb;
                engine->highDb = tone.highDb;
                engine->presenceDb = tone.presenceDb;
                const Float4* frames = engine->process (channels, 2, n);

                // The engine returns 8 Float4 entries per sample, 32 values in all, and every one
                // of them is checked, not only the ones summed below.
                for (int i = 0; i < n; ++i)
                {
                    const Float4* e = frames + 8 * i;
                    for (int k = 0; k < 8; ++k)
                        for (int lane = 0; lane < 4; ++lane)
                        {
                            const float v = e[k].lane (lane);
                            if (! std::isfinite (v))
                                ++nonFinite;
                            else if (std::fpclassify (v) == FP_SUBNORMAL)
                                ++denormals;
                        }

                    // Only the even entries are summed: 4 entries of 4 lanes, 16 band values, make
                    // the left output. The parentheses fix the order of the additions.
                    float sum = 0.0f;
                    for (int k = 0; k < 8; k += 2)
                        sum += ((e[k].lane (0) + e[k].lane (1)) + e[k].lane (2)) + e[k].lane (3);
                    left[start + (size_t) i] = sum;
                    if (! std::isfinite (sum))
                        ++nonFinite;
                    else if (std::fpclassify (sum) == FP_SUBNORMAL)
                        ++denormals;
                }
            }
        }
    };

    // Returns count samples of a sine starting at phase zero, followed by silenceAfter zeros.
    std::vector<float> sine (double hz, double amplitude, int count, int silenceAfter = 0)
    {
        std::vector<float> s ((size_t) (count + silenceAfter), 0.0f);
        for (int n = 0; n < count; ++n)
            s[(size_t) n] = (float) (amplitude * std::sin (2.0 * pi * hz * n / sampleRate));
        return s;
    }

    // A peak of -18 dBFS, about 0.126.
    const double testAmplitude = std::pow (10.0, -18.0 / 20.0);

    // Truncates; for example, 0.06 s gives 2646 samples.
    int samplesOf (double seconds) { return (int) (seconds * sampleRate); }
}

AmpMeasureOptions AmpMeasureOptions::quick()
{
    AmpMeasureOptions o;
    o.toneSeconds = 0.6;
    o.analysisSeconds = 0.25;
    o.tailSeconds = 0.2;
    o.responseSettleSeconds = 0.06;
    o.responseWindowSeconds = 0.05;
    o.denormalsWithoutFlush = false;
    return o;
}

AmpTone AmpTone::fromHostValues (float p5, float p6, float p7, float p8)
{
    // As the processor maps them: LOW and MID sit 3 dB below their rows, presence 2 dB above.
    const auto row = [] (int index, float normalised)
    {
        return ParameterSpec::denormalise (mainParameterSpecs[index], normalised);
    };
    AmpTone t;
    t.presenceDb = row (ampPresenceParameter, p8) + 2.0f;
    t.lowDb = row (ampLowParameter, p5) - 3.0f;
    t.midDb = row (ampMidParameter, p6) - 3.0f;
    t.highDb = row (ampHighParameter, p7);
    return t;
}

const std::vector<double>& responseFrequencies()
{
    // Built once on first use and returned by reference.
    static const std::vector<double> f { 50, 80, 125, 200, 315, 500, 800, 1250, 2000, 3150, 5000, 8000 };
    return f;
}

AmpModelReport measureAmpModel (const std::string& name, const unsigned char* record, const AmpTone& tone,
                                const AmpMeasureOptions& options)
{
    const int toneSamples = samplesOf (options.toneSeconds);
    const int analysisSamples = samplesOf (options.analysisSeconds);
    const int tailSamples = samplesOf (options.tailSeconds);

    AmpModelReport report;
    report.name = name;
    AmpModelRecord model;
    model.read (record, AmpModelRecord::size);
    // The table set is reported from the record even when the engine fails to load it.
    report.tableSet = (int) model.tableSet;

    std::vector<float> out;
    long nonFinite = 0, denormals = 0;

    // With tones off the loop does not run, so the THD and RMS fields stay 0.
    for (int pass = 0; pass < (options.tones ? 2 : 0); ++pass)
    {
        const double hz = pass == 0 ? 110.0 : 440.0;
        const ScopedFlushDenormals flush;   // as the processor's block runs
        // A fresh Rig for each pass, so the 440 Hz pass inherits nothing from the 110 Hz pass;
        // report.loaded holds the last pass's result.
        Rig rig (record, tone);
        report.loaded = rig.loaded;
        rig.run (sine (hz, testAmplitude, toneSamples, tailSamples), out, nonFinite, denormals);

        const Float4* pre = rig.engine->getBandPreGains();
        // band % 4 picks the Float4 and band / 4 the lane; for example, band 5 reads pre[1].lane
        // (1) and band 6 reads pre[2].lane (1). The second pass overwrites the first pass's
        // values.
        for (int band = 0; band < 16; ++band)
            report.bandDriveDb[band] = toDb (pre[band % 4].lane (band / 4));

        // The window is the last analysisSamples of the tone, before the silent tail; with the
        // defaults this is samples 44100 to 66149.
        const float* window = out.data() + toneSamples - analysisSamples;
        const auto fit = fitSine (window, analysisSamples, hz, sampleRate);
        (pass == 0 ? report.thd110 : report.thd440) = fit.thdPlusNoise();
        (pass == 0 ? report.rms110Db : report.rms440Db) = toDb (rms (window, analysisSamples));
    }
    report.nonFinite = nonFinite;
    report.denormals = denormals;

    // This run uses a third of the tone length; its non-finite count is discarded and only its
    // subnormals are kept.
    if (options.denormalsWithoutFlush)
    {
        Rig rig (record, tone);   // in the caller's floating-point mode
        long unused = 0;
        rig.run (sine (110.0, testAmplitude, toneSamples / 3, tailSamples), out, unused, report.denormalsWithoutFlush);
    }

    if (options.response)
    {
        const ScopedFlushDenormals flush;   // as the processor's block runs
        Rig rig (record, tone);
        // -30 dBFS, about 0.0316.
        const double amplitude = std::pow (10.0, -30.0 / 20.0);
        const int settle = samplesOf (options.responseSettleSeconds);
        const int window = samplesOf (options.responseWindowSeconds);

        // One Rig serves every frequency, so each run starts from the previous frequency's state.
        // Only the window after the settling samples is fitted, and the gain is the fitted
        // amplitude over the input amplitude, in dB.
        for (const double hz : responseFrequencies())
        {
            rig.run (sine (hz, amplitude, settle + window), out, nonFinite, denormals);
            const auto fit = fitSine (out.data() + settle, window, hz, sampleRate);
            report.responseDb.push_back (toDb (fit.amplitude / amplitude));
        }
    }

    return report;
}

double responseDistance (const std::vector<double>& a, const std::vector<double>& b)
{
    // Compares only the common length, so an empty response gives 0.
    double largest = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max (largest, std::fabs (a[i] - b[i]));
    return largest;
}

} // namespace quelm::voicing
