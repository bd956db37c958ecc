/*
 * Draws the view's LFO picture by stepping a local phase through tickShapedLfo by rateHz/256
 * cycles per point, so the 256 points cover one second (2 Hz steps 0.0078125).
 */
#include "pedals/modulation/ShapedLfo.h"

namespace quelm
{

void computeShapedLfoCurves (float rateHz, float rightLead, float exponent, float depth,
                             float* left, float* right) noexcept
{
    Float4 p;
    const float step = rateHz / (float) shapedLfoCurvePoints;

    for (int i = 0; i < shapedLfoCurvePoints; ++i)
    {
        const Float4 s = tickShapedLfo (p, rightLead, step, exponent);
        left[i] = 0.5f * s.getLane0() * depth;
        right[i] = 0.5f * s.getLane1() * depth;
    }
}

} // namespace quelm
