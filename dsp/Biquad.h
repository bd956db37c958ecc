// Second-order sections: coefficient designs, the four-lane filter and a scalar one.
//
// Lane k of every design is made from lane k of each argument, so four different
// filters can be designed at once. Coefficients are normalised (a0 = 1) and the
// feedback terms enter with a minus sign:
//     y = b0·x + b1·x[-1] + b2·x[-2] - a1·y[-1] - a2·y[-2]
#pragma once

#include "Float4.h"

namespace quelm
{

struct BiquadCoefficients
{
    Float4 b0, b1, b2, a1, a2;

    /** Butterworth low-pass (Q = 1/√2). */
    static BiquadCoefficients makeLowPass (Float4 sampleRate, Float4 frequency) noexcept;
    /** Butterworth high-pass (Q = 1/√2). */
    static BiquadCoefficients makeHighPass (Float4 sampleRate, Float4 frequency) noexcept;
    static BiquadCoefficients makeLowPassQ (Float4 sampleRate, Float4 frequency, Float4 q) noexcept;
    static BiquadCoefficients makeHighPassQ (Float4 sampleRate, Float4 frequency, Float4 q) noexcept;
    /** Constant-peak band-pass: 0 dB at the centre. */
    static BiquadCoefficients makeBandPass (Float4 sampleRate, Float4 frequency, Float4 q) noexcept;
    /** Peaking equaliser; gain is linear and reached at the centre. */
    static BiquadCoefficients makePeak (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept;
    static BiquadCoefficients makeLowShelf (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept;
    static BiquadCoefficients makeHighShelf (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept;

    /** Lanes 0-3: low shelf, high shelf, high-pass (flat when flatHighPass), low-pass (flat when flatLowPass). */
    static BiquadCoefficients makeEqShelfAndPassLanes (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain,
                                                       bool flatHighPass, bool flatLowPass) noexcept;

    static BiquadCoefficients fromUnnormalised (Float4 b0, Float4 b1, Float4 b2, Float4 a0, Float4 a1, Float4 a2) noexcept;

    /** |H(e^jw)| per lane at the given frequency. */
    Float4 magnitude (Float4 frequency, Float4 sampleRate) const noexcept;
};

/** Four independent transposed-direct-form-II biquads, one per lane. */
struct SimdBiquad
{
    BiquadCoefficients coefficients;   // all zero until set: a new filter outputs 0
    Float4 z1, z2;

    Float4 process (Float4 x) noexcept
    {
        const auto& c = coefficients;
        const Float4 y = c.b0 * x + z1;
        z1 = (c.b1 * x - c.a1 * y) + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }

    void reset() noexcept { z1 = z2 = Float4(); }

    /** Keeps the state, so a filter whose coefficients change between samples continues smoothly. */
    void setCoefficients (const BiquadCoefficients& c) noexcept { coefficients = c; }
};

struct ScalarBiquadCoefficients
{
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    /** Butterworth high-pass computed in double precision. */
    static ScalarBiquadCoefficients makeHighPass (double sampleRate, double frequency) noexcept;
    static ScalarBiquadCoefficients fromUnnormalised (double b0, double b1, double b2,
                                                      double a0, double a1, double a2) noexcept;
};

struct ScalarBiquad
{
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;

    float process (float x) noexcept
    {
        const float y = b0 * x + z1;
        z1 = (b1 * x - a1 * y) + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void reset() noexcept { z1 = z2 = 0.0f; }

    void setCoefficients (const ScalarBiquadCoefficients& c) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
    }
};

} // namespace quelm
