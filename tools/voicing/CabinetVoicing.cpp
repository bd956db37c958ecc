/*
 * Measures a cabinet record by splitting a unit impulse into the amp's 16 bands, optionally
 * passing them through the delay stage, and summing each channel; the sum can then pass through
 * the cabinet filters and the resonator. Four separately built CabinetRigs give spectra: the split
 * alone, the whole cabinet, filters and resonator alone, and the delay stage alone. Each spectrum
 * except the first is divided bin by bin by the split alone. The high-pass and low-pass designs
 * are evaluated exactly from their coefficients, and every figure in the report comes from ratios
 * of these spectra. cabinetDistance compares two reports' smoothed left responses.
 */
#include "CabinetVoicing.h"

#include "RecordReaders.h"
#include "SignalAnalysis.h"

#include "engine/amp/AmpBandLayout.h"
#include "engine/amp/AmpEngine.h"
#include "engine/cabinet/CabinetFilters.h"
#include "engine/cabinet/CabinetResonator.h"
#include "engine/cabinet/StereoDelayStage.h"

#include <algorithm>
#include <complex>
#include <cmath>
#include <memory>

namespace quelm::voicing
{

namespace
{
    constexpr float sampleRate = 44100.0f;
    constexpr int fftSize = 65536;

    // The constructor leaves every stage prepared with the record applied, and it runs silence
    // through them so that each measurement starts after the delay stage's crossfade.
    struct CabinetRig
    {
        AmpEngine::ChannelUnit splitter;
        StereoDelayStage delayStage;
        CabinetResonator resonator;
        CabinetFilters filters;

        explicit CabinetRig (const CabinetRecord& record)
        {
            // Sample rates are set before configureSplitters, and the splitter state is reset
            // afterwards.
            for (auto* s : { &splitter.splitA, &splitter.splitB })
                s->setSampleRate (Float4 (sampleRate));
            AmpEngine::configureSplitters (splitter, AmpBandLayout::edges());
            splitter.splitA.reset();
            splitter.splitB.reset();

            // As the processor builds and prepares them.
            delayStage.init();
            delayStage.applyDelays();
            delayStage.resetDelaySamples();
            delayStage.sampleRate = Float4 (sampleRate);
            delayStage.refresh();

            // These fixed resonator values (lanes 0 and 1 at 200 Hz, lanes 2 and 3 at 800 Hz) are
            // set before the record is applied.
            resonator.frequencies = Float4 (200.0f, 200.0f, 800.0f, 800.0f);
            resonator.feedbackSetting = Float4 (0.38f, 0.38f, 0.57f, 0.57f);
            resonator.outputGains = Float4 (1.0f);
            resonator.line.feedback = Float4 (0.38f, 0.38f, 0.57f, 0.57f);
            resonator.sampleRate = Float4 (sampleRate);
            resonator.prepare();
            resonator.reset();

            filters.sampleRate = Float4 (sampleRate);
            filters.refresh();

            record.applyTo (delayStage, resonator, filters);

            // Let the delay stage's crossfade finish.
            std::vector<float> l, r;
            // The warm-up is 2 × fadeLength zeros through the delay stage and the filters; the
            // resonator is reset afterwards to clear what the warm-up left in it.
            run (std::vector<float> (2 * StereoDelayUnit::fadeLength, 0.0f), l, r, true, true);
            resonator.reset();
        }

        /** The 16 bands of x, in the engine's frame layout, both channels equal. */
        void split (float x, Float4* frame)
        {
            // splitA makes four Float4s from x. Lane 0 of each forms y, which splitB splits into
            // four rows of four lanes, giving 16 bands. Each row goes into both channel slots:
            // even slots are left, odd slots are right.
            Float4 a0, a1, a2, a3, rows[4];
            splitter.splitA.split (Float4 (x), a0, a1, a2, a3);
            const Float4 y (a0.getLane0(), a1.getLane0(), a2.getLane0(), a3.getLane0());
            splitter.splitB.split (y, rows[0], rows[1], rows[2], rows[3]);
            for (int s = 0; s < 4; ++s)
                frame[2 * s] = frame[2 * s + 1] = rows[s];
        }

        void run (const std::vector<float>& input, std::vector<float>& left, std::vector<float>& right,
                  bool withDelayStage, bool withFilters)
        {
            left.assign (input.size(), 0.0f);
            right.assign (input.size(), 0.0f);
            Float4 frame[8];

            // Runs one sample at a time, so the delay stage processes one frame per call.
            for (size_t n = 0; n < input.size(); ++n)
            {
                split (input[n], frame);
                if (withDelayStage)
                    delayStage.process (frame, 1);

                float s[2];
                for (int c = 0; c < 2; ++c)
                {
                    // With c = 0 this reads entries 0, 2, 4 and 6 (left); with c = 1 it reads 1,
                    // 3, 5 and 7 (right).
                    const Float4* e = frame + c;
                    s[c] = 0.0f;
                    for (int k = 0; k < 8; k += 2)
                        s[c] += ((e[k].getLane0() + e[k].getLane1()) + e[k].getLane2()) + e[k].getLane3();
                }

                if (withFilters)
                {
                    // Left and right are packed as L, R, L, R into the filters; the resonator then
                    // gives the two outputs.
                    const auto out = resonator.process (filters.process (Float4 (s[0], s[1], s[0], s[1])));
                    left[n] = out.left;
                    right[n] = out.right;
                }
                else
                {
                    left[n] = s[0];
                    right[n] = s[1];
                }
            }
        }
    };

