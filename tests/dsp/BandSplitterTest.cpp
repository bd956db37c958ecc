#include "dsp/BandSplitter.h"
#include "dsp/PackedCrossover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace quelm;

namespace
{
constexpr double pi = 3.141592653589793;
constexpr int impulseLength = 16384;   // every response has decayed far below float resolution by then

// Lanes 0 and 1: the multiband gate's crossovers; lanes 2 and 3: the super distortion's.
const Float4 c1 (200, 200, 200, 200), c2 (2000, 2000, 800, 800), c3 (6000, 6000, 3200, 3200);

struct ImpulseResponses
{
    std::vector<Float4> band[4];
    std::vector<Float4> sum;
};

ImpulseResponses splitImpulse (float sampleRate)
{
    BandSplitter splitter;
    splitter.setSampleRate (Float4 (sampleRate));
    splitter.reset();
    splitter.setCrossovers (c1, c2, c3);

    ImpulseResponses r;
    for (int i = 0; i < impulseLength; ++i)
    {
        Float4 b[4];
        splitter.split (Float4 (i == 0 ? 1.0f : 0.0f), b[0], b[1], b[2], b[3]);
        for (int k = 0; k < 4; ++k)
            r.band[k].push_back (b[k]);
        r.sum.push_back (((b[0] + b[1]) + b[2]) + b[3]);
    }
    return r;
}

/** Magnitude of one lane of an impulse response at f, in dB (a direct DFT bin). */
double magnitudeDb (const std::vector<Float4>& h, int lane, double f, double sampleRate)
{
    const std::complex<double> rotation = std::polar (1.0, -2.0 * pi * f / sampleRate);
    std::complex<double> z = 1.0, sum = 0.0;
    for (const auto& v : h)
    {
        sum += (double) v.lane (lane) * z;
        z *= rotation;
    }
    return 20.0 * std::log10 (std::abs (sum));
}

class BandSplitterAtRate : public testing::TestWithParam<float> {};
}

TEST_P (BandSplitterAtRate, BandsSumToAFlatMagnitude)
{
    const float sr = GetParam();
    const auto r = splitImpulse (sr);

    for (int lane = 0; lane < 4; ++lane)
        for (int i = 0; i <= 60; ++i)
        {
            const double f = 20.0 * std::pow (1000.0, i / 60.0);   // 20 Hz .. 20 kHz, log spaced
            EXPECT_NEAR (magnitudeDb (r.sum, lane, f, sr), 0.0, 0.01) << "lane " << lane << " at " << f << " Hz";
        }
}

