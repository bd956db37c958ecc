#include "pedals/drive/SuperDistortionPedal.h"

#include "dsp/FilterDesignLimits.h"
#include "pedals/board/NormalisedValue.h"
#include "pedals/board/SampleRate.h"
#include "pedals/drive/ExpSoftClip.h"

#include <algorithm>
#include <cmath>

namespace quelm
{

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const char* const parameterNames[] = { "Input", "Drive", "Output", "Harmonics", "Type" };

    /** Tube band: 1 − e^(−k·u) above 0, e^(k·u) − 1 below, k = 45 × (g + 0.1). */
    Float4 tubeShaper (Float4 u, float g) noexcept
    {
        return expSoftClipWithSlope (u, Float4 (45.0f * (g + 0.1f)));
    }

    /** Clip band: the driven signal clamped to ±1, scaled down as the drive grows. */
    Float4 clipShaper (Float4 u, float g) noexcept
    {
        const Float4 driven = Float4 (30.0f * g + 1.0f) * u;
        return Float4::min (Float4::max (driven, Float4 (-1.0f)), Float4 (1.0f)) / Float4 (1.5f * g + 1.0f);
    }

    Float4 cubicSoften (Float4 y) noexcept
    {
        return Float4 (1.5f) * y - Float4 (0.5f) * ((y * y) * y);
    }
}

PDLSuperDistortion::PDLSuperDistortion() = default;

float PDLSuperDistortion::inputGainFor (float inputValue) noexcept
{
    return std::exp ((float) (((double) inputValue - 0.5) * 36.0 * 0.115129255));
}

float PDLSuperDistortion::harmonicsFor (float harmonicsValue) noexcept
{
    return (float) (0.99 * (double) harmonicsValue + 0.01);
}

float PDLSuperDistortion::belowNyquist (float frequency) const noexcept
{
    return std::min (frequency, highestDesignFrequency (sampleRate.getLane0()));
}

std::atomic<float>* PDLSuperDistortion::fieldFor (int index) noexcept
{
    switch (index)
    {
        case 0: return &input;
        case 1: return &drive;
        case 2: return &output;
        case 3: return &harmonics;
        case 4: return &type;
        default: return nullptr;
    }
}

void PDLSuperDistortion::init()
{
    for (int i = 0; i < 5; ++i)
        fieldFor (i)->store (defaults[i], relaxed);
}

void PDLSuperDistortion::reset()
{
    bandSplitter.reset();
    for (auto& f : bandFilters)
        f.reset();
}

void PDLSuperDistortion::setSampleRate (float newSampleRate)
{
    sampleRate = Float4 (sanePedalSampleRate (newSampleRate));

    const float cutoffs[3] = { crossoverFrequencies[0], crossoverFrequencies[1], crossoverFrequencies[2] - 1000.0f };
    for (int i = 0; i < 3; ++i)
        bandFilterFrequencies[i] = belowNyquist (cutoffs[i]);
    designedQ = -1.0f;
}

void PDLSuperDistortion::setParameter (int index, float value)
{
    if (auto* field = fieldFor (index))
        field->store (clampNormalised (value), relaxed);
}

float PDLSuperDistortion::getParameter (int index)
{
    const auto* field = fieldFor (index);
    return field != nullptr ? field->load (relaxed) : 0.0f;
}

float PDLSuperDistortion::getDefaultParameter (int index)
{
    return index >= 0 && index < 5 ? defaults[index] : 0.0f;
}

const char* PDLSuperDistortion::getParameterName (int index)
{
    return index >= 0 && index < 5 ? parameterNames[index] : "";
}

void PDLSuperDistortion::snapSmoothing()
{
    reset();

    // The crossovers follow the sample rate only from here.
    bandSplitter.setSampleRate (sampleRate);
    bandSplitter.setCrossovers (Float4 (belowNyquist (crossoverFrequencies[0])),
                                Float4 (belowNyquist (crossoverFrequencies[1])),
                                Float4 (belowNyquist (crossoverFrequencies[2])));

    inputSmoother.snap (inputGainFor (input.load (relaxed)));
    driveSmoother.snap (2.0f * drive.load (relaxed));
    outputSmoother.snap (output.load (relaxed));
    harmonicsSmoother.snap (harmonicsFor (harmonics.load (relaxed)));
}

void PDLSuperDistortion::process (Float4* frames, int numFrames)
{
    if (numFrames <= 0)
        return;

    inputSmoother.setTargetForBlock (inputGainFor (input.load (relaxed)), numFrames);
    driveSmoother.setTargetForBlock (2.0f * drive.load (relaxed), numFrames);
    outputSmoother.setTargetForBlock (output.load (relaxed), numFrames);
    harmonicsSmoother.setTargetForBlock (harmonicsFor (harmonics.load (relaxed)), numFrames);

    if (isClipMode (type.load (relaxed)))
        processFrames<true> (frames, numFrames);
    else
        processFrames<false> (frames, numFrames);
}

template <bool clipMode>
void PDLSuperDistortion::processFrames (Float4* frames, int numFrames) noexcept
{
    for (int i = 0; i < numFrames; ++i)
    {
        const Float4 v (0.3f * outputSmoother.next());
        float w = driveSmoother.next();

        Float4 b0, b1, b2, b3;
        bandSplitter.split (frames[i], b0, b1, b2, b3);

        const Float4 a (inputSmoother.next());
        const float h = harmonicsSmoother.next();
        const float q = 2.0f * h + 0.5f;

        Float4 y0, y1, y2, y3;
        if (clipMode)
        {
            // Squared drive from here on, the final soft clip included.
            w = w * w;
            const float topLevel = (float) ((1.0 - 0.4 * (double) w) * (double) h);
            y0 = cubicSoften (Float4 (0.5f) * clipShaper (a * b0, 0.6f * w));
            y1 = cubicSoften (Float4 (1.3f) * clipShaper (a * b1, 2.6f * w));
            y2 = cubicSoften (Float4 (2.0f) * clipShaper (a * b2, 4.0f * w));
            y3 = cubicSoften (Float4 (topLevel) * clipShaper (a * b3, 3.0f * w));
        }
        else
        {
            const float topLevel = (float) ((1.0 - 0.4 * (double) w) * (double) h);
            y0 = tubeShaper (a * b0, 0.1f * w);
            y1 = tubeShaper (a * b1, 1.6f * w);
            y2 = tubeShaper (a * b2, 2.4f * w);
            y3 = Float4 (topLevel) * tubeShaper (a * b3, 2.0f * w);
        }

        if (q != designedQ)
        {
            // The designs depend on q alone: an unchanged q gives the same coefficients.
            for (int f = 0; f < 3; ++f)
                bandFilters[f].setCoefficients (BiquadCoefficients::makeLowPassQ (sampleRate, Float4 (bandFilterFrequencies[f]), Float4 (q)));
            designedQ = q;
        }

        const Float4 z0 = bandFilters[0].process (y0);
        const Float4 z1 = bandFilters[1].process (y1);
        const Float4 z2 = bandFilters[2].process (y2);

        Float4 frame = (((z0 + z1) + z2) + y3) * v;
        if (clipMode)
            frame = Float4 (2.0f) * frame;

        frames[i] = expSoftClip (frame, w);
    }
}

} // namespace quelm
