/*
 * Checks the biquad coefficient designs and the filters that run them, with four lanes carrying
 * four different filters at once. Each design is compared lane by lane with its analogue
 * prototype's magnitude at the bilinear-warped frequency, and the coefficients' response is
 * evaluated in double precision from the transfer function. The single-precision magnitude
 * function is checked against the amplitude actually measured from a filtered sine. Further tests
 * check identities between designs, the per-lane mix of the equaliser's shelf-and-pass record,
 * division by a0, and how the SIMD and scalar filters keep and clear their state.
 */
#include "dsp/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace quelm;

namespace
{
constexpr double pi = 3.141592653589793;

/** |H(e^jw)| of lane `lane` of a coefficient record, evaluated in double precision. */
double digitalMagnitude (const BiquadCoefficients& c, int lane, double frequency, double sampleRate)
{
    // zi is e^-jw, and both polynomials are evaluated in Horner form as b0 + b1 z^-1 + b2 z^-2
    // over 1 + a1 z^-1 + a2 z^-2, so a1 and a2 are stored with the sign that is added. At f = 0,
    // zi = 1 and the result is (b0+b1+b2)/(1+a1+a2).
    const std::complex<double> zi = std::polar (1.0, -2.0 * pi * frequency / sampleRate);
    const auto num = (double) c.b0.lane (lane) + zi * ((double) c.b1.lane (lane) + zi * (double) c.b2.lane (lane));
    const auto den = 1.0 + zi * ((double) c.a1.lane (lane) + zi * (double) c.a2.lane (lane));
    return std::abs (num / den);
}

enum class Design { lowPass, highPass, lowPassQ, highPassQ, bandPass, peak, lowShelf, highShelf };

/** The analogue prototype's magnitude at the bilinear-warped frequency: the exact
    response each design is meant to have. */
double analyticMagnitude (Design d, double f, double f0, double q, double gain, double sampleRate)
{
    // The ratio of tangents is exactly 1 at f = f0, the frequency the bilinear design maps without
    // warping, and it grows without bound towards Nyquist.
    const double w = std::tan (pi * f / sampleRate) / std::tan (pi * f0 / sampleRate);
    const double w2 = w * w;
    // The gain is linear, so a = sqrt(gain). At w = 1 the peak formula gives (a/q)/(1/(aq)) = a^2,
    // which is the gain. A low shelf gives a*a at w = 0 and tends to a/a = 1 as w grows.
    const double a = std::sqrt (gain);
    const double sa = std::sqrt (a);
    auto sq = [] (double x) { return x * x; };

    switch (d)
    {
        // The Butterworth designs are the Q forms at Q = 1/sqrt(2), so they fall through. At w = 1
        // the Q form gives exactly q, for example 0.707, which is -3 dB.
        case Design::lowPass: q = 1.0 / std::sqrt (2.0); [[fallthrough]];
        case Design::lowPassQ: return std::sqrt (1.0 / (sq (1.0 - w2) + sq (w / q)));
        case Design::highPass: q = 1.0 / std::sqrt (2.0); [[fallthrough]];
        case Design::highPassQ: return std::sqrt (sq (w2) / (sq (1.0 - w2) + sq (w / q)));
        // At w = 1 the band pass gives exactly 1, whatever the Q.
        case Design::bandPass: return std::sqrt (sq (w / q) / (sq (1.0 - w2) + sq (w / q)));
        case Design::peak: return std::sqrt ((sq (1.0 - w2) + sq (w * a / q)) / (sq (1.0 - w2) + sq (w / (a * q))));
        case Design::lowShelf:
            return a * std::sqrt ((sq (a - w2) + sq (sa * w / q)) / (sq (1.0 - a * w2) + sq (sa * w / q)));
        case Design::highShelf:
            return a * std::sqrt ((sq (1.0 - a * w2) + sq (sa * w / q)) / (sq (a - w2) + sq (sa * w / q)));
    }
    return 0.0;
}

// Maps each design to its factory. The Butterworth designs ignore q and g, and the pass and band
// designs ignore g.
BiquadCoefficients design (Design d, Float4 sr, Float4 f, Float4 q, Float4 g)
{
    switch (d)
    {
        case Design::lowPass: return BiquadCoefficients::makeLowPass (sr, f);
        case Design::highPass: return BiquadCoefficients::makeHighPass (sr, f);
        case Design::lowPassQ: return BiquadCoefficients::makeLowPassQ (sr, f, q);
        case Design::highPassQ: return BiquadCoefficients::makeHighPassQ (sr, f, q);
        case Design::bandPass: return BiquadCoefficients::makeBandPass (sr, f, q);
        case Design::peak: return BiquadCoefficients::makePeak (sr, f, q, g);
        case Design::lowShelf: return BiquadCoefficients::makeLowShelf (sr, f, q, g);
        case Design::highShelf: return BiquadCoefficients::makeHighShelf (sr, f, q, g);
    }
    return {};
}

const char* nameOf (Design d)
{
    // The names are indexed by the enum's value, so their order must match the enum declaration.
    const char* names[] = { "lowPass", "highPass", "lowPassQ", "highPassQ", "bandPass", "peak", "lowShelf", "highShelf" };
    return names[(int) d];
}

// Four different filters per design, one per lane.
const float laneSampleRate[4] = { 44100.0f, 48000.0f, 96000.0f, 44100.0f };
// The frequencies go from 80 Hz up to 12 kHz, and lane 3's 12 kHz at 44.1 kHz sits close to
// Nyquist.
const float laneFrequency[4] = { 80.0f, 700.0f, 3000.0f, 12000.0f };
const float laneQ[4] = { 0.5f, 0.70710677f, 2.0f, 6.0f };
// The gains are linear: 4 and 2 boost, while 0.25 and 0.5 cut.
const float laneGain[4] = { 4.0f, 0.25f, 2.0f, 0.5f };

Float4 lanes (const float* v) { return Float4 (v[0], v[1], v[2], v[3]); }

// googletest looks up PrintTo so that failure messages and parameter listings show the design's
// name.
void PrintTo (Design d, std::ostream* os) { *os << nameOf (d); }

class BiquadDesign : public testing::TestWithParam<Design> {};
}

