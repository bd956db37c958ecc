/*
 * Runs the cabinet resonators. prepare designs the band-pass and sets the line's delay from the
 * settings, and the process paths add the gain-scaled, delayed band-pass output to each frame.
 * reset, silence, scaleHistory and copyStateFrom change the ring. reach bounds the last three to
 * the frames the delays actually read, so they never touch the whole line.
 */
#include "CabinetResonator.h"

#include "dsp/FilterDesignLimits.h"

#include <algorithm>

namespace quelm
{

CabinetResonator::CabinetResonator (int frames)
{
    line.resize (frames);
}

void CabinetResonator::prepare() noexcept
{
    const Float4 rate = limitSampleRate (sampleRate);
    bandPass.setCoefficients (BiquadCoefficients::makeBandPass (rate, limitDesignFrequency (frequencies, rate),
                                                                Float4 (2.5f)));

    // Two periods, kept inside the line whatever the record holds.
    delaySamples = (Float4 (2.0f) * sampleRate) / frequencies;
    // At 44100 Hz a 100 Hz lane gives 882 samples. The cap of line.size - 2 (63998 for the default
    // line) keeps very low frequencies inside the ring.
    delaySamples = Float4::min (delaySamples, Float4 ((float) (line.size - 2)));
    if (line.ring != nullptr)
        line.setDelay (delaySamples);
}

int CabinetResonator::reach() const noexcept
{
    const Float4 d = line.delay;
    const float longest = std::max (std::max (d.getLane0(), d.getLane1()), std::max (d.getLane2(), d.getLane3()));
    // The longest lane's delay plus three frames, capped at the line: a longest delay of 882.4
    // reaches 885 frames.
    return std::min (line.size, (int) longest + 3);
}

void CabinetResonator::copyStateFrom (const CabinetResonator& other) noexcept
{
    sampleRate = other.sampleRate;
    frequencies = other.frequencies;
    feedbackSetting = other.feedbackSetting;
    outputGains = other.outputGains;
    bandPass = other.bandPass;
    delaySamples = Float4::min (other.delaySamples, Float4 ((float) (line.size - 2)));
    if (line.ring == nullptr || other.line.ring == nullptr)
        return;

    // The newest frames of the other ring, up to what the delays read, end at this write position.
    line.feedback = other.line.feedback;
    line.lastOutput = other.line.lastOutput;
    // The copied frames are placed at the very end of the ring, directly behind write index 0, in
    // the order visitNewest hands them over, so that the delays read the same history the other
    // ring held.
    line.writeIndex = 0;
    line.setDelay (Float4::min (other.line.delay, Float4 ((float) (line.size - 2))));
    const int frames = std::min (reach(), other.line.size);
    Float4* to = line.ring + line.size - frames;
    other.line.visitNewest (frames, [&to] (const Float4* from, int n) { to = std::copy (from, from + n, to); });
    line.setDelay (line.delay);
}

void CabinetResonator::silence() noexcept
{
    bandPass.reset();
    if (line.ring == nullptr)
        return;

    line.visitNewest (reach(), [] (Float4* frames, int n) { std::fill (frames, frames + n, Float4()); });
    line.lastOutput = Float4();
    line.setDelay (line.delay);
}

void CabinetResonator::processRun (const Float4* frames, float* left, float* right, int n) noexcept
{
    const auto put = [left, right] (int i, Output o)
    {
        left[i] = o.left;
        if (right != nullptr)
            right[i] = o.right;
    };

    int i = 0;
    // The coefficients do not change during the run, so only the filter states are written back
    // afterwards.
    SimdBiquad filter = bandPass;
    const Float4 gains = outputGains;

    // Without a ring the band-pass still runs, so its state stays current, but no resonance is
    // added to the frames.
    if (line.ring == nullptr)
    {
        for (; i < n; ++i)
        {
            filter.process (frames[i]);
            put (i, mix (frames[i], Float4()));
        }
    }
    else
    {
        SimdDelayLine::TickRun run (line);
        for (; i < n; ++i)
            put (i, mix (frames[i], gains * run.tick (filter.process (frames[i]))));
        run.finish();
    }

    bandPass.z1 = filter.z1;
    bandPass.z2 = filter.z2;
}

void CabinetResonator::scaleHistory (float k) noexcept
{
    const Float4 factor (k);
    bandPass.z1 = bandPass.z1 * factor;
    bandPass.z2 = bandPass.z2 * factor;

    if (line.ring == nullptr)
        return;

    // previousRead and lastOutput are scaled together with the stored frames, so the feedback path
    // carries on at the new level.
    line.previousRead = line.previousRead * factor;
    line.lastOutput = line.lastOutput * factor;

    line.visitNewest (reach(), [factor] (Float4* frames, int n)
    {
        for (int i = 0; i < n; ++i)
            frames[i] = frames[i] * factor;
    });
}

void CabinetResonator::reset() noexcept
{
    line.clear();
    bandPass.reset();
}

} // namespace quelm
