/*
 * Holds the setters of the four-lane gate engine. Each stores its setting and recomputes the
 * derived terms that computeGain reads, so the per-sample code only reads cached values.
 */
#include "pedals/dynamics/GateEngine.h"

namespace quelm
{

GateEngine::GateEngine() noexcept
{
    // setThreshold runs while halfKnee is still zero; setKnee then recomputes kneeStart and
    // kneeEnd, so both orders end with the same bounds.
    setRatio (1.0f);
    setThreshold (Float4());
    setKnee (Float4());
    setSampleRate (Float4 (44100.0f));
}

void GateEngine::setSampleRate (Float4 newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // Truncated from lane 0.
    sampleRateInt = (int) newSampleRate.getLane0();
    attackCoefficient = detectorCoefficient (attackTime, sampleRate);
    releaseCoefficient = detectorCoefficient (releaseTime, sampleRate);
    envelope = Float4();
}

void GateEngine::setAttackTime (Float4 seconds) noexcept
{
    attackTime = seconds;
    attackCoefficient = detectorCoefficient (seconds, sampleRate);
}

void GateEngine::setReleaseTime (Float4 seconds) noexcept
{
    releaseTime = seconds;
    releaseCoefficient = detectorCoefficient (seconds, sampleRate);
}

void GateEngine::setRatio (float newRatio) noexcept
{
    ratio = Float4 (newRatio);
    ratioReciprocal = Float4 (1.0f / newRatio);
    // Ratio 200 gives slope 0.005 − 1 = −0.995.
    slope = ratioReciprocal - Float4 (1.0f);
}

void GateEngine::setThreshold (Float4 thresholdDb) noexcept
{
    threshold = thresholdDb;
    kneeStart = threshold - halfKnee;
    kneeEnd = threshold + halfKnee;
}

void GateEngine::setKnee (Float4 kneeDb) noexcept
{
    knee = kneeDb;
    halfKnee = knee / Float4 (2.0f);
    twiceKnee = Float4 (2.0f) * knee;
    // Both knee bounds depend on the threshold and the knee, so setThreshold and setKnee each
    // refresh them.
    kneeStart = threshold - halfKnee;
    kneeEnd = threshold + halfKnee;
}

} // namespace quelm
