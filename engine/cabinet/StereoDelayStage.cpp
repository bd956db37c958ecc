#include "StereoDelayStage.h"

namespace quelm
{

void StereoDelayStage::init()
{
    sampleRate = Float4 (44100.0f);
    resetDelaySamples();

    for (int j = 0; j < 4; ++j)
    {
        auto& unit = units[j];
        unit.resize (lineFrames);
        unit.passThrough = true;
        unit.tapDelay[0] = unit.tapDelay[1] = Float4();
        unit.tapGain[unit.activeTap] = Float4 (1.0f);
        unit.tapGain[1 - unit.activeTap] = Float4();

        delayTimes[j] = Float4 (0.0001f);
        delaySamples[j] = Float4 (1.0f);
        mixes[j] = Float4 (1.0f);
    }
}

void StereoDelayStage::applyDelays() noexcept
{
    for (int j = 0; j < 4; ++j)
    {
        units[j].setDelayImmediately (delaySamples[j]);
        units[j].clear();
    }
}

void StereoDelayStage::resetDelaySamples() noexcept
{
    for (auto& d : delaySamples)
        d = Float4 (1.0f);
}

void StereoDelayStage::refresh() noexcept
{
    for (int j = 0; j < 4; ++j)
    {
        delaySamples[j] = (delayTimes[j] + Float4 (2.7e-5f)) * sampleRate;
        units[j].crossfadeToDelay (delaySamples[j]);
    }
}

void StereoDelayStage::process (Float4* frames, int numSamples) noexcept
{
    if (frames == nullptr)
        return;

    // The mixes are live fields a cabinet load may rewrite: take them once per block.
    Float4 mix[4], rest[4];
    for (int j = 0; j < 4; ++j)
    {
        mix[j] = mixes[j];
        rest[j] = Float4 (1.0f) - mix[j];
    }

    for (int n = 0; n < numSamples; ++n)
    {
        Float4* e = frames + 8 * n;

        // Rows 0 and 2 delay their left channel, rows 1 and 3 their right one.
        const Float4 d0 = units[0].tick (e[0]);
        const Float4 d1 = units[1].tick (e[3]);
        const Float4 d2 = units[2].tick (e[4]);
        const Float4 d3 = units[3].tick (e[7]);

        const Float4 r0 = e[1], l1 = e[2], r2 = e[5], l3 = e[6];

        e[0] = mix[0] * d0 + rest[0] * r0;
        e[1] = mix[0] * r0 + rest[0] * d0;
        e[2] = mix[1] * l1 + rest[1] * d1;
        e[3] = mix[1] * d1 + rest[1] * l1;
        e[4] = mix[2] * d2 + rest[2] * r2;
        e[5] = mix[2] * r2 + rest[2] * d2;
        e[6] = mix[3] * l3 + rest[3] * d3;
        e[7] = mix[3] * d3 + rest[3] * l3;
    }
}

} // namespace quelm