// The designs agree with their analogue prototypes to within 0.02 dB (relative 2e-3;
// the worst case, 0.015 dB, is the 80 Hz shelf at 8 Hz, where single-precision
// coefficients lose resolution) and 1e-4 absolute in the stop band.
TEST_P (BiquadDesign, MagnitudeMatchesTheAnalyticResponse)
{
    const Design d = GetParam();
    // A single call builds all four lanes, each with its own sample rate, frequency, Q and gain.
    const auto c = design (d, lanes (laneSampleRate), lanes (laneFrequency), lanes (laneQ), lanes (laneGain));

    for (int lane = 0; lane < 4; ++lane)
        for (double ratio : { 0.1, 0.5, 0.9, 1.0, 1.1, 2.0, 5.0 })
        {
            const double sr = laneSampleRate[lane], f0 = laneFrequency[lane];
            const double f = f0 * ratio;
            // Points near Nyquist are skipped. For lane 3 (12 kHz at 44.1 kHz) the limit is 19845
            // Hz, so ratio 1.1 (13200 Hz) is kept and ratio 2.0 (24000 Hz) is skipped.
            if (f >= 0.45 * sr)
                continue;
            const double expected = analyticMagnitude (d, f, f0, laneQ[lane], laneGain[lane], sr);
            const double actual = digitalMagnitude (c, lane, f, sr);
            // The relative term covers the pass band, and the 1e-4 absolute term covers deep
            // stop-band values where a relative bound would be too strict.
            EXPECT_NEAR (actual, expected, 2e-3 * expected + 1e-4)
                << nameOf (d) << " lane " << lane << " at " << f << " Hz";
        }
}

// The fourth argument names each instance after its design instead of its index.
INSTANTIATE_TEST_SUITE_P (AllDesigns, BiquadDesign,
                          testing::Values (Design::lowPass, Design::highPass, Design::lowPassQ, Design::highPassQ,
                                           Design::bandPass, Design::peak, Design::lowShelf, Design::highShelf),
                          [] (const testing::TestParamInfo<Design>& info) { return std::string (nameOf (info.param)); });

