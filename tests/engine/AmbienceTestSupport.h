// Shared set-up for the ambience reverb tests and benchmarks.
#pragma once

#include "engine/ambience/AmbienceReverb.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace quelm::ambience_test
{

struct Settings
{
    float preDelayMs = 0.0f;
    float decaySeconds = 1.0f;
    float dampingHz = 20000.0f;
    float spread = 1.0f;
    float modRateHz = 0.2f;
    float modDepth = 0.3f;
    float diffusion = 0.8f;
    float earlyLateMix = 0.5f;
    int roomSize = 0;
};

/** Settings as the processor would hand them over, then prepared and run on silence until
    every ramp has ended (the lines stay empty). */
inline std::unique_ptr<AmbienceReverb> makeReverb (const Settings& s, float sampleRate = 44100.0f)
{
    auto reverb = std::make_unique<AmbienceReverb> (0.01f, 1.3f, 0.8f, 0.7f, 0.2f);
    reverb->setPreDelayMsTarget (s.preDelayMs);
    reverb->setDecaySecondsTarget (s.decaySeconds);
    reverb->setDampingHzTarget (s.dampingHz);
    reverb->setSpreadTarget (s.spread);
    reverb->setModRateHzTarget (s.modRateHz);
    reverb->setModDepthTarget (s.modDepth);
    reverb->setDiffusionTarget (s.diffusion);
    reverb->setEarlyLateMixTarget (s.earlyLateMix);
    reverb->roomSize = s.roomSize;
    reverb->prepare (sampleRate);

    std::vector<float> left (512), right (512);
    float* channels[2] = { left.data(), right.data() };
    reverb->process (channels, 512, 2);
    return reverb;
}

struct StereoSignal
{
    std::vector<float> left, right;

    explicit StereoSignal (int length) : left ((size_t) length), right ((size_t) length) {}
};

/** Runs the whole signal through in blocks of blockLength, in place. */
inline void processStereo (AmbienceReverb& reverb, StereoSignal& signal, int blockLength = 512)
{
    const int length = (int) signal.left.size();

    for (int offset = 0; offset < length; offset += blockLength)
    {
        float* channels[2] = { signal.left.data() + offset, signal.right.data() + offset };
        reverb.process (channels, std::min (blockLength, length - offset), 2);
    }
}

inline StereoSignal stereoImpulseResponse (AmbienceReverb& reverb, int length)
{
    StereoSignal signal (length);
    signal.left[0] = signal.right[0] = 1.0f;
    processStereo (reverb, signal);
    return signal;
}

inline double energy (const std::vector<float>& x, int begin, int end)
{
    double sum = 0.0;
    for (int i = begin; i < end; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return sum;
}

/** Index of the first sample whose magnitude exceeds the threshold, or -1. */
inline int firstAbove (const std::vector<float>& x, float threshold)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return (int) i;
    return -1;
}

} // namespace quelm::ambience_test
