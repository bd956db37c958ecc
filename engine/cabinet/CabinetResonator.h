// Two resonances per channel: a band-pass feeding a delay line with feedback two
// periods long, added to the frame. Lanes 0 and 2 carry left, 1 and 3 right.
#pragma once

#include "dsp/Biquad.h"
#include "dsp/SimdDelayLine.h"

namespace quelm
{

struct CabinetResonator
{
    static constexpr int lineFrames = 64000;

    struct Output
    {
        float left, right;
    };

    Float4 sampleRate { 44100.0f };
    Float4 frequencies { 100.0f };       // Hz per lane
    Float4 feedbackSetting;              // kept from the record; the line's feedback stays as set once
    Float4 outputGains { 0.5f };
    Float4 delaySamples;
    SimdBiquad bandPass;
    SimdDelayLine line;                  // line.feedback is the resonance feedback

    /** Sizes the line (allocation). */
    CabinetResonator();

    /** Designs the band-pass and sets the delay from sampleRate and frequencies. */
    void prepare() noexcept;

    /** Silences the line and the band-pass. */
    void reset() noexcept;

    Output process (Float4 frame) noexcept
    {
        const Float4 b = bandPass.process (frame);
        return addResonances (frame, line.ring != nullptr ? line.tick (b) : Float4(), outputGains);
    }

    /** process for each of n frames, the left and right results into left[i] and right[i]
        (right may be null). The band-pass and the line run on copies held in registers. */
    void processRun (const Float4* frames, float* left, float* right, int n) noexcept;

private:
    static Output addResonances (Float4 frame, Float4 resonances, Float4 gains) noexcept
    {
        const Float4 o = gains * resonances;
        return { (o.getLane2() + o.getLane0()) + frame.getLane0(),
                 (o.getLane3() + o.getLane1()) + frame.getLane1() };
    }
};

} // namespace quelm
