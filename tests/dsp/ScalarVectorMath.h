// An independent scalar version of the vector exp, log, sin, cos and tan, written
// step by step from the algorithm descriptions. Every operation is rounded to float
// on its own (through a volatile), so no compiler setting can fuse or reorder them.
// The vector code must agree with it bit for bit.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace quelm::scalarref
{

inline float round (float v)
{
    volatile float r = v;
    return r;
}

inline float add (float a, float b) { return round (a + b); }
inline float sub (float a, float b) { return round (a - b); }
inline float mul (float a, float b) { return round (a * b); }
inline float div (float a, float b) { return round (a / b); }

inline uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

inline float fromBits (uint32_t b)
{
    float x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}

/** Minimum and maximum as the processor's min/max instructions define them:
    the second operand when either is NaN. */
inline float minOf (float a, float b) { return a < b ? a : b; }
inline float maxOf (float a, float b) { return a > b ? a : b; }

/** Truncation to int32; NaN and out-of-range values give INT32_MIN. */
inline int32_t truncToInt (float x)
{
    if (! (x > -2147483904.0f && x < 2147483648.0f))
        return INT32_MIN;
    return (int32_t) x;
}

inline float exp (float x)
{
    x = minOf (x, 88.37626f);
    x = maxOf (x, -88.37626f);

    const float fx = add (mul (x, 1.442695f), 0.5f);
    float t = (float) truncToInt (fx);
    if (t > fx)
        t = sub (t, 1.0f);

    x = sub (x, mul (t, 0.693359375f));
    x = sub (x, mul (t, -0.00021219444f));
    const float z = mul (x, x);

    float y = 0.00019875691f;
    for (float c : { 0.0013981999f, 0.008333452f, 0.041665796f, 0.16666666f, 0.5f })
        y = add (mul (y, x), c);
    y = add (add (mul (y, z), x), 1.0f);

    const uint32_t exponent = (uint32_t) (truncToInt (t) + 127) << 23;
    return mul (y, fromBits (exponent));
}

inline float log (float x)
{
    const bool invalid = x <= 0.0f;
    x = maxOf (x, 1.1754944e-38f);

    const uint32_t bits = bitsOf (x);
    float e = add ((float) ((int32_t) (bits >> 23) - 127), 1.0f);
    const float m = fromBits ((bits & 0x807fffffu) | 0x3f000000u);

    if (m < 0.70710677f)
    {
        e = sub (e, 1.0f);
        x = add (sub (m, 1.0f), m);
    }
    else
    {
        x = sub (m, 1.0f);
    }

    const float z = mul (x, x);
    float y = 0.070376836f;
    for (float c : { -0.1151461f, 0.116769984f, -0.12420141f, 0.14249323f, -0.16668057f,
                     0.20000714f, -0.24999994f, 0.3333333f })
        y = add (mul (y, x), c);
    y = mul (mul (y, x), z);

    y = add (y, mul (e, -0.00021219444f));
    y = sub (y, mul (0.5f, z));
    const float result = add (add (y, x), mul (e, 0.693359375f));
    return invalid ? fromBits (0xffffffffu) : result;
}

struct Trig
{
    int32_t j;
    float sinPoly, cosPoly;
};

inline Trig reduce (float x)
{
    const float a = fromBits (bitsOf (x) & 0x7fffffffu);
    int32_t j = truncToInt (mul (a, 1.2732395f));
    j = (int32_t) (((uint32_t) j + 1u) & ~1u);
    const float y = (float) j;

    const float r = add (add (add (a, mul (y, -0.78515625f)), mul (y, -0.00024187565f)), mul (y, -3.774895e-8f));
    const float z = mul (r, r);

    float p = 2.4433157e-5f;
    p = add (mul (p, z), -0.0013887316f);
    p = add (mul (p, z), 0.041666646f);
    p = mul (mul (p, z), z);
    p = sub (p, mul (z, 0.5f));
    p = add (p, 1.0f);

    float s = -0.00019515296f;
    s = add (mul (s, z), 0.008332161f);
    s = add (mul (s, z), -0.16666655f);
    s = add (mul (mul (s, z), r), r);

    return { j, s, p };
}

inline float flipSign (float v, bool flip) { return flip ? fromBits (bitsOf (v) ^ 0x80000000u) : v; }

inline float sinFrom (float x, const Trig& t)
{
    const float v = (t.j & 2) == 0 ? t.sinPoly : t.cosPoly;
    const bool inputNegative = (bitsOf (x) & 0x80000000u) != 0;
    return flipSign (v, inputNegative != ((t.j & 4) != 0));
}

inline float cosFrom (const Trig& t)
{
    const int32_t j2 = (int32_t) ((uint32_t) t.j - 2u);
    const float v = (j2 & 2) == 0 ? t.sinPoly : t.cosPoly;
    return flipSign (v, (j2 & 4) == 0);
}

inline float sin (float x) { return sinFrom (x, reduce (x)); }
inline float cos (float x) { return cosFrom (reduce (x)); }

inline float tan (float x)
{
    const Trig t = reduce (x);
    return div (sinFrom (x, t), cosFrom (t));
}

} // namespace quelm::scalarref
