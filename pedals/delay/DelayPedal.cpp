#include "pedals/delay/DelayPedal.h"

#include "dsp/FilterDesignLimits.h"
#include "dsp/RingTime.h"
#include "pedals/board/NormalisedValue.h"
#include "pedals/board/SampleRate.h"

#include <cmath>

namespace quelm
{

float PDLDelay::delaySamplesForTime (float t, float rate) noexcept
{
    return rate / ((1.0f - std::pow (t, 0.25f)) * 19.0f + 1.0f);
}

double PDLDelay::ringSeconds (const float* knobs, float, double rangeDb) noexcept
{
    // Repeats come at the later side's delay, each one the feedback gain of the last.
    const double repeatSeconds = (double) delaySamplesForTime (clampNormalised (knobs[0]), 1.0f)
                                 + (double) haasSecondsFor (clampNormalised (knobs[4]));
    return loopRingSeconds (feedbackGainFor (clampNormalised (knobs[1])), repeatSeconds, rangeDb);
}

// The line (up to 1.025 s of frames) is made when the pedal is first chosen for a slot,
// by reset, never while the board only keeps it ready: a board holds a delay pedal in
// every slot. Every operation that may allocate runs off the audio thread.

void PDLDelay::init()
{
    // The line's frames are reset's to clear: a restore prepares a pedal with both, and a
    // line written twice over would hold up the restore for nothing.
    if (line.ring != nullptr)
        line.resizeIfNeeded (lineFramesFor (sampleRate.getLane0()));
    for (int i = 0; i < 6; ++i)
        setParameter (i, defaults[i]);
}

void PDLDelay::reset()
{
    if (line.ring == nullptr)
    {
        // A new line is silent already, and its pages cost nothing until the line runs
        // through them: only the filters start over.
        line.resize (lineFramesFor (sampleRate.getLane0()));
        lowPass.reset();
        highPass.reset();
        return;
    }
    clearSignal();
}

void PDLDelay::clearSignal() noexcept
{
    lowPass.reset();
    highPass.reset();
    line.clearIfWritten();
}

void PDLDelay::setSampleRate (float newSampleRate)
{
    const float rate = sanePedalSampleRate (newSampleRate);
    sampleRate = Float4 (rate);
    if (line.ring != nullptr)
        line.resizeIfNeeded (lineFramesFor (rate));   // the board resets the pedal before it plays
    designedLowPass.forget();
    designedHighPass.forget();

    // A shorter line must not leave the running glide reading past its end before the
    // next snap: the glide goes on from inside the new line.
    const Float4 longest ((float) (lineFramesFor (rate) - 1));
    delayRamp.current = Float4::min (delayRamp.current, longest);
    delayRamp.target = Float4::min (delayRamp.target, longest);
}

void PDLDelay::setParameter (int index, float value)
{
    switch (index)
    {
        case 0: time = value; break;
        case 1: feedback = value; break;
        case 2: highPassSetting = value; break;
        case 3: lowPassSetting = value; break;
        case 4: haas = value; break;
        case 5: mixSmoother.setTargetForBlock (value, 256); break;
        default: break;
    }
}

float PDLDelay::getParameter (int index)
{
    switch (index)
    {
        case 0: return time;
        case 1: return feedback;
        case 2: return highPassSetting;
        case 3: return lowPassSetting;
        case 4: return haas;
        case 5: return mixSmoother.target;
        default: return 0.0f;
    }
}

float PDLDelay::getDefaultParameter (int index)
{
    return index >= 0 && index < 6 ? defaults[index] : 0.0f;
}

const char* PDLDelay::getParameterName (int index)
{
    static const char* const names[] = { "Time", "Feedback", "HP", "LP", "Haas", "Mix" };
    return index >= 0 && index < 6 ? names[index] : "";
}

void PDLDelay::snapSmoothing()
{
    clearSignal();

    delayRamp.jumpTo (Float4 (delaySamplesForTime (time, sampleRate.getLane0())));

    feedbackSmoother.snap (feedbackGain());
    lowPassSmoother.snap (lowPassFrequency());
    highPassSmoother.snap (highPassFrequency());
    mixSmoother.snap (mixSmoother.target);
}

void PDLDelay::process (Float4* frames, int numFrames)
{
    if (numFrames <= 0 || line.ring == nullptr)
        return;
    line.noteWritten (numFrames);

    const float sr = sampleRate.getLane0();
    const float base = delaySamplesForTime (time, sr);
    const float longer = haasSecondsFor (haas) * sr + base;

    // Keeps the read inside the line whatever the parameters hold.
    const Float4 longest ((float) (line.size - 1));
    const Float4 target = haas < 0.5f ? Float4 (longer, base, 0.0f, 0.0f) : Float4 (base, longer, 0.0f, 0.0f);

    // The glide restarts on every block, so the delay never jumps.
    const int glideLength = (int) (sr * 0.2f);
    delayRamp.rampLength = glideLength > 0 ? glideLength : 1;
    delayRamp.glideTo (Float4::min (Float4::max (target, Float4()), longest));

    feedbackSmoother.setTargetForBlock (feedbackGain(), numFrames);
    lowPassSmoother.setTargetForBlock (lowPassFrequency(), numFrames);
    highPassSmoother.setTargetForBlock (highPassFrequency(), numFrames);

    const Float4 lowPassQ (1.2f);
    const Float4 highPassQ (0.7f);
    // At low rates the top of the LP range (10.1 kHz) passes Nyquist.
    const Float4 highestCorner (highestDesignFrequency (sr));

    for (int i = 0; i < numFrames; ++i)
    {
        const Float4 x = frames[i];

        line.setDelay (delayRamp.next());
        const Float4 lowPassCorner = Float4::min (Float4 (lowPassSmoother.next()), highestCorner);
        const Float4 highPassCorner = Float4::min (Float4 (highPassSmoother.next()), highestCorner);
        if (designedLowPass.changed ({ lowPassCorner.getLane0() }))
            lowPass.setCoefficients (BiquadCoefficients::makeLowPassQ (sampleRate, lowPassCorner, lowPassQ));
        if (designedHighPass.changed ({ highPassCorner.getLane0() }))
            highPass.setCoefficients (BiquadCoefficients::makeHighPassQ (sampleRate, highPassCorner, highPassQ));

        const float m = mixSmoother.next();
        const float g = feedbackSmoother.next();

        const Float4 echo = line.tickFeedback (x, g);
        const Float4 wet = highPass.process (lowPass.process (echo));

        frames[i] = Float4 (1.0f - m) * x + Float4 (m) * wet;
    }
}

} // namespace quelm
