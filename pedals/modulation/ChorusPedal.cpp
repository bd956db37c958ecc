#include "pedals/modulation/ChorusPedal.h"

#include "pedals/board/SampleRate.h"
#include "pedals/board/NormalisedValue.h"

#include <new>

namespace quelm
{

namespace
{
    constexpr int lfoTableSize = 10000;

    /** Frames for the longest delay, 1 + 200 samples times the rate scale. */
    int lineFramesFor (Float4 rateScale) noexcept { return SimdDelayLine::framesHolding (1.0f + 200.0f * rateScale.getLane0()); }
    const char* const parameterNames[] = { "Speed", "Amount", "Stereo", "Mix" };
}

PDLChorus::PDLChorus()
{
    if (lfo.init (lfoTableSize).table == nullptr)
        throw std::bad_alloc();
}

void PDLChorus::init()
{
    for (auto& d : defaults)
        d = 0.5f;

    // The delays scale as at 44.1 kHz until setSampleRate, which always follows, sizes the
    // line for its rate: a line that exists keeps its frames until then.
    rateScale = Float4 (1.0f);
    if (line.ring == nullptr)
        line.resize (lineFramesFor (rateScale));

    for (int i = 0; i < 4; ++i)
        smootherFor (i)->snap (defaults[i]);
}

void PDLChorus::reset()
{
    line.clearIfWritten();
}

void PDLChorus::setSampleRate (float newSampleRate)
{
    newSampleRate = sanePedalSampleRate (newSampleRate);
    sampleRate = Float4 (newSampleRate);

    if (newSampleRate > 20000.0f)
        rateScale = Float4 (newSampleRate / 44100.0f);

    // The line holds what this rate's delays reach; the board resets the pedal before it plays.
    line.resizeIfNeeded (lineFramesFor (rateScale));
}

ParamSmoother* PDLChorus::smootherFor (int index) noexcept
{
    switch (index)
    {
        case 0: return &speedSmoother;
        case 1: return &amountSmoother;
        case 2: return &stereoSmoother;
        case 3: return &mixSmoother;
        default: return nullptr;
    }
}

void PDLChorus::setParameter (int index, float value)
{
    if (auto* s = smootherFor (index))
        s->setTargetForBlock (clampNormalised (value), 256);
}

float PDLChorus::getParameter (int index)
{
    const auto* s = smootherFor (index);
    return s != nullptr ? s->target : 0.0f;
}

float PDLChorus::getDefaultParameter (int index)
{
    return index >= 0 && index < 4 ? defaults[index] : 0.0f;
}

const char* PDLChorus::getParameterName (int index)
{
    return index >= 0 && index < 4 ? parameterNames[index] : "";
}

void PDLChorus::snapSmoothing()
{
    reset();
    setSampleRate (sampleRate.getLane0());

    for (int i = 0; i < 4; ++i)
    {
        auto* s = smootherFor (i);
        s->snap (s->target);
    }
}

void PDLChorus::process (Float4* frames, int numFrames)
{
    if (line.ring == nullptr)
        return;
    line.noteWritten (numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        const Float4 x = frames[i];

        const float s = speedSmoother.next();
        lfo.increment = Float4 (5.0f * s * (float) lfoTableSize) / sampleRate;

        const float a = amountSmoother.next();
        const float t = stereoSmoother.next();
        const Float4 l = lfo.tickWithPhaseOffset (Float4 (0.0f, 0.5f * t, 0.0f, 0.0f));

        line.setDelay (Float4 (1.0f) + ((Float4 (200.0f) * rateScale) * Float4 (a)) * l);

        // Read, then write the dry frame: no feedback.
        const Float4 w = line.readInterpolated();
        line.ring[line.writeIndex] = x;
        line.advance();

        const float m = mixSmoother.next();
        frames[i] = Float4 (1.0f - m) * x + Float4 (m) * w;
    }
}

} // namespace quelm
