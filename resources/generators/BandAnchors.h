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

/** The amplifier's band edges, Hz (band b lies between edge b - 1 and edge b). */
constexpr double bandEdgesHz[numBands - 1] = { 63.2444, 222.978, 489.2, 861.911, 1341.11, 1926.8, 2618.98, 3417.64,
                                               4322.8, 5334.44, 6452.58, 7677.2, 9008.31, 10445.9, 11990.0 };

/** The middle of a band in log scale; the outermost bands take their one edge an octave
    below or above (band 0 about 32 Hz, band 15 about 17 kHz). */
inline double bandCentreHz (int band)
{
    const double lo = band > 0 ? bandEdgesHz[band - 1] : bandEdgesHz[0] / 4.0;
    const double hi = band < numBands - 1 ? bandEdgesHz[band] : bandEdgesHz[numBands - 2] * 2.0;
    return std::sqrt (lo * hi);
}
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
