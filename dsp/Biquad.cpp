/*
 * Builds normalised second-order coefficients from frequency, Q and gain, four independent lanes
 * per call in Float4, plus a double-precision high-pass for the scalar filter. Low-pass and
 * band-pass designs start from the cotangent of π·f/fs and high-pass designs from its tangent,
 * then share the two tail helpers; the peak and shelves use the sine, cosine and gain root from
 * cookbookTerms. makeEqShelfAndPassLanes builds four whole designs and merges one lane of each
 * through takeLane, and magnitude evaluates any coefficient set's gain at a frequency.
 */
#include "Biquad.h"

#include <cmath>

namespace quelm
{

namespace
{
    // Functions rather than namespace-scope constants: a design may run during
    // another file's static initialisation, before such constants would be set.
    inline Float4 one() noexcept { return Float4 (1.0f); }
    inline Float4 two() noexcept { return Float4 (2.0f); }

    constexpr float pi = 3.1415927f;
    constexpr float twoPi = 6.2831855f;

    /** The shared tail of the two low-pass designs: c is (1/q) × k. */
    BiquadCoefficients lowPassFromCotangent (Float4 k, Float4 c) noexcept
    {
        // For f = fs/4 and the Butterworth c = √2·k: k = 1, n = 1/3.414 ≈ 0.293, so b = 0.293,
        // 0.586, 0.293, a1 = 0 and a2 ≈ 0.172, and DC gain is 1.172 / 1.172 = 1.
        const Float4 kk = k * k;
        const Float4 n = one() / ((c + one()) + kk);
        const Float4 twoN = two() * n;
        return { n, twoN, n, (one() - kk) * twoN, ((one() - c) + kk) * n };
    }

    /** The shared tail of the two high-pass designs: d is the normalising denominator. */
    BiquadCoefficients highPassFromTangent (Float4 k, Float4 c, Float4 d) noexcept
    {
        const Float4 kk = k * k;
        // Taps n, -2n, n cancel at DC; with k = 1 and c = √2 the pair a1 = 0, a2 ≈ 0.172 matches
        // the low-pass at the same frequency.
        const Float4 n = one() / d;
        return { n, Float4 (-2.0f) * n, n, (two() * n) * (kk - one()), ((one() - c) + kk) * n };
    }

    Float4 cotangentOf (Float4 sampleRate, Float4 frequency) noexcept
    {
        return one() / Float4::tan ((Float4 (pi) * frequency) / sampleRate);
    }

    Float4 tangentOf (Float4 sampleRate, Float4 frequency) noexcept
    {
        return Float4::tan ((Float4 (pi) * frequency) / sampleRate);
    }

    struct Cookbook
    {
        Float4 s, co, a;
    };

    Cookbook cookbookTerms (Float4 sampleRate, Float4 frequency, Float4 gain) noexcept
    {
        // a is the square root of the linear gain, so the designs below reach gain as a·a: gain 4
        // gives a = 2.
        const Float4 w = (Float4 (twoPi) * frequency) / sampleRate;
        return { Float4::sin (w), Float4::cos (w), Float4::sqrt (gain) };
    }

    Float4 selectLane (int lane, Float4 chosen, Float4 other) noexcept
    {
        // Only the chosen lane's word has all bits set (-1); lane must be 0..3, the size of m.
        alignas (16) int32_t m[4] = { 0, 0, 0, 0 };
        m[lane] = -1;
        return simdSelect (_mm_load_ps (reinterpret_cast<const float*> (m)), chosen.v, other.v);
    }

