// The cabinet's high-pass and low-pass on the output frame {L, R, L, R}.
#pragma once

#include "dsp/Biquad.h"

namespace quelm
{

struct CabinetFilters
{
    SimdBiquad lowPass, highPass;     // silent until the first refresh
    float lowPassFrequency = 12000.0f;
    float lowPassQ = 1.2f;
    float highPassFrequency = 100.0f;
    float highPassQ = 1.2f;
    Float4 sampleRate { 44100.0f };

    /** Designs both filters from the fields above; their states carry on. */
    void refresh() noexcept;

    Float4 process (Float4 frame) noexcept
    {
        return lowPass.process (highPass.process (frame));
    }

    /** process on n frames in place, the two filters on copies held in registers. */
    void processRun (Float4* frames, int n) noexcept
    {
        SimdBiquad high = highPass, low = lowPass;
        for (int i = 0; i < n; ++i)
            frames[i] = low.process (high.process (frames[i]));
        highPass.z1 = high.z1;
        highPass.z2 = high.z2;
        lowPass.z1 = low.z1;
        lowPass.z2 = low.z2;
    }
};

} // namespace quelm
