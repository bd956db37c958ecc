/*
 * Redesigns the cabinet's high-pass and low-pass from their frequency and Q fields, first passing
 * the rate, frequency and Q through the design limits; only the coefficients change, so both
 * filter states carry through a refresh.
 */
#include "CabinetFilters.h"

#include "dsp/FilterDesignLimits.h"

namespace quelm
{

void CabinetFilters::refresh() noexcept
{
    const Float4 rate = limitSampleRate (sampleRate);
    lowPass.setCoefficients (BiquadCoefficients::makeLowPassQ (rate,
                                                               limitDesignFrequency (Float4 (lowPassFrequency), rate),
                                                               limitDesignQ (Float4 (lowPassQ))));
    highPass.setCoefficients (BiquadCoefficients::makeHighPassQ (rate,
                                                                 limitDesignFrequency (Float4 (highPassFrequency), rate),
                                                                 limitDesignQ (Float4 (highPassQ))));
}

} // namespace quelm
