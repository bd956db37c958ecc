#include "StereoDelayUnit.h"

namespace quelm
{

void StereoDelayUnit::resize (int frames)
{
    line.resize (frames);
    invalidateReads();
}

void StereoDelayUnit::clear() noexcept
{
    if (line.ring != nullptr)
        line.resize (line.size);   // same length: clears in place, no allocation
    invalidateReads();
}

void StereoDelayUnit::setDelayImmediately (Float4 d) noexcept
{
    passThrough = simdIsZero (d);
    tapDelay[0] = tapDelay[1] = d;
    activeTap &= 1;
    tapGain[activeTap] = Float4 (1.0f);
    tapGain[1 - activeTap] = Float4();
}

void StereoDelayUnit::crossfadeToDelay (Float4 d) noexcept
{
    passThrough = simdIsZero (d);
    activeTap = 1 - (activeTap & 1);
    tapDelay[activeTap] = d;
    tapGain[activeTap] = Float4();
    fadeCountdown = fadeLength;
}

} // namespace quelm