// The magnitude function (single precision, as the equaliser's curve uses it)
// against the measured amplitude of a sine run through the filter.
TEST (Biquad, MagnitudeFunctionMatchesAFilteredSine)
{
    const float sr = 48000.0f;
    const Float4 sampleRate (sr);
    const BiquadCoefficients designs[] = {
        BiquadCoefficients::makePeak (sampleRate, Float4 (200, 1000, 5000, 9000), Float4 (0.7f, 2, 4, 1), Float4 (4, 0.25f, 2, 0.5f)),
        BiquadCoefficients::makeLowShelf (sampleRate, Float4 (200, 1000, 5000, 9000), Float4 (0.7f, 1, 2, 0.5f), Float4 (4, 0.25f, 2, 0.5f)),
        BiquadCoefficients::makeEqShelfAndPassLanes (sampleRate, Float4 (1500), Float4 (0.9f), Float4 (3), false, false),
    };

    for (const auto& c : designs)
        for (int cycles : { 10, 100, 400, 1000, 2000 })   // frequencies that fit 4800 samples exactly
        {
            const int n = 4800;
            // The test frequency is sr * cycles / n, for example 48000 * 100 / 4800 = 1000 Hz.
            // Each frequency completes whole cycles in n samples, so the sine and cosine sums over
            // one window separate the output cleanly.
            const double f = sr * cycles / n;
            SimdBiquad filter;
            filter.setCoefficients (c);

            double sinSum[4] = {}, cosSum[4] = {};
            // Ten windows are run, and the first nine let the filter's start-up transient die away
            // before anything is measured.
            for (int i = 0; i < 10 * n; ++i)
            {
                const double phase = 2.0 * pi * f * i / sr;
                const Float4 y = filter.process (Float4 ((float) std::sin (phase)));
                if (i >= 9 * n)   // the last exact stretch, after the filter has settled
                    for (int lane = 0; lane < 4; ++lane)
                    {
                        sinSum[lane] += y.lane (lane) * std::sin (phase);
                        cosSum[lane] += y.lane (lane) * std::cos (phase);
                    }
            }

            const Float4 predicted = c.magnitude (Float4 ((float) f), sampleRate);
            for (int lane = 0; lane < 4; ++lane)
            {
                // For an output A sin(phase + phi), the sine sum is A n/2 cos phi and the cosine
                // sum is A n/2 sin phi, so 2/n times their hypot recovers A.
                const double measured = 2.0 / n * std::hypot (sinSum[lane], cosSum[lane]);
                EXPECT_NEAR (predicted.lane (lane), measured, 2e-4 * measured + 1e-5) << "lane " << lane << " at " << f << " Hz";
            }
        }
}

TEST (Biquad, ButterworthEqualsTheQFormAtOneOverRootTwo)
{
    // 0.70710677f is 1/sqrt(2) rounded to float.
    const Float4 sr (44100), f (40, 400, 4000, 18000), q (0.70710677f);
    const auto compare = [] (const BiquadCoefficients& a, const BiquadCoefficients& b)
    {
        // Pointers to members let one loop compare all five coefficients.
        const Float4 BiquadCoefficients::* fields[] = { &BiquadCoefficients::b0, &BiquadCoefficients::b1,
                                                        &BiquadCoefficients::b2, &BiquadCoefficients::a1,
                                                        &BiquadCoefficients::a2 };
        for (auto field : fields)
            for (int lane = 0; lane < 4; ++lane)
                EXPECT_NEAR ((a.*field).lane (lane), (b.*field).lane (lane), 4e-7f * std::fabs ((a.*field).lane (lane)) + 1e-9f);
    };
    compare (BiquadCoefficients::makeLowPass (sr, f), BiquadCoefficients::makeLowPassQ (sr, f, q));
    compare (BiquadCoefficients::makeHighPass (sr, f), BiquadCoefficients::makeHighPassQ (sr, f, q));
}