    BiquadCoefficients takeLane (int lane, const BiquadCoefficients& from, const BiquadCoefficients& into) noexcept
    {
        return { selectLane (lane, from.b0, into.b0), selectLane (lane, from.b1, into.b1),
                 selectLane (lane, from.b2, into.b2), selectLane (lane, from.a1, into.a1),
                 selectLane (lane, from.a2, into.a2) };
    }
}

BiquadCoefficients BiquadCoefficients::makeLowPass (Float4 sampleRate, Float4 frequency) noexcept
{
    const Float4 k = cotangentOf (sampleRate, frequency);
    return lowPassFromCotangent (k, Float4::sqrt (two()) * k);
}

BiquadCoefficients BiquadCoefficients::makeLowPassQ (Float4 sampleRate, Float4 frequency, Float4 q) noexcept
{
    const Float4 k = cotangentOf (sampleRate, frequency);
    return lowPassFromCotangent (k, (one() / q) * k);
}

BiquadCoefficients BiquadCoefficients::makeBandPass (Float4 sampleRate, Float4 frequency, Float4 q) noexcept
{
    const Float4 k = cotangentOf (sampleRate, frequency);
    const Float4 c = (one() / q) * k;
    const Float4 kk = k * k;
    const Float4 n = one() / ((c + one()) + kk);
    // b0 is n·c and b2 its negative with b1 zero, so the taps cancel at DC and at half the sample
    // rate; the denominator is the low-pass one.
    return { (n * k) / q, Float4(), ((Float4() - n) * k) / q, (two() * n) * (one() - kk), ((one() - c) + kk) * n };
}

BiquadCoefficients BiquadCoefficients::makeHighPass (Float4 sampleRate, Float4 frequency) noexcept
{
    const Float4 k = tangentOf (sampleRate, frequency);
    const Float4 c = Float4::sqrt (two()) * k;
    return highPassFromTangent (k, c, (one() + c) + k * k);
}

BiquadCoefficients BiquadCoefficients::makeHighPassQ (Float4 sampleRate, Float4 frequency, Float4 q) noexcept
{
    const Float4 k = tangentOf (sampleRate, frequency);
    const Float4 c = (one() / q) * k;
    return highPassFromTangent (k, c, (c + one()) + k * k);
}

BiquadCoefficients BiquadCoefficients::makePeak (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept
{
    const auto t = cookbookTerms (sampleRate, frequency, gain);
    const Float4 alpha = (t.s * Float4 (0.5f)) / q;
    // At the centre the response is (1 + alpha·a) / (1 + alpha/a) = a², e.g. 4 for a = 2; b1 and
    // a1 share one value.
    const Float4 i = one() / (one() + alpha / t.a);
    const Float4 b1 = (t.co * Float4 (-2.0f)) * i;
    return { (one() + alpha * t.a) * i, b1, (one() - alpha * t.a) * i, b1, (one() - alpha / t.a) * i };
}

BiquadCoefficients BiquadCoefficients::makeHighShelf (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept
{
    const auto t = cookbookTerms (sampleRate, frequency, gain);
    // beta is 2·√a·alpha written as sin w·√a/q. For gain 1, a = 1, m and u are 0 and p is 2, so
    // each numerator tap equals its denominator tap and the shelf is flat.
    const Float4 beta = (t.s * Float4::sqrt (t.a)) / q;
    const Float4 p = one() + t.a, m = t.a - one();
    const Float4 u = t.co * m, v = t.co * p;
    const Float4 i = one() / ((p - u) + beta);
    return { (((u + p) + beta) * t.a) * i,
             ((Float4 (-2.0f) * t.a) * (v + m)) * i,
             (((u + p) - beta) * t.a) * i,
             ((m - v) * two()) * i,
             ((p - u) - beta) * i };
}

BiquadCoefficients BiquadCoefficients::makeLowShelf (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept
{
    const auto t = cookbookTerms (sampleRate, frequency, gain);
    const Float4 beta = (t.s * Float4::sqrt (t.a)) / q;
    const Float4 p = one() + t.a, m = t.a - one();
    const Float4 u = t.co * m, v = t.co * p;
    // The cosine terms enter with the opposite signs to the high shelf; gain 1 again gives equal
    // taps and a flat response.
    const Float4 i = one() / ((u + p) + beta);
    return { (((p - u) + beta) * t.a) * i,
             ((two() * t.a) * (m - v)) * i,
             (((p - u) - beta) * t.a) * i,
             ((v + m) * Float4 (-2.0f)) * i,
             ((u + p) - beta) * i };
}

BiquadCoefficients BiquadCoefficients::makeEqShelfAndPassLanes (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain,
                                                                bool flatHighPass, bool flatLowPass) noexcept
{
    // All four designs run on every lane; lane 0 stays from the low shelf and takeLane swaps in
    // lane 1, 2 and 3 of the other three.
    const auto lowShelf = makeLowShelf (sampleRate, frequency, q, gain);
    const auto highShelf = makeHighShelf (sampleRate, frequency, q, gain);
    // A shelf of gain 1 and Q 1 passes everything unchanged, which is what the flat options
    // select.
    const auto highPass = flatHighPass ? makeHighShelf (sampleRate, frequency, one(), one())
                                       : makeHighPassQ (sampleRate, frequency, q);
    const auto lowPass = flatLowPass ? makeLowShelf (sampleRate, frequency, one(), one())
                                     : makeLowPassQ (sampleRate, frequency, q);

    auto result = lowShelf;
    result = takeLane (1, highShelf, result);
    result = takeLane (2, highPass, result);
    result = takeLane (3, lowPass, result);
    return result;
}

BiquadCoefficients BiquadCoefficients::fromUnnormalised (Float4 b0, Float4 b1, Float4 b2,
                                                         Float4 a0, Float4 a1, Float4 a2) noexcept
{
    // a0 must be nonzero in every lane; zero gives infinities or NaNs.
    const Float4 inv = one() / a0;
    return { b0 * inv, b1 * inv, b2 * inv, a1 * inv, a2 * inv };
}

Float4 BiquadCoefficients::magnitude (Float4 frequency, Float4 sampleRate) const noexcept
{
    // Numerator and denominator are evaluated at z = e^jw multiplied through by z², so cos 2w
    // appears as cc - ss and sin 2w as 2·cs, with a0 = 1 in the denominator.
    const Float4 w = ((frequency / sampleRate) * Float4 (pi)) * two();
    const Float4 s = Float4::sin (w);
    const Float4 c = Float4::cos (w);
    const Float4 cc = c * c, ss = s * s, cs = c * s;

    const Float4 numRe = ((cc * b0 - ss * b0) + c * b1) + b2;
    const Float4 numIm = (two() * b0) * cs + s * b1;
    const Float4 denRe = ((cc - ss) + c * a1) + a2;
    const Float4 denIm = s * a1 + two() * cs;

    // At frequency 0, s = 0 and c = 1, so this is |b0 + b1 + b2| / |1 + a1 + a2|, the DC gain.
    return Float4::sqrt (numRe * numRe + numIm * numIm) / Float4::sqrt (denRe * denRe + denIm * denIm);
}

ScalarBiquadCoefficients ScalarBiquadCoefficients::makeHighPass (double sampleRate, double frequency) noexcept
{
    // The same Butterworth high-pass as the Float4 design, kept in double until each coefficient
    // is rounded to float; fs 48000 and f 12000 give k = 1, n ≈ 0.293, a1 = 0, a2 ≈ 0.172.
    const double k = std::tan ((frequency * 3.141592653589793) / sampleRate);
    const double kk = k * k;
    const double r = std::sqrt (2.0);
    const double n = 1.0 / ((r * k + 1.0) + kk);

    ScalarBiquadCoefficients c;
    c.b0 = (float) n;
    c.b1 = (float) (n * -2.0);
    c.b2 = (float) n;
    c.a1 = (float) ((n + n) * (kk - 1.0));
    c.a2 = (float) (((1.0 - r * k) + kk) * n);
    return c;
}

ScalarBiquadCoefficients ScalarBiquadCoefficients::fromUnnormalised (double b0, double b1, double b2,
                                                                     double a0, double a1, double a2) noexcept
{
    const double inv = 1.0 / a0;
    ScalarBiquadCoefficients c;
    c.b0 = (float) (b0 * inv);
    c.b1 = (float) (b1 * inv);
    c.b2 = (float) (b2 * inv);
    c.a1 = (float) (a1 * inv);
    c.a2 = (float) (a2 * inv);
    return c;
}

} // namespace quelm
