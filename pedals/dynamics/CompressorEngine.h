// Four-lane feed-forward compressor core: look-ahead ring, a gain computer
// with a soft knee, and a detector that smooths the squared gain change.
#pragma once

#include "dsp/AlignedMemory.h"
#include "dsp/Float4.h"

namespace quelm
{

struct CompressorEngine
{
    static constexpr int defaultRingSize = 16384;

    /** Allocates a look-ahead ring of at least ringFrames frames (rounded up to a power of two;
        1 for no look-ahead); throws std::bad_alloc when it cannot. The look-ahead is kept
        below the ring's size. */
    explicit CompressorEngine (int ringFrames = defaultRingSize);

    CompressorEngine (const CompressorEngine&) = delete;
    CompressorEngine& operator= (const CompressorEngine&) = delete;

    void setAttackTime (Float4 seconds) noexcept;
    void setReleaseTime (Float4 seconds) noexcept;

    /** Adopts a rate: re-derives the look-ahead read position and both coefficients, clears the envelope. */
    void setSampleRate (Float4 newSampleRate) noexcept;

    /** Delays the frame through the ring and applies the gain computed from the sidechain; returns the gain. */
    Float4 tick (Float4& frame, Float4 sidechain) noexcept
    {
        lookAheadRing[(std::size_t) writeIndex] = frame;
        const Float4 delayed = Float4::gatherPerLane (lookAheadRing.get(), readPosition);
        readPosition = Float4::wrapAbove (readPosition + Float4 (1.0f), ringSizeF);
        writeIndex = (writeIndex + 1) & (ringSize - 1);

        const Float4 gain = computeGain (sidechain);
        frame = gain * delayed;
        return gain;
    }

    /** Linear gain for a sidechain value; advances the detector by one sample. */
    Float4 computeGain (Float4 sidechain) noexcept;

    /** Sets ratio, its reciprocal and the slope 1/ratio - 1. */
    void setRatio (Float4 newRatio) noexcept;

    /** Sets the knee width in dB with its half and double. */
    void setKnee (Float4 width) noexcept;

    /** With autoMakeup, makeupGain becomes half the reduction a 0 dB level gets. */
    void updateAutoMakeup() noexcept
    {
        if (autoMakeup)
            makeupGain = Float4 (0.5f) * threshold * slope;
    }

    // Look-ahead
    int ringSize;
    AlignedArray<Float4> lookAheadRing;
    Float4 ringSizeF { (float) ringSize };
    int writeIndex = 0;
    Float4 readPosition;
    Float4 lookAheadFrames;
    Float4 lookAheadTime { 0.01f };

    bool autoMakeup = false;
    Float4 makeupGain;          // dB

    // Detector
    Float4 sampleRate { 44100.0f };
    Float4 attackTime { 0.001f };
    Float4 releaseTime { 0.05f };
    Float4 attackCoefficient;
    Float4 releaseCoefficient;
    Float4 envelope;            // smoothed square of the gain change in dB

    // Gain computer
    Float4 ratio { 1.0f };
    Float4 ratioReciprocal { 1.0f };
    Float4 slope;               // 1/ratio - 1
    Float4 threshold;           // dB
    Float4 knee;                // width in dB
    Float4 halfKnee;
    Float4 doubleKnee;
};

} // namespace quelm
