// Per-sample steps of the processor's own chain after the ambience reverb.
#pragma once

#include "dsp/Float4.h"
#include "pedals/drive/ExpSoftClip.h"

namespace quelm
{

struct StereoSample
{
    float left, right;
};

/** The ambience mix m of both channels, then the stereo width w: at w = 1 the image is
    untouched, at w = 0 both channels carry (L + R) × 0.697. */
inline StereoSample mixAndWidth (float dryLeft, float dryRight, float wetLeft, float wetRight,
                                 float m, float w) noexcept
{
    const float l = m * wetLeft + (1.0f - m) * dryLeft;
    const float r = m * wetRight + (1.0f - m) * dryRight;
    const float s = 1.0f - w;
    const float narrowing = 1.0f - 0.303f * s;
    return { (l + s * r) * narrowing, (r + s * l) * narrowing };
}

/** The ambience mix of the single channel. */
inline float mixMono (float dry, float wet, float m) noexcept
{
    return m * wet + (1.0f - m) * dry;
}

/** The frame times (boost + 1), then per lane 1 - e^(-y) above 0 and e^y - 1 otherwise:
    always inside (-1, 1). */
inline Float4 boostAndSoftClip (Float4 frame, float boost) noexcept
{
    return expSoftClipWithSlope (frame * Float4 (boost + 1.0f), Float4 (1.0f));
}

/** The same for two samples at once, {L0, R0, L1, R1}, with their own boosts: lane for lane
    what boostAndSoftClip gives each of them. */
inline Float4 boostAndSoftClipPair (Float4 pair, float boost0, float boost1) noexcept
{
    const float g0 = boost0 + 1.0f, g1 = boost1 + 1.0f;
    return expSoftClipWithSlope (pair * Float4 (g0, g0, g1, g1), Float4 (1.0f));
}

} // namespace quelm