TEST (Biquad, DesignIdentities)
{
    const Float4 sr (48000), f (100, 1000, 5000, 15000), q (0.3f, 1, 3, 10);

    // At gain 1 a peak must be flat, so its numerator equals its denominator: b0 is 1, and b1 and
    // b2 equal a1 and a2 exactly.
    const auto flatPeak = BiquadCoefficients::makePeak (sr, f, q, Float4 (1.0f));
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_FLOAT_EQ (flatPeak.b0.lane (lane), 1.0f);
        EXPECT_EQ (flatPeak.b1.lane (lane), flatPeak.a1.lane (lane));
        EXPECT_EQ (flatPeak.b2.lane (lane), flatPeak.a2.lane (lane));
    }

    const auto peak = BiquadCoefficients::makePeak (sr, f, q, Float4 (4.0f));
    const auto band = BiquadCoefficients::makeBandPass (sr, f, q);
    // At the centre frequency, a peak of gain 4 reaches 4 and a band pass reaches unity.
    const Float4 peakAtCentre = peak.magnitude (f, sr), bandAtCentre = band.magnitude (f, sr);
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_NEAR (peakAtCentre.lane (lane), 4.0f, 4e-5f);
        EXPECT_NEAR (bandAtCentre.lane (lane), 1.0f, 1e-5f);
        // The band-pass numerator is b0 (1 - z^-2), which has zeros at DC and at Nyquist.
        EXPECT_EQ (band.b1.lane (lane), 0.0f);
        EXPECT_EQ (band.b2.lane (lane), -band.b0.lane (lane));
    }

    // Shelves at gain 4 reach 4 at one end and 1 at the other.
    const auto high = BiquadCoefficients::makeHighShelf (sr, Float4 (1000), Float4 (0.7f), Float4 (4));
    const auto low = BiquadCoefficients::makeLowShelf (sr, Float4 (1000), Float4 (0.7f), Float4 (4));
    // At 48 kHz, 23000 Hz is close to Nyquist and 5 Hz is far below the 1 kHz corner, so each
    // shelf sits at its plateau there.
    EXPECT_NEAR (high.magnitude (Float4 (23000), sr).getLane0(), 4.0f, 0.01f);
    EXPECT_NEAR (high.magnitude (Float4 (5), sr).getLane0(), 1.0f, 0.01f);
    EXPECT_NEAR (low.magnitude (Float4 (5), sr).getLane0(), 4.0f, 0.01f);
    EXPECT_NEAR (low.magnitude (Float4 (23000), sr).getLane0(), 1.0f, 0.01f);

    // Unity shelves: b = a.
    const auto flatShelf = BiquadCoefficients::makeLowShelf (sr, f, q, Float4 (1.0f));
    for (int lane = 0; lane < 4; ++lane)
    {
        // As with the peak, a shelf of gain 1 must have b equal to a, but here the comparison
        // allows float rounding rather than exact equality.
        EXPECT_FLOAT_EQ (flatShelf.b0.lane (lane), 1.0f);
        EXPECT_FLOAT_EQ (flatShelf.b1.lane (lane), flatShelf.a1.lane (lane));
        EXPECT_FLOAT_EQ (flatShelf.b2.lane (lane), flatShelf.a2.lane (lane));
    }
}

TEST (Biquad, EqShelfAndPassLanesTakesEachLaneFromItsDesign)
{
    const Float4 sr (44100, 48000, 96000, 44100), f (100, 1000, 3000, 8000), q (0.5f, 1, 2, 4), g (2, 3, 0.5f, 4);
    const BiquadCoefficients expected[4] = {
        BiquadCoefficients::makeLowShelf (sr, f, q, g), BiquadCoefficients::makeHighShelf (sr, f, q, g),
        BiquadCoefficients::makeHighPassQ (sr, f, q), BiquadCoefficients::makeLowPassQ (sr, f, q) };

    // With both flags false, the lanes are built as low shelf, high shelf, high pass and low pass,
    // and each must match its own design bit for bit.
    const auto c = BiquadCoefficients::makeEqShelfAndPassLanes (sr, f, q, g, false, false);
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ (c.b0.lane (lane), expected[lane].b0.lane (lane));
        EXPECT_EQ (c.b1.lane (lane), expected[lane].b1.lane (lane));
        EXPECT_EQ (c.b2.lane (lane), expected[lane].b2.lane (lane));
        EXPECT_EQ (c.a1.lane (lane), expected[lane].a1.lane (lane));
        EXPECT_EQ (c.a2.lane (lane), expected[lane].a2.lane (lane));
    }

    // With both flags true, lanes 2 and 3 become flat, so the pass filters let everything through.
    // Only those two lanes are checked.
    const auto flat = BiquadCoefficients::makeEqShelfAndPassLanes (sr, f, q, g, true, true);
    for (float hz : { 20.0f, 500.0f, 5000.0f, 19000.0f })
    {
        const Float4 m = flat.magnitude (Float4 (hz), sr);
        EXPECT_NEAR (m.lane (2), 1.0f, 1e-5f) << hz;
        EXPECT_NEAR (m.lane (3), 1.0f, 1e-5f) << hz;
    }
}

