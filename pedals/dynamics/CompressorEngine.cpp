/*
 * Turns a sidechain value into a linear gain per lane, and keeps the derived terms that
 * computeGain reads in step with the settings. Each setter caches its terms, so computeGain does
 * no setup per sample. setSampleRate works out both coefficients again from the stored times and
 * restarts the look-ahead ring.
 */
#include "pedals/dynamics/CompressorEngine.h"

#include "dsp/SimdConstants.h"
#include "pedals/dynamics/GainChangeDetector.h"

#include <new>

namespace quelm
{

namespace
{
    // Gives the smallest power of two not below n, capped at 1 << 30 so the shift cannot overflow:
    // 1000 gives 1024, and 0 or 1 give 1.
    int powerOfTwoAtLeast (int n) noexcept
    {
        int p = 1;
        while (p < n && p < (1 << 30))
            p <<= 1;
        return p;
    }
}

CompressorEngine::CompressorEngine (int ringFrames)
    : ringSize (powerOfTwoAtLeast (ringFrames)),
      lookAheadRing (makeAlignedArray<Float4> ((std::size_t) ringSize))
{
    if (lookAheadRing == nullptr)
        throw std::bad_alloc();

    // Ratio 1 gives slope 0, so every gain change is zero until setRatio is called again.
    setRatio (Float4 (1.0f));
    setKnee (Float4());
    setSampleRate (Float4 (44100.0f));
}

void CompressorEngine::setAttackTime (Float4 seconds) noexcept
{
    attackTime = seconds;
    attackCoefficient = detectorCoefficient (seconds, sampleRate);
}

void CompressorEngine::setReleaseTime (Float4 seconds) noexcept
{
    releaseTime = seconds;
    releaseCoefficient = detectorCoefficient (seconds, sampleRate);
}

void CompressorEngine::setSampleRate (Float4 newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // The look-ahead is capped at ringSize − 1, and reading starts that many frames behind write
    // index 0: 0.01 s at 44100 Hz is 441 frames, read from 15943 in a 16384 ring.
    lookAheadFrames = Float4::min (sampleRate * lookAheadTime, ringSizeF - Float4 (1.0f));
    writeIndex = 0;
    readPosition = Float4::wrapAbove (ringSizeF - lookAheadFrames, ringSizeF);
    setAttackTime (attackTime);
    setReleaseTime (releaseTime);
    envelope = Float4();
}

void CompressorEngine::setRatio (Float4 newRatio) noexcept
{
    ratio = newRatio;
    ratioReciprocal = Float4 (1.0f) / ratio;
    slope = ratioReciprocal - Float4 (1.0f);
}

void CompressorEngine::setKnee (Float4 width) noexcept
{
    knee = width;
    halfKnee = width * Float4 (0.5f);
    doubleKnee = width * Float4 (2.0f);
}

Float4 CompressorEngine::computeGain (Float4 sidechain) noexcept
{
    const auto& k = simdConstants();

    // Level in dB; silence reads as -500 dB.
    const Float4 magnitude = Float4::abs (sidechain);
    Float4 level = (k.kTwenty * Float4::log (magnitude)) / k.kLn10;
    Float4::assignIfLessOrEqual (level, magnitude, Float4(), Float4 (-500.0f));

    // Gain change: above the knee, below it, or on the knee's curve.
    const Float4 intoKnee = level - threshold + halfKnee;
    // The knee curve is overwritten below and above the knee. With zero width the two tests cover
    // every level, so its division by zero never reaches the result. With threshold −24, knee 2
    // and slope −0.9, level −12 gives −10.8 dB and level −24 gives −0.225.
    Float4 change = (slope * (intoKnee * intoKnee)) / doubleKnee;
    Float4::assignIfLess (change, level, threshold - halfKnee, Float4());
    Float4::assignIfGreaterOrEqual (change, level, threshold + halfKnee, slope * (level - threshold));

    followSquaredChange (envelope, change * change, attackCoefficient, releaseCoefficient);

    // Computes 10^((makeup − √envelope) / 20): with no make-up, an envelope of 10.8² gives about
    // 0.29.
    return Float4::exp (((makeupGain - Float4::sqrt (envelope)) / k.kTwenty) * k.kLn10);
}

} // namespace quelm
