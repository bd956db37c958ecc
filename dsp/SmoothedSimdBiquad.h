// Four-lane biquad whose frequency, Q and gain glide over 256 samples, with five
// switchable designs and a bypass that fades the gain to flat instead of cutting.
#pragma once

#include "Biquad.h"

namespace quelm
{

/** The four-lane form of a parameter smoother. */
struct VectorRamp
{
    Float4 current, target, step;
    int countdown = 0;
    int rampLength = 256;

    void jumpTo (Float4 value) noexcept
    {
        current = target = value;
        step = Float4();
        countdown = 0;
    }

    /** Always (re)starts a glide, even to the same value. */
    void glideTo (Float4 value) noexcept
    {
        target = value;
        countdown = rampLength;
        step = (value - current) / Float4 ((float) rampLength);
    }

    Float4 next() noexcept
    {
        if (countdown > 0)
        {
            current += step;
            --countdown;
            return current;
        }
        return target;
    }
};

struct SmoothedSimdBiquad
{
    enum FilterType
    {
        highPass = 0,
        lowShelf = 1,
        peak = 2,
        highShelf = 3,
        lowPass = 4
    };

    SimdBiquad filter;              // coefficients in use and the state
    BiquadCoefficients designed;    // last design for the filter type (untouched while bypassed)
    Float4 sampleRate { 44100.0f };
    VectorRamp frequencyRamp;       // Hz
    VectorRamp qRamp;
    VectorRamp gainRamp;            // linear gain
    VectorRamp fadeRamp;            // bypass fade gain
    int type = peak;
    int lastDesignedType = peak;
    bool bypassed = false;
    SimdBiquad outgoing;            // the design before a crossfaded type change, fading out
    int typeFadeLeft = 0;           // samples of that crossfade still to go
    static constexpr int typeFadeLength = 256;

    /** A flat peak: 1000 Hz, Q 0.1, gain 1. */
    SmoothedSimdBiquad() noexcept;

    void setFrequency (Float4 f) noexcept { frequencyRamp.glideTo (f); }
    void setQ (Float4 q) noexcept { qRamp.glideTo (q); }
    void setGain (Float4 g) noexcept { gainRamp.glideTo (g); }

    /** Switches the design (advancing the new type's ramps by one step): at once, or with
        crossfade, from the filter as it was over 256 samples (a filter in use that must not click). */
    void setType (int t, bool crossfade = false) noexcept
    {
        if (crossfade)
        {
            outgoing = filter;
            typeFadeLeft = typeFadeLength;
        }
        type = t;
        updateCoefficients();
    }

    /** Takes effect at the next redesign. */
    void setSampleRate (Float4 sr) noexcept { sampleRate = sr; }

    void setBypassed (bool on) noexcept;
    bool isBypassed() const noexcept { return bypassed; }

    /** Ends every glide at its target and clears the state, without a redesign. */
    void reset() noexcept;

    void updateCoefficients() noexcept;

    Float4 process (Float4 x) noexcept
    {
        redesignIfNeeded();
        const Float4 y = filter.process (x);
        return typeFadeLeft > 0 ? fadeFromOutgoing (x, y) : y;
    }

    /** Filters (left0, left1, right0, right1); returns lane 0 and lane 2 of the result splatted. */
    void processStereo (Float4& left, Float4& right) noexcept
    {
        const Float4 y = process (Float4::packLowHalves (left, right));
        left = Float4::splatLane0 (y);
        right = Float4::splatLane2 (y);
    }

    /** True when the next processed sample redesigns: a glide, fade or type crossfade runs, or
        the type changed. */
    bool needsRedesign() const noexcept
    {
        return frequencyRamp.countdown > 0 || gainRamp.countdown > 0 || qRamp.countdown > 0
            || fadeRamp.countdown > 0 || type != lastDesignedType || typeFadeLeft > 0;
    }

private:
    Float4 fadeFromOutgoing (Float4 x, Float4 incoming) noexcept
    {
        const Float4 old = outgoing.process (x);
        const Float4 g ((float) (typeFadeLength - --typeFadeLeft) / (float) typeFadeLength);
        return old + g * (incoming - old);
    }

    void redesignIfNeeded() noexcept
    {
        if (needsRedesign())
        {
            lastDesignedType = type;
            updateCoefficients();
        }
    }
};

} // namespace quelm