    // The impulse is fftSize long, so each run fills the whole transform length.
    std::vector<float> impulse()
    {
        std::vector<float> x ((size_t) fftSize, 0.0f);
        x[0] = 1.0f;
        return x;
    }

    // Returns the RMS magnitude over a third octave centred on each bin, using prefix sums of
    // power. With 0.673 Hz bins, bin 300 (about 202 Hz) averages bins 267 to 337, which is 71
    // bins. The range never includes bin 0, and hi is clamped to the last bin. Bin 0 copies bin 1.
    std::vector<double> smoothThirdOctave (const std::vector<double>& magnitudes, double binHz)
    {
        std::vector<double> smoothed (magnitudes.size(), 0.0);
        std::vector<double> power (magnitudes.size() + 1, 0.0);
        for (size_t i = 0; i < magnitudes.size(); ++i)
            power[i + 1] = power[i] + magnitudes[i] * magnitudes[i];

        const double half = std::pow (2.0, 1.0 / 6.0);
        for (size_t i = 1; i < magnitudes.size(); ++i)
        {
            const double f = (double) i * binHz;
            const auto lo = (size_t) std::max (1.0, std::floor (f / half / binHz));
            const auto hi = (size_t) std::min ((double) magnitudes.size() - 1, std::ceil (f * half / binHz));
            smoothed[i] = std::sqrt ((power[hi + 1] - power[lo]) / (double) (hi + 1 - lo));
        }
        smoothed[0] = smoothed[1];
        return smoothed;
    }
}

CabinetReport measureCabinet (const std::string& name, const unsigned char* data)
{
    CabinetRecord record;
    record.read (data, CabinetRecord::size);

    CabinetReport report;
    report.name = name;
    report.binHz = sampleRate / (double) fftSize;

    std::vector<float> l, r;
    std::vector<double> split;
    {
        // Each block builds its own rig, so the four runs share no state.
        CabinetRig rig (record);
        rig.run (impulse(), l, r, false, false);
        split = magnitudeSpectrum (l, fftSize);
    }
    // Divides a spectrum bin by bin by the split-alone spectrum; the 1e-12 floor avoids division
    // by zero.
    auto relative = [&split] (std::vector<double> m)
    {
        for (size_t i = 0; i < m.size(); ++i)
            m[i] /= std::max (split[i], 1e-12);
        return m;
    };
    {
        CabinetRig rig (record);
        rig.run (impulse(), l, r, true, true);
        report.left = relative (magnitudeSpectrum (l, fftSize));
        report.right = relative (magnitudeSpectrum (r, fftSize));
    }
    {
        CabinetRig rig (record);
        rig.run (impulse(), l, r, false, true);
        report.filtersOnly = relative (magnitudeSpectrum (l, fftSize));
    }
    {
        CabinetRig rig (record);
        rig.run (impulse(), l, r, true, false);
        report.delayStageOnly = relative (magnitudeSpectrum (l, fftSize));
    }

    const double bin = report.binHz;
    // A separate CabinetFilters gets only the record's frequencies and Qs, so its coefficients
    // describe the ideal designs.
    CabinetFilters design;
    design.lowPassFrequency = record.lowPassFrequency;
    design.lowPassQ = record.lowPassQ;
    design.highPassFrequency = record.highPassFrequency;
    design.highPassQ = record.highPassQ;
    design.sampleRate = Float4 (sampleRate);
    design.refresh();

    // |H| of both designs, evaluated in double precision from their coefficients.
    auto magnitude = [] (const BiquadCoefficients& k, double w)
    {
        const std::complex<double> z1 = std::polar (1.0, -w), z2 = std::polar (1.0, -2.0 * w);
        const auto num = (double) k.b0.getLane0() + (double) k.b1.getLane0() * z1 + (double) k.b2.getLane0() * z2;
        const auto den = 1.0 + (double) k.a1.getLane0() * z1 + (double) k.a2.getLane0() * z2;
        return std::abs (num / den);
    };
    report.filterDesign.resize (report.left.size());
    for (size_t i = 0; i < report.left.size(); ++i)
    {
        // w is the bin's frequency in radians per sample.
        const double w = 2.0 * 3.14159265358979323846 * (double) i * bin / sampleRate;
        report.filterDesign[i] = magnitude (design.lowPass.coefficients, w) * magnitude (design.highPass.coefficients, w);
    }

    report.lowEndDb = meanDbBetween (report.left, bin, 40.0, 100.0) - meanDbBetween (report.left, bin, 300.0, 3000.0);
    report.at80HzDb = thirdOctaveDb (report.left, bin, 80.0) - thirdOctaveDb (report.left, bin, 1000.0);
    report.at8kHzDb = thirdOctaveDb (report.left, bin, 8000.0) - thirdOctaveDb (report.left, bin, 2000.0);

    // Bandwidth: where the smoothed response stays within 10 dB of its top.
    const auto smoothed = smoothThirdOctave (report.left, bin);
    // The top is searched only between 30 Hz and 18 kHz.
    double top = -1e9;
    for (size_t i = 1; i < smoothed.size(); ++i)
        if (i * bin >= 30.0 && i * bin <= 18000.0)
            top = std::max (top, toDb (smoothed[i]));
    // The edges start reversed, but the bin holding the top always qualifies. The span runs
    // between the outermost qualifying bins, so dips inside it do not narrow it; for example, 60
    // Hz to 7680 Hz gives 7 octaves.
    double lowEdge = 18000.0, highEdge = 30.0;
    for (size_t i = 1; i < smoothed.size(); ++i)
    {
        const double f = i * bin;
        if (f >= 30.0 && f <= 18000.0 && toDb (smoothed[i]) >= top - 10.0)
        {
            lowEdge = std::min (lowEdge, f);
            highEdge = std::max (highEdge, f);
        }
    }
    report.bandwidthOctaves = std::log2 (highEdge / lowEdge);

    // The resonator's highest peak and its width at half its height in dB.
    std::vector<double> resonanceDb (report.filtersOnly.size(), 0.0);
    // The starting candidate is the first bin at or above 30 Hz, bin 45 at 0.673 Hz.
    size_t peak = (size_t) std::ceil (30.0 / bin);
    for (size_t i = 1; i < resonanceDb.size(); ++i)
    {
        resonanceDb[i] = toDb (report.filtersOnly[i] / report.filterDesign[i]);
        if (i * bin >= 30.0 && i * bin <= 18000.0 && resonanceDb[i] > resonanceDb[peak])
            peak = i;
    }
    // Half the height in dB: for an 8 dB peak, the run of adjacent bins staying at or above 4 dB.
    const double half = 0.5 * resonanceDb[peak];
    size_t lo = peak, hi = peak;
    while (lo > 1 && resonanceDb[lo - 1] >= half)
        --lo;
    while (hi + 1 < resonanceDb.size() && resonanceDb[hi + 1] >= half)
        ++hi;
    report.resonanceHz = peak * bin;
    report.resonancePeakDb = resonanceDb[peak];
    // The width uses bin edges, hi + 0.5 over lo - 0.5 (lower edge floored at 0.5); for example,
    // lo = 290 and hi = 410 give log2 (410.5 / 289.5), about 0.50 octave.
    report.resonanceWidthOctaves = std::log2 ((hi + 0.5) / std::max (0.5, lo - 0.5));

    double sum = 0.0;
    int count = 0;
    double deviation = 0.0;
    // One pass collects the stereo RMS over 200 Hz to 10 kHz and the largest deviations over 40 Hz
    // to 16 kHz.
    for (size_t i = 1; i < report.left.size(); ++i)
    {
        const double f = i * bin;
        if (f >= 200.0 && f <= 10000.0)
        {
            const double d = toDb (report.left[i]) - toDb (report.right[i]);
            sum += d * d;
            ++count;
        }
        if (f >= 40.0 && f <= 16000.0)
        {
            deviation = std::max (deviation, std::fabs (toDb (report.left[i] / report.filterDesign[i])));
            report.delayStageDeviationDb = std::max (report.delayStageDeviationDb, std::fabs (toDb (report.delayStageOnly[i])));
            report.resonatorDeviationDb = std::max (report.resonatorDeviationDb,
                                                    std::fabs (toDb (report.filtersOnly[i] / report.filterDesign[i])));
        }
    }
    // max (1, count) avoids division by zero when no bin falls in range.
    report.stereoDifferenceDb = std::sqrt (sum / std::max (1, count));

    report.delayStageFlatUpToHz = 40.0;
    // Walks up from the first bin at or above 40 Hz and stops at the first bin beyond ±0.5 dB; the
    // value stays 40 Hz if that first bin already fails.
    for (size_t i = (size_t) std::ceil (40.0 / bin); i < report.delayStageOnly.size(); ++i)
    {
        if (std::fabs (toDb (report.delayStageOnly[i])) > 0.5)
            break;
        report.delayStageFlatUpToHz = i * bin;
    }
    report.deviationFromFiltersDb = deviation;

    return report;
}

// Bins are converted to frequency with a's width for both reports, so both need the same bin
// width; only the common length is compared.
double cabinetDistance (const CabinetReport& a, const CabinetReport& b)
{
    const auto sa = smoothThirdOctave (a.left, a.binHz);
    const auto sb = smoothThirdOctave (b.left, b.binHz);
    double largest = 0.0;
    for (size_t i = 1; i < sa.size() && i < sb.size(); ++i)
    {
        const double f = i * a.binHz;
        if (f >= 50.0 && f <= 15000.0)
            largest = std::max (largest, std::fabs (toDb (sa[i]) - toDb (sb[i])));
    }
    return largest;
}

} // namespace quelm::voicing
