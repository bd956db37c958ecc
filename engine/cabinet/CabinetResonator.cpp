#include "CabinetResonator.h"

#include "dsp/FilterDesignLimits.h"

namespace quelm
{

CabinetResonator::CabinetResonator()
{
    line.resize (lineFrames);
}

void CabinetResonator::prepare() noexcept
{
    const Float4 rate = limitSampleRate (sampleRate);
    bandPass.setCoefficients (BiquadCoefficients::makeBandPass (rate, limitDesignFrequency (frequencies, rate),
                                                                Float4 (2.5f)));

    // Two periods, kept inside the line whatever the record holds.
    delaySamples = (Float4 (2.0f) * sampleRate) / frequencies;
    delaySamples = Float4::min (delaySamples, Float4 ((float) (lineFrames - 2)));
    if (line.ring != nullptr)
        line.setDelay (delaySamples);
}

void CabinetResonator::reset() noexcept
{
    line.clear();
    bandPass.reset();
}

} // namespace quelm
