// Per-band values described by five anchors, at bands 0, 2, 5, 10 and 15
// (about 40 Hz, 350 Hz, 1.6 kHz, 5.9 kHz and 13 kHz).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace quelm::generators
{

constexpr int numBands = 16;
constexpr int numAnchors = 5;
constexpr int anchorBands[numAnchors] = { 0, 2, 5, 10, 15 };

enum class Interpolation
{
    linear,       // evenly in the band index
    geometric     // evenly in log scale between two positive anchors (linear otherwise): for
                  // quantities that scale with the bands' periods, such as delays
};

inline std::array<double, numBands> interpolateBands (const std::array<double, numAnchors>& anchors,
                                                      Interpolation mode = Interpolation::linear)
{
    std::array<double, numBands> values {};

    for (int band = 0; band < numBands; ++band)
    {
        int segment = 0;
        while (segment < numAnchors - 2 && band > anchorBands[segment + 1])
            ++segment;

        const double t = (double) (band - anchorBands[segment]) / (anchorBands[segment + 1] - anchorBands[segment]);
        const double a = anchors[(std::size_t) segment], b = anchors[(std::size_t) segment + 1];
        const bool logScale = mode == Interpolation::geometric && a > 0.0 && b > 0.0;
        values[(std::size_t) band] = logScale ? a * std::pow (b / a, t) : a + (b - a) * t;
    }

    return values;
}

} // namespace quelm::generators
