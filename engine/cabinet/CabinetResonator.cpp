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

void CabinetResonator::processRun (const Float4* frames, float* left, float* right, int n) noexcept
{
    SimdBiquad filter = bandPass;
    const Float4 gains = outputGains;
    const auto put = [left, right] (int i, Output o)
    {
        left[i] = o.left;
        if (right != nullptr)
            right[i] = o.right;
    };

    if (line.ring == nullptr)
    {
        for (int i = 0; i < n; ++i)
        {
            filter.process (frames[i]);
            put (i, addResonances (frames[i], Float4(), gains));
        }
    }
    else
    {
        SimdDelayLine::TickRun run (line);
        for (int i = 0; i < n; ++i)
            put (i, addResonances (frames[i], run.tick (filter.process (frames[i])), gains));
        run.finish();
    }

    bandPass.z1 = filter.z1;
    bandPass.z2 = filter.z2;
}

void CabinetResonator::reset() noexcept
{
    line.clear();
    bandPass.reset();
}

} // namespace quelm