// Each band against the fourth-order Linkwitz-Riley responses on its path (the
// all-pass units have unit magnitude), and its own crossover exactly -6 dB.
TEST_P (BandSplitterAtRate, EachBandIsMinusSixDbAtItsCrossovers)
{
    const double sr = GetParam();
    const auto r = splitImpulse ((float) sr);

    for (int lane = 0; lane < 4; ++lane)
    {
        const double fc[3] = { c1.lane (lane), c2.lane (lane), c3.lane (lane) };
        // |LR4| of the bilinear Butterworth pair: 1 / (1 + w^4) low, w^4 / (1 + w^4) high.
        auto w4 = [&] (double f, int k) { return std::pow (std::tan (pi * f / sr) / std::tan (pi * fc[k] / sr), 4.0); };
        auto low = [&] (double f, int k) { return 1.0 / (1.0 + w4 (f, k)); };
        auto high = [&] (double f, int k) { return w4 (f, k) / (1.0 + w4 (f, k)); };
        auto bandResponse = [&] (int band, double f)
        {
            switch (band)
            {
                case 0: return low (f, 0);
                case 1: return high (f, 0) * low (f, 1);
                case 2: return high (f, 0) * high (f, 1) * low (f, 2);
                default: return high (f, 0) * high (f, 1) * high (f, 2);
            }
        };

        for (int band = 0; band < 4; ++band)
            for (int i = 0; i <= 30; ++i)
            {
                const double f = 20.0 * std::pow (1000.0, i / 30.0);
                const double expected = bandResponse (band, f);
                const double actual = std::pow (10.0, magnitudeDb (r.band[band], lane, f, sr) / 20.0);
                EXPECT_NEAR (actual, expected, 1.2e-3 * expected + 1e-5) << "band " << band << " lane " << lane << " at " << f << " Hz";
            }

        // At a band's crossover its own filter gives 0.5: -6.02 dB once the other
        // crossovers' (analytic) share is taken out.
        const struct
        {
            int band, crossover;
        } edges[] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 2, 1 }, { 2, 2 }, { 3, 2 } };
        for (const auto& e : edges)
        {
            const double f = fc[e.crossover];
            const double others = bandResponse (e.band, f) / 0.5;
            const double ownDb = magnitudeDb (r.band[e.band], lane, f, sr) - 20.0 * std::log10 (others);
            EXPECT_NEAR (ownDb, -6.0206, 0.01) << "band " << e.band << " lane " << lane << " at " << f << " Hz";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (SampleRates, BandSplitterAtRate, testing::Values (44100.0f, 96000.0f));

TEST (BandSplitter, ImpulseSumEqualsTheThreeAllPassUnits)
{
    const auto r = splitImpulse (44100.0f);

    CrossoverFilter allPass[3];
    allPass[0].setAllPass (c1);
    allPass[1].setAllPass (c2);
    allPass[2].setAllPass (c3);

    for (int i = 0; i < 4000; ++i)
    {
        const Float4 expected = allPass[2].processAllPass (allPass[1].processAllPass (allPass[0].processAllPass (Float4 (i == 0 ? 1.0f : 0.0f))));
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_NEAR (r.sum[(size_t) i].lane (lane), expected.lane (lane), 2e-6f) << "sample " << i << " lane " << lane;
    }
}

TEST (BandSplitter, ResetClearsStateAndKeepsCrossovers)
{
    BandSplitter splitter;
    splitter.reset();
    splitter.setCrossovers (c1, c2, c3);

    auto run = [&splitter]
    {
        std::vector<float> out;
        for (int i = 0; i < 64; ++i)
        {
            Float4 b[4];
            splitter.split (Float4 (i == 0 ? 1.0f : 0.3f), b[0], b[1], b[2], b[3]);
            for (auto& v : b)
                out.push_back (v.getLane0());
        }
        return out;
    };

    const auto first = run();
    splitter.reset();
    EXPECT_EQ (run(), first);

    // A new sample rate takes effect only with the next design.
    splitter.reset();
    splitter.setSampleRate (Float4 (96000.0f));
    EXPECT_EQ (run(), first);
    splitter.reset();
    splitter.setCrossovers (c1, c2, c3);
    EXPECT_NE (run(), first);
}

TEST (PackedCrossover, PairsSplitExactlyAsAPedalsSplitterOnItsFrames)
{
    // A pedal's splitter: the same crossovers in every lane, frames {L, R, 0, 0}. Its
    // packed form hands the bands over in pairs of lanes and keeps the states itself,
    // across a clear in the middle.
    BandSplitter splitter;
    splitter.setSampleRate (Float4 (48000.0f));
    splitter.setCrossovers (Float4 (200.0f), Float4 (800.0f), Float4 (3200.0f));
    splitter.reset();

    PackedCrossover packed;
    packed.takeCoefficients (splitter, splitter);
    packed.clearStates();

    for (int i = 0; i < 6000; ++i)
    {
        if (i == 4000)
        {
            splitter.reset();
            packed.clearStates();
        }

        const Float4 frame ((float) std::sin (0.031 * i) + 0.2f * (float) std::sin (0.9 * i),
                            i % 97 == 0 ? 1.0f : 0.0f, 0.0f, 0.0f);
        Float4 b[4];
        splitter.split (frame, b[0], b[1], b[2], b[3]);
        SimdVec bands01, bands23;
        packed.splitStereoPairs (frame.v, bands01, bands23);

        const Float4 got[2] = { bands01, bands23 };
        for (int k = 0; k < 4; ++k)
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_EQ (got[k / 2].lane (2 * (k % 2) + channel), b[k].lane (channel))
                    << "sample " << i << " band " << k << " channel " << channel;
    }
}