TEST (Biquad, FromUnnormalisedDividesByA0)
{
    // The arguments are b0, b1, b2, a0, a1, a2. With a0 = 2 this gives b = 1, 2, 3, a1 = -1/2 and
    // a2 = 0.5/2 = 0.25.
    const auto c = BiquadCoefficients::fromUnnormalised (Float4 (2), Float4 (4), Float4 (6), Float4 (2), Float4 (-1), Float4 (0.5f));
    EXPECT_EQ (c.b0.getLane0(), 1.0f);
    EXPECT_EQ (c.b1.getLane0(), 2.0f);
    EXPECT_EQ (c.b2.getLane0(), 3.0f);
    EXPECT_EQ (c.a1.getLane0(), -0.5f);
    EXPECT_EQ (c.a2.getLane0(), 0.25f);

    // The scalar form takes doubles and its fields are compared as floats.
    const auto s = ScalarBiquadCoefficients::fromUnnormalised (2, 4, 6, 2, -1, 0.5);
    EXPECT_EQ (s.b0, 1.0f);
    EXPECT_EQ (s.a2, 0.25f);
}

TEST (Biquad, NewFilterIsSilentAndCoefficientChangesKeepTheState)
{
    // A default-constructed filter outputs zero for nonzero input, so its default coefficients
    // pass nothing.
    SimdBiquad filter;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (simdIsZero (filter.process (Float4 (1.0f, -1.0f, 0.5f, 3.0f))));

    // A low-pass settled on DC that moves its cutoff continues at DC: no restart from zero.
    const Float4 sr (48000);
    filter.setCoefficients (BiquadCoefficients::makeLowPass (sr, Float4 (1000)));
    // After 2000 samples a 1 kHz low pass has settled on DC at 1. If setCoefficients cleared the
    // state, the next output would start again from a small b0 instead of staying near 1.
    for (int i = 0; i < 2000; ++i)
        filter.process (Float4 (1.0f));
    filter.setCoefficients (BiquadCoefficients::makeLowPass (sr, Float4 (1100)));
    EXPECT_NEAR (filter.process (Float4 (1.0f)).getLane0(), 1.0f, 1e-3f);

    // After reset the first output is only b0 times the input, about 0.005 for an 1100 Hz low pass
    // at 48 kHz.
    filter.reset();
    EXPECT_LT (filter.process (Float4 (1.0f)).getLane0(), 0.01f);
}

TEST (Biquad, ScalarFilterMatchesLaneZeroAndTheDoubleHighPass)
{
    // A 10 Hz high pass designed in double precision, with the same values copied into every lane
    // of a SIMD record.
    const auto s = ScalarBiquadCoefficients::makeHighPass (44100.0, 10.0);
    BiquadCoefficients c;
    c.b0 = Float4 (s.b0);
    c.b1 = Float4 (s.b1);
    c.b2 = Float4 (s.b2);
    c.a1 = Float4 (s.a1);
    c.a2 = Float4 (s.a2);

    // Butterworth: -3 dB at the cutoff, 1 above it.
    EXPECT_NEAR (digitalMagnitude (c, 0, 10.0, 44100.0), std::sqrt (0.5), 1e-3);
    EXPECT_NEAR (digitalMagnitude (c, 0, 1000.0, 44100.0), 1.0, 1e-4);

    ScalarBiquad scalar;
    scalar.setCoefficients (s);
    SimdBiquad vector;
    vector.setCoefficients (c);
    // The exact comparison requires the scalar filter and lane 0 to perform the same float
    // operations in the same order. The impulse at sample 0 adds a sharp start to the sine.
    for (int i = 0; i < 500; ++i)
    {
        const float x = (float) std::sin (0.05 * i) + (i == 0 ? 1.0f : 0.0f);
        ASSERT_EQ (scalar.process (x), vector.process (Float4 (x)).getLane0()) << i;
    }
    // reset must zero both state variables.
    scalar.reset();
    EXPECT_EQ (scalar.z1, 0.0f);
    EXPECT_EQ (scalar.z2, 0.0f);
}
