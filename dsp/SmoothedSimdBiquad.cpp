/*
 * Sets up the filter's starting state and turns the ramps' current values into biquad
 * coefficients. The header's process calls updateCoefficients once per sample while needsRedesign
 * holds. Each call advances by one step only the ramps that the chosen design reads.
 */
#include "SmoothedSimdBiquad.h"

#include <initializer_list>

namespace quelm
{

SmoothedSimdBiquad::SmoothedSimdBiquad() noexcept
{
    frequencyRamp.jumpTo (Float4 (1000.0f));
    qRamp.jumpTo (Float4 (0.1f));
    gainRamp.jumpTo (Float4 (1.0f));
    fadeRamp.jumpTo (Float4 (1.0f));
    // The ramps were just jumped, so next() returns their targets and the filter starts on a valid
    // flat peak. reset then clears its state.
    updateCoefficients();
    reset();
}

void SmoothedSimdBiquad::setBypassed (bool on) noexcept
{
    bypassed = on;
    fadeRamp.rampLength = 256;

    if (on)
    {
        // Fade from the gain target to flat; whatever the type, a bypassed filter is a peak.
        fadeRamp.current = gainRamp.target;
        // With a gain target of 2, the fade runs from 2 down to 1 with a step of -1/256 per
        // redesign, so the bypass eases out instead of jumping.
        fadeRamp.target = Float4 (1.0f);
        fadeRamp.countdown = 256;
        fadeRamp.step = (Float4 (1.0f) - fadeRamp.current) / Float4 (256.0f);
    }
    else
    {
        fadeRamp.jumpTo (Float4 (1.0f));
    }
}

void SmoothedSimdBiquad::reset() noexcept
{
    filter.reset();
    typeFadeLeft = 0;
    for (auto* ramp : { &frequencyRamp, &qRamp, &gainRamp, &fadeRamp })
    {
        ramp->current = ramp->target;
        ramp->countdown = 0;
    }
}

void SmoothedSimdBiquad::updateCoefficients() noexcept
{
    if (bypassed)
    {
        // While bypassed, the fade takes the gain's place and the gain ramp is not advanced.
        // Frequency and Q keep gliding, and designed keeps the last non-bypassed design.
        const Float4 fade = fadeRamp.next();
        const Float4 q = qRamp.next();
        const Float4 f = frequencyRamp.next();
        filter.setCoefficients (BiquadCoefficients::makePeak (sampleRate, f, q, fade));
        return;
    }

    switch (type)
    {
        case highPass:
            // High- and low-pass read only the frequency ramp, so a Q or gain glide stays where it
            // was until a shelf or peak type runs.
            designed = BiquadCoefficients::makeHighPass (sampleRate, frequencyRamp.next());
            break;
        case lowPass:
            designed = BiquadCoefficients::makeLowPass (sampleRate, frequencyRamp.next());
            break;
        case lowShelf:
        case peak:
        case highShelf:
        {
            const Float4 g = gainRamp.next();
            const Float4 q = qRamp.next();
            const Float4 f = frequencyRamp.next();
            designed = type == lowShelf ? BiquadCoefficients::makeLowShelf (sampleRate, f, q, g)
                     : type == peak     ? BiquadCoefficients::makePeak (sampleRate, f, q, g)
                                        : BiquadCoefficients::makeHighShelf (sampleRate, f, q, g);
            break;
        }
        default:
            break;   // an unknown type keeps the last design
    }

    filter.setCoefficients (designed);
}

} // namespace quelm
