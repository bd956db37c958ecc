// Signals, measurements and set-up shared by the pedal tests.
#pragma once

#include "dsp/Float4.h"
#include "dsp/ScopedFlushDenormals.h"
#include "pedals/board/Pedal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace quelm::test
{

using Frames = std::vector<Float4>;

constexpr float testRate = 48000.0f;
constexpr double twoPi = 6.283185307179586;

/** The board's type-change sequence: init, rate, reset, snap. */
inline void prepareAsSelected (Pedal& pedal, float rate = testRate)
{
    pedal.init();
    pedal.setSampleRate (rate);
    pedal.reset();
    pedal.snapSmoothing();
}

/** Knobs 0, 1, ... set on an initialised pedal before the rate, reset and snap: the
    order in which the board's prepare finds the knobs a host or a state has set. */
inline void prepareWithKnobs (Pedal& pedal, std::initializer_list<float> knobs, float rate = testRate)
{
    pedal.init();
    int index = 0;
    for (float value : knobs)
        pedal.setParameter (index++, value);
    pedal.setSampleRate (rate);
    pedal.reset();
    pedal.snapSmoothing();
}

/** Stereo white noise in lanes 0 and 1, reproducible from the seed. */
inline Frames noiseFrames (int n, float amplitude = 0.5f, std::uint32_t seed = 1)
{
    Frames frames ((std::size_t) n);
    std::uint32_t state = seed * 2654435761u + 12345u;
    auto next = [&state, amplitude]
    {
        state = state * 1664525u + 1013904223u;
        return amplitude * ((float) (state >> 8) / 8388608.0f - 1.0f);
    };
    for (auto& f : frames)
    {
        const float l = next();
        const float r = next();
        f = Float4 (l, r, 0.0f, 0.0f);
    }
    return frames;
}

/** The same sine in lanes 0 and 1. */
inline Frames sineFrames (int n, double frequency, float amplitude, float rate = testRate)
{
    Frames frames ((std::size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const auto s = (float) (amplitude * std::sin (twoPi * frequency * i / rate));
        frames[(std::size_t) i] = Float4 (s, s, 0.0f, 0.0f);
    }
    return frames;
}

/** ±amplitude alternating on both sides: a Nyquist tone whose magnitude never dips. */
inline Frames nyquistFrames (int n, float amplitude)
{
    Frames frames ((std::size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const float v = (i & 1) ? -amplitude : amplitude;
        frames[(std::size_t) i] = Float4 (v, v, 0.0f, 0.0f);
    }
    return frames;
}

inline Frames impulseFrames (int n, float left = 1.0f, float right = 1.0f)
{
    Frames frames ((std::size_t) n);
    frames[0] = Float4 (left, right, 0.0f, 0.0f);
    return frames;
}

/** Runs the frames through the pedal in blocks of the given length. */
inline void processInBlocks (Pedal& pedal, Frames& frames, int blockSize)
{
    for (std::size_t start = 0; start < frames.size(); start += (std::size_t) blockSize)
    {
        const auto n = (int) std::min<std::size_t> ((std::size_t) blockSize, frames.size() - start);
        pedal.process (frames.data() + start, n);
    }
}

inline double rms (const Frames& frames, int lane, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
    {
        const double v = frames[i].lane (lane);
        sum += v * v;
    }
    return std::sqrt (sum / (double) (to - from));
}

inline double peak (const Frames& frames, int lane, std::size_t from, std::size_t to)
{
    double p = 0.0;
    for (std::size_t i = from; i < to; ++i)
        p = std::max (p, (double) std::fabs (frames[i].lane (lane)));
    return p;
}

inline std::size_t argMaxAbs (const Frames& frames, int lane, std::size_t from, std::size_t to)
{
    std::size_t best = from;
    for (std::size_t i = from; i < to; ++i)
        if (std::fabs (frames[i].lane (lane)) > std::fabs (frames[best].lane (lane)))
            best = i;
    return best;
}

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }

/** True when every lane of every frame is finite and not subnormal. */
inline bool allNormalOrZero (const Frames& frames)
{
    for (const auto& f : frames)
        for (int lane = 0; lane < 4; ++lane)
        {
            const int c = std::fpclassify (f.lane (lane));
            if (c != FP_ZERO && c != FP_NORMAL)
                return false;
        }
    return true;
}

inline bool allFinite (const Frames& frames)
{
    return std::all_of (frames.begin(), frames.end(), [] (Float4 f) { return std::isfinite (f.getLane0()) && std::isfinite (f.getLane1()); });
}

inline bool bitIdentical (const Frames& a, const Frames& b)
{
    if (a.size() != b.size())
        return false;
    return a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (Float4)) == 0;   // empty: no data pointer
}

} // namespace quelm::test
