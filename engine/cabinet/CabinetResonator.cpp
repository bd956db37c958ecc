#include "CabinetResonator.h"

#include "dsp/Crossfade.h"
#include "dsp/FilterDesignLimits.h"

#include <algorithm>

namespace quelm
{

CabinetResonator::CabinetResonator()
{
    line.resize (lineFrames);
}

void CabinetResonator::glideTo (int frames) noexcept
{
    glideRemaining = glideLength = frames > 0 && line.ring != nullptr ? frames : 0;

    if (glideRemaining > 0)
    {
        outgoingBandPass = bandPass;
        outgoingTap = { line.readPosition, line.previousRead, line.fraction, line.oneMinusFraction };
        outgoingDelay = line.delay;
        gainStep = (outputGains - playingGains) / Float4 ((float) frames);
    }
    else
        playingGains = outputGains;

    const Float4 rate = limitSampleRate (sampleRate);
    bandPass.setCoefficients (BiquadCoefficients::makeBandPass (rate, limitDesignFrequency (frequencies, rate),
                                                                Float4 (2.5f)));

    // Two periods, kept inside the line whatever the record holds.
    delaySamples = (Float4 (2.0f) * sampleRate) / frequencies;
    delaySamples = Float4::min (delaySamples, Float4 ((float) (lineFrames - 2)));
    if (line.ring != nullptr)
        line.setDelay (delaySamples);
}

void CabinetResonator::processRun (const Float4* frames, float* left, float* right, int n) noexcept
{
    const auto put = [left, right] (int i, Output o)
    {
        left[i] = o.left;
        if (right != nullptr)
            right[i] = o.right;
    };

    // A glide to a new cabinet runs frame by frame.
    int i = 0;
    for (; i < n && glideRemaining > 0; ++i)
        put (i, process (frames[i]));

    if (i == n)
        return;

    SimdBiquad filter = bandPass;
    const Float4 gains = playingGains;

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

Float4 CabinetResonator::resonanceGliding (Float4 frame) noexcept
{
    const Float4 g (Crossfade::incomingGain (glideLength - glideRemaining--, glideLength));
    playingGains = glideRemaining > 0 ? playingGains + gainStep : outputGains;

    const Float4 fromOldBandPass = outgoingBandPass.process (frame);
    const Float4 b = fromOldBandPass + g * (bandPass.process (frame) - fromOldBandPass);

    // Both taps of the one line, the loop fed back from their crossfade.
    Tap& old = outgoingTap;
    const Float4 c = Float4::gatherPerLane (line.ring, old.readPosition);
    const Float4 fromOldTap = old.fraction * old.previousRead + old.oneMinusFraction * c;
    old.previousRead = c;
    old.readPosition = Float4::wrapAbove (old.readPosition + Float4 (1.0f), line.sizeF);

    const Float4 t = fromOldTap + g * (line.readInterpolated() - fromOldTap);
    line.ring[line.writeIndex] = line.feedback * t + b;
    line.advance();

    return playingGains * t;
}

void CabinetResonator::scaleHistory (float k) noexcept
{
    const Float4 factor (k);
    bandPass.z1 = bandPass.z1 * factor;
    bandPass.z2 = bandPass.z2 * factor;
    outgoingBandPass.z1 = outgoingBandPass.z1 * factor;
    outgoingBandPass.z2 = outgoingBandPass.z2 * factor;

    if (line.ring == nullptr)
        return;

    line.previousRead = line.previousRead * factor;
    line.lastOutput = line.lastOutput * factor;
    outgoingTap.previousRead = outgoingTap.previousRead * factor;

    const Float4 longest = glideRemaining > 0 ? Float4::max (line.delay, outgoingDelay) : line.delay;
    const float reach = std::max (std::max (longest.getLane0(), longest.getLane1()), std::max (longest.getLane2(), longest.getLane3()));
    const int frames = std::min (line.size, (int) reach + 3);
    for (int k2 = 1; k2 <= frames; ++k2)
    {
        Float4& frame = line.ring[(line.writeIndex - k2 + line.size) % line.size];
        frame = frame * factor;
    }
}

void CabinetResonator::reset() noexcept
{
    line.clear();
    bandPass.reset();
}

} // namespace quelm
