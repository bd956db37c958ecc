#include "pedals/reverb/ReverbPedal.h"

#include "dsp/RingTime.h"
#include "pedals/board/NormalisedValue.h"
#include "pedals/board/SampleRate.h"

#include <algorithm>
#include <new>

namespace quelm
{

PDLReverb::PDLReverb()
{
    reverbParameters.roomSize = 0.5f;
    reverbParameters.damping = 0.5f;
    reverbParameters.wetLevel = 0.33f;
    reverbParameters.dryLevel = 0.4f;
    reverbParameters.width = 1.0f;
    reverbParameters.freezeMode = 0.0f;
}

double PDLReverb::ringSeconds (const float* knobs, float, double rangeDb) noexcept
{
    // The framework reverb: eight combs fed back at 0.7 + 0.28 × Size (their damping lowers
    // only the highs' gain), the longest 1617 + 23 samples at 44.1 kHz, then four all-passes
    // fed back at 0.5, 1655 samples together; it scales every line with the rate.
    constexpr double tuningRate = 44100.0;
    const double combGain = 0.7 + 0.28 * (double) clampNormalised (knobs[2]);
    return loopRingSeconds (combGain, 1640.0 / tuningRate, rangeDb) + loopRingSeconds (0.5, 1655.0 / tuningRate, rangeDb);
}

void PDLReverb::init()
{
    reverbParameters.damping = defaults[1];
    reverbParameters.wetLevel = defaults[3];
    reverbParameters.dryLevel = 1.0f - defaults[3];
    reverbParameters.freezeMode = 0.0f;
    reverbParameters.roomSize = defaults[2];
    reverbParameters.width = defaults[0];
    initialParameters = reverbParameters;
    sampleRate = 44100.0f;

    if (reverb != nullptr)
    {
        reverb->setParameters (initialParameters);
        reverb->setSampleRate (sampleRate);
    }
}

void PDLReverb::reset()
{
    if (reverb == nullptr)
    {
        // The state a reverb made with the pedal would have by now: init's parameters,
        // settled, at the stored rate (knob values reach it with the next block).
        reverb.reset (new (std::nothrow) juce::Reverb());
        if (reverb == nullptr)
            return;
        reverb->setParameters (initialParameters);
        reverb->setSampleRate (sampleRate);
    }

    reverb->reset();
}

void PDLReverb::snapSmoothing()
{
    if (reverb != nullptr)
        reverb->reset();
}

void PDLReverb::setSampleRate (float newSampleRate)
{
    // The reverb's shortest line must keep at least one sample.
    sampleRate = sanePedalSampleRate (newSampleRate);
    if (reverb != nullptr)
        reverb->setSampleRate ((double) sampleRate);
}

void PDLReverb::setParameter (int index, float value)
{
    switch (index)
    {
        case 0: reverbParameters.width = value; break;
        case 1: reverbParameters.damping = value; break;
        case 2: reverbParameters.roomSize = value; break;
        case 3:
            reverbParameters.wetLevel = value;
            reverbParameters.dryLevel = 1.0f - value;
            break;
        default: break;
    }
}

float PDLReverb::getParameter (int index)
{
    switch (index)
    {
        case 0: return reverbParameters.width;
        case 1: return reverbParameters.damping;
        case 2: return reverbParameters.roomSize;
        case 3: return reverbParameters.wetLevel;
        default: return 0.0f;
    }
}

float PDLReverb::getDefaultParameter (int index)
{
    return index >= 0 && index < 4 ? defaults[index] : 0.0f;
}

const char* PDLReverb::getParameterName (int index)
{
    static const char* const names[] = { "Width", "Damping", "Size", "Mix" };
    return index >= 0 && index < 4 ? names[index] : "";
}

void PDLReverb::process (Float4* frames, int numFrames)
{
    if (numFrames <= 0 || reverb == nullptr)
        return;

    reverb->setParameters (reverbParameters);

    for (int start = 0; start < numFrames; start += pieceLength)
    {
        const int n = std::min (numFrames - start, pieceLength);
        Float4* const block = frames + start;
        float* const left = leftBuffer;
        float* const right = rightBuffer;

        for (int i = 0; i < n; ++i)
        {
            left[i] = 0.5f * block[i].getLane0();
            right[i] = 0.5f * block[i].getLane1();
        }

        reverb->processStereo (left, right, n);

        for (int i = 0; i < n; ++i)
            block[i] = Float4 (left[i], right[i], 0.0f, 0.0f);
    }
}

} // namespace quelm
