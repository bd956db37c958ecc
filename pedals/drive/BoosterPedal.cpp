/*
 * Boosts low and high shelves on each frame, soft-clips the result and restores level with a gain
 * that grows with Boost. The three knobs live only in their smoothers, whose targets serve as the
 * stored parameter values. Process redesigns a shelf only when its smoothed gain has moved. A rate
 * change forgets both designs, so the next frame redesigns them at the new rate.
 */
#include "pedals/drive/BoosterPedal.h"

#include "dsp/FilterDesignLimits.h"
#include "pedals/board/SampleRate.h"
#include "pedals/drive/ExpSoftClip.h"

#include <algorithm>

namespace quelm
{

// Indices outside 0 to 2 give null, which setParameter ignores and getParameter turns into 0.
ParamSmoother* PDLBooster::smootherFor (int index) noexcept
{
    switch (index)
    {
        case 0: return &boostSmoother;
        case 1: return &bassSmoother;
        case 2: return &trebleSmoother;
        default: return nullptr;
    }
}

void PDLBooster::init()
{
    for (int i = 0; i < 3; ++i)
        smootherFor (i)->snap (defaults[i]);
}

void PDLBooster::reset()
{
    lowShelf.reset();
    highShelf.reset();
}

void PDLBooster::setSampleRate (float newSampleRate)
{
    sampleRate = Float4 (sanePedalSampleRate (newSampleRate));
    designedBass.forget();
    designedTreble.forget();
}

void PDLBooster::setParameter (int index, float value)
{
    if (auto* smoother = smootherFor (index))
        smoother->setTargetForBlock (value, 256);
}

float PDLBooster::getParameter (int index)
{
    const auto* smoother = smootherFor (index);
    return smoother != nullptr ? smoother->target : 0.0f;
}

float PDLBooster::getDefaultParameter (int index)
{
    return index >= 0 && index < 3 ? defaults[index] : 0.0f;
}

const char* PDLBooster::getParameterName (int index)
{
    static const char* const names[] = { "Boost", "Bass", "Treble" };
    return index >= 0 && index < 3 ? names[index] : "";
}

void PDLBooster::snapSmoothing()
{
    for (int i = 0; i < 3; ++i)
        smootherFor (i)->snap (smootherFor (i)->target);
    // The smoothers snap first, then the shelf states clear, so the next block starts from silence
    // at the settled gains.
    reset();
}

void PDLBooster::process (Float4* frames, int numFrames)
{
    const Float4 shelfQ (0.7f);
    // At low rates the treble corner (4 kHz) passes Nyquist.
    const float highestCorner = highestDesignFrequency (sampleRate.getLane0());
    const Float4 bassCorner (std::min (200.0f, highestCorner));
    const Float4 trebleCorner (std::min (4000.0f, highestCorner));

    for (int i = 0; i < numFrames; ++i)
    {
        const float b = bassSmoother.next();
        const float t = trebleSmoother.next();
        const float g = boostSmoother.next();

        if (designedBass.changed ({ b }))
            lowShelf.setCoefficients (BiquadCoefficients::makeLowShelf (sampleRate, bassCorner, shelfQ, Float4 (b * 5.0f + 1.0f)));
        if (designedTreble.changed ({ t }))
            highShelf.setCoefficients (BiquadCoefficients::makeHighShelf (sampleRate, trebleCorner, shelfQ, Float4 (t * 5.0f + 1.0f)));

        // With the default Boost of 0.3, the clipper's slope at zero is 1.15 and the make-up gain
        // is 2.5.
        const Float4 y = expSoftClip (highShelf.process (lowShelf.process (frames[i])), 0.5f * g);
        frames[i] = Float4 (5.0f * g + 1.0f) * y;
    }
}

} // namespace quelm
