/*
 * Designs the two four-lane biquads of one equaliser channel and measures their joint response.
 * Both designs fold the bypass switches into the gains first and pass frequency and Q through the
 * shared design limits. The magnitude query multiplies the two biquads' per-lane magnitudes, then
 * all four lanes, giving the product over the eight sections.
 */
#include "EQBandFilter.h"

#include "dsp/FilterDesignLimits.h"

namespace quelm
{

void EQBandFilter::designPeak (Float4 frequency, Float4 q, Float4 gain) noexcept
{
    Float4::assignIfGreaterOrEqual (gain, peakBypass, Float4 (0.5f), Float4 (1.0f));
    peakBiquad.setCoefficients (BiquadCoefficients::makePeak (sampleRate, limitDesignFrequency (frequency, sampleRate),
                                                              limitDesignQ (q), gain));
}

void EQBandFilter::designCompound (Float4 frequency, Float4 q, Float4 gain) noexcept
{
    Float4::assignIfGreaterOrEqual (gain, compoundBypass, Float4 (0.5f), Float4 (1.0f));
    // The high-pass and low-pass in lanes 2 and 3 have no gain to flatten them, so their switches
    // are read from compoundBypass and passed to the design as flags.
    const bool flatHighPass = compoundBypass.getLane2() >= 0.5f;
    const bool flatLowPass = compoundBypass.getLane3() >= 0.5f;
    compoundBiquad.setCoefficients (BiquadCoefficients::makeEqShelfAndPassLanes (sampleRate,
                                                                                 limitDesignFrequency (frequency, sampleRate),
                                                                                 limitDesignQ (q), gain,
                                                                                 flatHighPass, flatLowPass));
}

float EQBandFilter::getMagnitudeForFrequency (float f) const noexcept
{
    const Float4 frequency (f);
    const Float4 m = peakBiquad.coefficients.magnitude (frequency, sampleRate)
                   * compoundBiquad.coefficients.magnitude (frequency, sampleRate);
    return ((m.getLane0() * m.getLane1()) * m.getLane2()) * m.getLane3();
}

} // namespace quelm
