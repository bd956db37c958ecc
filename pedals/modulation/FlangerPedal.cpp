#include "pedals/modulation/FlangerPedal.h"

#include "dsp/FilterDesignLimits.h"
#include "dsp/RingTime.h"
#include "pedals/board/NormalisedValue.h"
#include "pedals/board/SampleRate.h"

#include <algorithm>
#include <new>

namespace quelm
{

namespace
{
    constexpr int lfoTableSize = 10000;

    /** Frames for the longest delay, 215 samples times the rate scale. */
    int lineFramesFor (Float4 rateScale) noexcept { return SimdDelayLine::framesHolding (215.0f * rateScale.getLane0()); }
    const char* const parameterNames[] = { "Speed", "Amount", "Feedback", "Tone", "Mix" };
}

PDLFlanger::PDLFlanger()
{
    if (lfo.init (lfoTableSize).table == nullptr)
        throw std::bad_alloc();
}

double PDLFlanger::ringSeconds (const float* knobs, float sampleRate, double rangeDb) noexcept
{
    // The swept delay reaches 15 + 200 × Amount samples at 44.1 kHz, scaled with rates
    // above 20 kHz; every pass keeps 0.7 × Feedback of the signal.
    const double rate = sanePedalSampleRate (sampleRate);
    const double scale = rate > 20000.0 ? rate / 44100.0 : 1.0;
    const double longestSamples = (15.0 + 200.0 * (double) clampNormalised (knobs[1])) * scale;
    return loopRingSeconds (0.7 * (double) clampNormalised (knobs[2]), longestSamples / rate, rangeDb);
}

void PDLFlanger::init()
{
    // The delays scale as at 44.1 kHz until setSampleRate, which always follows, sizes the
    // line for its rate: a line that exists keeps its frames until then.
    rateScale = Float4 (1.0f);
    if (line.ring == nullptr)
        line.resize (lineFramesFor (rateScale));

    for (int i = 0; i < 5; ++i)
        smootherFor (i)->snap (defaults[i]);
}

void PDLFlanger::reset()
{
    lowPass.reset();
    line.clearIfWritten();
}

void PDLFlanger::setSampleRate (float newSampleRate)
{
    newSampleRate = sanePedalSampleRate (newSampleRate);
    sampleRate = Float4 (newSampleRate);

    if (newSampleRate > 20000.0f)
        rateScale = Float4 (newSampleRate / 44100.0f);

    // The line holds what this rate's delays reach; the board resets the pedal before it plays.
    line.resizeIfNeeded (lineFramesFor (rateScale));

    designedCutoff.forget();
}

ParamSmoother* PDLFlanger::smootherFor (int index) noexcept
{
    switch (index)
    {
        case 0: return &speedSmoother;
        case 1: return &amountSmoother;
        case 2: return &feedbackSmoother;
        case 3: return &toneSmoother;
        case 4: return &mixSmoother;
        default: return nullptr;
    }
}

void PDLFlanger::setParameter (int index, float value)
{
    if (auto* s = smootherFor (index))
        s->setTargetForBlock (clampNormalised (value), 256);
}

float PDLFlanger::getParameter (int index)
{
    const auto* s = smootherFor (index);
    return s != nullptr ? s->target : 0.0f;
}

float PDLFlanger::getDefaultParameter (int index)
{
    return index >= 0 && index < 5 ? defaults[index] : 0.0f;
}

const char* PDLFlanger::getParameterName (int index)
{
    return index >= 0 && index < 5 ? parameterNames[index] : "";
}

void PDLFlanger::snapSmoothing()
{
    reset();
    setSampleRate (sampleRate.getLane0());

    for (int i = 0; i < 5; ++i)
    {
        auto* s = smootherFor (i);
        s->snap (s->target);
    }
}

void PDLFlanger::process (Float4* frames, int numFrames)
{
    if (line.ring == nullptr)
        return;
    line.noteWritten (numFrames);

    // The tone cutoff stays below Nyquist (its top, 15 kHz, is above it at rates
    // under 30 kHz, where the low-pass would turn unstable).
    const float maxToneCutoff = highestDesignFrequency (sampleRate.getLane0());

    for (int i = 0; i < numFrames; ++i)
    {
        const Float4 x = frames[i];

        const float tone = toneSmoother.next();
        const float cutoff = std::min (tone * tone * 14800.0f + 200.0f, maxToneCutoff);
        if (designedCutoff.changed ({ cutoff }))
            lowPass.setCoefficients (BiquadCoefficients::makeLowPass (sampleRate, Float4 (cutoff)));

        const float s = speedSmoother.next();
        lfo.increment = Float4 (s * (float) lfoTableSize) / sampleRate;

        const float a = amountSmoother.next();
        const Float4 l = lfo.tick();

        line.feedback = Float4 (0.7f * feedbackSmoother.next());

        line.setDelay (Float4 (15.0f) * rateScale + ((Float4 (200.0f) * rateScale) * Float4 (a)) * l);

        // The feedback takes this frame's read, before the tone filter.
        const Float4 e = line.tick (x);
        const Float4 w = lowPass.process (e);

        const float m = mixSmoother.next();
        frames[i] = Float4 (1.0f - m) * x + Float4 (m) * w;
    }
}

} // namespace quelm
