#include "pedals/modulation/PhaserPedal.h"

#include "dsp/FilterDesignLimits.h"
#include "pedals/board/NormalisedValue.h"
#include "pedals/board/SampleRate.h"

#include <cmath>
#include <new>

namespace quelm
{

namespace
{
    constexpr int lfoTableSize = 10000;
    const char* const parameterNames[] = { "LFO Freq", "LFO Depth", "Center", "Feedback", "Mix", "Stages" };
}

PDLPhaser::PDLPhaser()
{
    if (lfo.init (lfoTableSize).table == nullptr)
        throw std::bad_alloc();

    for (int i = 0; i < 6; ++i)
        settings[i].store (defaults[i], std::memory_order_relaxed);
}

int PDLPhaser::activeSectionsFor (float stagesValue) noexcept
{
    const int k = (int) (clampNormalised (stagesValue) * 7.0f + 1.0f);
    return k >= 8 ? maxActiveSections : k;
}

float PDLPhaser::centreFor (float centerValue) const noexcept
{
    return 200.0f + 3000.0f * std::pow (centerValue, 2.0f);
}

float PDLPhaser::feedbackFor (float feedbackValue) const noexcept
{
    return (float) (0.95 * (double) feedbackValue);
}

void PDLPhaser::init()
{
    for (int i = 0; i < 6; ++i)
        settings[i].store (defaults[i], std::memory_order_relaxed);

    reset();
}

void PDLPhaser::reset()
{
    for (auto& s : stages)
    {
        s.z1 = s.z2 = s.c0 = s.c1 = Float4();
        s.sampleRate = sampleRate;
    }

    feedbackState = Float4();
    lowPass.reset();
}

void PDLPhaser::setSampleRate (float newSampleRate)
{
    newSampleRate = sanePedalSampleRate (newSampleRate);
    // The sections keep their rate until the next reset, snapSmoothing or init.
    sampleRate = Float4 (newSampleRate);
    designedCentre = -1.0f;
}

void PDLPhaser::setParameter (int index, float value)
{
    if (index >= 0 && index < 6)
        settings[index].store (clampNormalised (value), std::memory_order_relaxed);
}

float PDLPhaser::getParameter (int index)
{
    return index >= 0 && index < 6 ? setting (index) : 0.0f;
}

float PDLPhaser::getDefaultParameter (int index)
{
    return index >= 0 && index < 6 ? defaults[index] : 0.0f;
}

const char* PDLPhaser::getParameterName (int index)
{
    return index >= 0 && index < 6 ? parameterNames[index] : "";
}

void PDLPhaser::snapSmoothing()
{
    reset();
    lfoRateSmoother.snap (2.0f * setting (0));
    depthSmoother.snap (setting (1));
    centerSmoother.snap (centreFor (setting (2)));
    feedbackSmoother.snap (feedbackFor (setting (3)));
    mixSmoother.snap (setting (4));
}

void PDLPhaser::process (Float4* frames, int numFrames)
{
    if (numFrames <= 0)
        return;

    lfoRateSmoother.setTargetForBlock (2.0f * setting (0), numFrames);
    depthSmoother.setTargetForBlock (setting (1), numFrames);
    centerSmoother.setTargetForBlock (centreFor (setting (2)), numFrames);
    feedbackSmoother.setTargetForBlock (feedbackFor (setting (3)), numFrames);
    mixSmoother.setTargetForBlock (setting (4), numFrames);

    const int k = activeSectionsFor (setting (5));
    const Float4 one (1.0f);

    // Swept frequencies stay below Nyquist: at low rates the sweep's top (7.2 kHz) and
    // the low-pass (up to 9.6 kHz) pass it and the sections would turn unstable.
    const Float4 sectionMaxFrequency (highestDesignFrequency (stages[0].sampleRate.getLane0()));
    const Float4 lowPassMaxFrequency (highestDesignFrequency (sampleRate.getLane0()));

    for (int i = 0; i < numFrames; ++i)
    {
        const Float4 x = frames[i];

        const float fb = feedbackSmoother.next();
        const float rate = lfoRateSmoother.next();
        const float depth = depthSmoother.next();
        const float centre = centerSmoother.next();
        const float mix = mixSmoother.next();

        lfo.increment = Float4 (rate * (float) lfoTableSize) / sampleRate;
        const Float4 l = lfo.tick();

        const Float4 f = Float4::min (Float4 (centre) + (Float4 (depth) * l) * Float4 (4000.0f), sectionMaxFrequency);

        // Every section shares the frequency and the rate, so one design serves them all.
        const Float4 kk = one / Float4::tan ((Float4 (3.1415927f) * f) / stages[0].sampleRate);
        const Float4 g = one / (((kk * Float4 (1.4142135f)) + one) + kk * kk);
        const Float4 c0 = ((one - kk / Float4 (0.70710677f)) + kk * kk) * g;
        const Float4 c1 = ((one - kk * kk) * Float4 (2.0f)) * g;

        Float4 v = Float4 (fb) * feedbackState + x;

        for (int s = 0; s < k; ++s)
        {
            auto& section = stages[s];
            section.frequency = f;
            section.c0 = c0;
            section.c1 = c1;

            const Float4 y = c0 * v + section.z1;
            section.z1 = (c1 * v - c1 * y) + section.z2;
            section.z2 = v - c0 * y;
            v = y;
        }

        if (centre != designedCentre)
        {
            const Float4 cutoff = Float4::min (Float4 (3.0f) * Float4 (centre), lowPassMaxFrequency);
            lowPass.setCoefficients (BiquadCoefficients::makeLowPassQ (sampleRate, cutoff, Float4 (0.7f)));
            designedCentre = centre;
        }

        const Float4 y = lowPass.process (v);
        feedbackState = y;

        frames[i] = Float4 (1.0f - mix) * x + Float4 (mix) * y;
    }
}

} // namespace quelm
