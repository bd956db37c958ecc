// The LFO of the tremolo and vibrato: a sine of the phase raised to a power ("Duty"),
// the right lane leading the left ("Phase").
#pragma once

#include "dsp/Float4.h"

namespace quelm
{

/** "Frequency" value to LFO rate: 0.5..10 Hz. */
inline float shapedLfoRateHz (float frequencyValue) noexcept
{
    return (float) ((double) frequencyValue * 9.5 + 0.5);
}

/** Number of points in each wave picture of computeShapedLfoCurves. */
constexpr int shapedLfoCurvePoints = 256;

/** Advances lfoPhase (per lane, in (0, 1]) by one frame and returns sin (2π × phase^exponent).
    Lane 1 is first moved to lane 0 + rightLead cycles. */
inline Float4 tickShapedLfo (Float4& lfoPhase, float rightLead, float increment, float exponent) noexcept
{
    const SimdVec lane1Mask = _mm_castsi128_ps (_mm_setr_epi32 (0, -1, 0, 0));
    const Float4 led = Float4::splatLane0 (lfoPhase) + Float4 (rightLead);
    lfoPhase = simdSelect (lane1Mask, led, lfoPhase);

    lfoPhase += Float4 (increment);
    const Float4 one (1.0f);
    lfoPhase = simdSelect (_mm_cmpgt_ps (lfoPhase, one), lfoPhase - one, lfoPhase);

    const Float4 shaped = Float4::exp (Float4 (exponent) * Float4::log (lfoPhase));
    return Float4::sin (Float4 (6.2831855f) * shaped);
}

/** One second of the wave at rateHz for the pedal views, centred on 0 and scaled by
    0.5 × depth. rightLead is in whole cycles here. Writes shapedLfoCurvePoints values
    into each of left and right. */
void computeShapedLfoCurves (float rateHz, float rightLead, float exponent, float depth,
                             float* left, float* right) noexcept;

} // namespace quelm
