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

    /** Sizes the line (allocation): long enough for two periods of any resonance by default. */
    explicit CabinetResonator (int frames = lineFrames);

    /** Designs the band-pass, sets the delay and takes the gains from sampleRate, frequencies
        and outputGains, at once. */
    void prepare() noexcept;

    /** Silences the line and the band-pass. */
    void reset() noexcept;

    /** Scales everything the resonances still ring with (the frames the line will read, the
        band-pass state) by k: a change of output level makes up for it, so that the ring
        goes on at the level it was heard at. */
    void scaleHistory (float k) noexcept;

    /** Takes another resonator's settings and as much of its ring as its own line holds
        (delays beyond it are shortened to fit), so that it rings on as that one would. */
    void copyStateFrom (const CabinetResonator& other) noexcept;

    /** reset for the audio thread: silences only the frames the delays reach. */
    void silence() noexcept;

    /** Whether it rings at these frequencies with these output gains: a ring can go on into
        a cabinet that resonates alike, and only then. */
    bool resonatesAt (Float4 otherFrequencies, Float4 otherOutputGains) const noexcept
    {
        return simdAllEqual (frequencies.v, otherFrequencies.v) && simdAllEqual (outputGains.v, otherOutputGains.v);
    }

    Output process (Float4 frame) noexcept { return mix (frame, resonance (frame)); }

    /** The resonances a frame adds, before they are added to it. */
    Float4 resonance (Float4 frame) noexcept
    {
        const Float4 b = bandPass.process (frame);
        const Float4 t = line.ring != nullptr ? line.tick (b) : Float4();
        return outputGains * t;
    }

    /** process for each of n frames, the left and right results into left[i] and right[i]
        (right may be null). The band-pass and the line run on copies held in registers. */
    void processRun (const Float4* frames, float* left, float* right, int n) noexcept;

    /** The frame's left and right with the resonances o added. */
    static Output mix (Float4 frame, Float4 o) noexcept
    {
        return { (o.getLane2() + o.getLane0()) + frame.getLane0(),
                 (o.getLane3() + o.getLane1()) + frame.getLane1() };
    }

private:
    /** Frames behind the write position that the delays read, within the line. */
    int reach() const noexcept;
};

} // namespace quelm
