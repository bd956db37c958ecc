// Four-lane gate core: the gain of a downward compressor with a very high ratio and a
// soft knee, its dB change smoothed by attack and release. A gate passes x × (1 − gain):
// far above the threshold the gain is tiny, below it the gain is 1.
#pragma once

#include "dsp/Float4.h"
#include "pedals/dynamics/GainChangeDetector.h"

namespace quelm
{

struct GateEngine
{
    Float4 sampleRate { 44100.0f };
    int sampleRateInt = 44100;

    // Detector
    Float4 attackTime { 0.01f }, releaseTime { 0.05f };   // seconds
    Float4 attackCoefficient, releaseCoefficient;
    Float4 envelope;                                      // smoothed square of the gain change, dB²

    // Gain computer
    Float4 ratio { 1.0f }, ratioReciprocal { 1.0f };
    Float4 slope;                                         // 1 / ratio − 1
    Float4 threshold;                                     // dB
    Float4 knee, halfKnee, twiceKnee;                     // dB
    Float4 kneeStart, kneeEnd;                            // threshold ∓ knee / 2

    GateEngine() noexcept;

    /** Stores the rate, recomputes both coefficients and clears the envelope. */
    void setSampleRate (Float4 newSampleRate) noexcept;

    void setAttackTime (Float4 seconds) noexcept;
    void setReleaseTime (Float4 seconds) noexcept;
    void setRatio (float newRatio) noexcept;
    void setThreshold (Float4 thresholdDb) noexcept;
    void setKnee (Float4 kneeDb) noexcept;

    /** The compressor gain for level v (v >= 0), advancing the detector by one sample. */
    Float4 computeGain (Float4 level) noexcept
    {
        const Float4 levelDb = (Float4 (20.0f) * Float4::log (level)) / Float4 (kLn10Scalar);
        const Float4 overThreshold = levelDb - threshold;

        const Float4 inKnee = overThreshold + halfKnee;
        Float4 change = (slope * (inKnee * inKnee)) / twiceKnee;
        Float4::assignIfLess (change, levelDb, kneeStart, Float4());
        Float4::assignIfGreaterOrEqual (change, levelDb, kneeEnd, slope * overThreshold);
        Float4::assignIfLessOrEqual (change, level, Float4(), Float4());   // silence: no change (and no NaN)

        followSquaredChange (envelope, change * change, attackCoefficient, releaseCoefficient);

        return Float4::exp ((Float4::negate (Float4::sqrt (envelope)) / Float4 (20.0f)) * Float4 (kLn10Scalar));
    }
};

} // namespace quelm
