#include "pedals/modulation/PhaserPedal.h"

#include "dsp/FilterDesignLimits.h"
#include "dsp/RingTime.h"
#include "pedals/board/NormalisedValue.h"
#include "pedals/board/SampleRate.h"

#include <algorithm>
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

float PDLPhaser::centreFor (float centerValue) noexcept
{
    return 200.0f + 3000.0f * std::pow (centerValue, 2.0f);
}

float PDLPhaser::feedbackFor (float feedbackValue) noexcept
{
    return (float) (0.95 * (double) feedbackValue);
}

double PDLPhaser::ringSeconds (const float* knobs, float, double rangeDb) noexcept
{
    // One pass of the loop: the sections, the low-pass, the feedback gain. A second-order
    // all-pass of Q 0.707 delays by at most about 4Q / (2π f) = 0.45 / f, and the sweep only
    // raises f above the centre; half as much again covers the low-pass and the sweep.
    const double sections = activeSectionsFor (knobs[5]);
    const double passSeconds = 1.5 * sections * 0.45 / (double) centreFor (clampNormalised (knobs[2]));
    return loopRingSeconds (feedbackFor (clampNormalised (knobs[3])), passSeconds, rangeDb);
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
    designedCentre.forget();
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

    // In runs. The controls and the sweep do not depend on the sound, and the sweep is the
    // same in every lane: the section design of four samples shares one vector, a sample
    // per lane, with each sample's exact arithmetic. Then the sound runs through.
    constexpr int runLength = 64;
    alignas (16) float sweep[runLength], centres[runLength], depths[runLength], feedbacks[runLength], mixes[runLength];
    alignas (16) float c0s[runLength], c1s[runLength], frequencies[runLength];

    for (int start = 0; start < numFrames; start += runLength)
    {
        const int n = std::min (runLength, numFrames - start);

        for (int i = 0; i < n; ++i)
        {
            feedbacks[i] = feedbackSmoother.next();
            const float rate = lfoRateSmoother.next();
            depths[i] = depthSmoother.next();
            centres[i] = centerSmoother.next();
            mixes[i] = mixSmoother.next();

            lfo.increment = Float4 (rate * (float) lfoTableSize) / sampleRate;
            sweep[i] = lfo.tick().getLane0();
        }

        // The last vector of designs reads whole: its unused lanes repeat the last sample.
        for (int i = n; i % 4 != 0; ++i)
        {
            sweep[i] = sweep[n - 1];
            centres[i] = centres[n - 1];
            depths[i] = depths[n - 1];
        }

        // Every section shares the frequency and the rate, so one design serves them all.
        for (int i = 0; i < n; i += 4)
        {
            const Float4 f = Float4::min (Float4 (simdLoad (centres + i))
                                              + (Float4 (simdLoad (depths + i)) * Float4 (simdLoad (sweep + i))) * Float4 (4000.0f),
                                          sectionMaxFrequency);
            const Float4 kk = one / Float4::tan ((Float4 (3.1415927f) * f) / stages[0].sampleRate);
            const Float4 g = one / (((kk * Float4 (1.4142135f)) + one) + kk * kk);
            _mm_store_ps (c0s + i, (((one - kk / Float4 (0.70710677f)) + kk * kk) * g).v);
            _mm_store_ps (c1s + i, (((one - kk * kk) * Float4 (2.0f)) * g).v);
            _mm_store_ps (frequencies + i, f.v);
        }

        Float4 z1[maxActiveSections], z2[maxActiveSections];
        for (int s = 0; s < k; ++s)
        {
            z1[s] = stages[s].z1;
            z2[s] = stages[s].z2;
        }

        Float4* const run = frames + start;
        for (int i = 0; i < n; ++i)
        {
            const Float4 x = run[i];
            const Float4 c0 (c0s[i]), c1 (c1s[i]);

            Float4 v = Float4 (feedbacks[i]) * feedbackState + x;
            for (int s = 0; s < k; ++s)
            {
                const Float4 y = c0 * v + z1[s];
                z1[s] = (c1 * v - c1 * y) + z2[s];
                z2[s] = v - c0 * y;
                v = y;
            }

            const float centre = centres[i];
            if (designedCentre.changed ({ centre }))
            {
                const Float4 cutoff = Float4::min (Float4 (3.0f) * Float4 (centre), lowPassMaxFrequency);
                lowPass.setCoefficients (BiquadCoefficients::makeLowPassQ (sampleRate, cutoff, Float4 (0.7f)));
            }

            const Float4 y = lowPass.process (v);
            feedbackState = y;

            const float mix = mixes[i];
            run[i] = Float4 (1.0f - mix) * x + Float4 (mix) * y;
        }

        for (int s = 0; s < k; ++s)
        {
            auto& section = stages[s];
            section.z1 = z1[s];
            section.z2 = z2[s];
            section.frequency = Float4 (frequencies[n - 1]);
            section.c0 = Float4 (c0s[n - 1]);
            section.c1 = Float4 (c1s[n - 1]);
        }
    }
}

} // namespace quelm
