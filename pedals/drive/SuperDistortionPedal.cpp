/*
 * Splits each stereo frame into four bands and drives each band with its own gain through either a
 * hard clip or an exponential soft clip. It then low-passes three of the bands, sums all four and
 * soft-clips the mix. The five knobs are atomics accessed with relaxed order; process loads each
 * one once per block as a smoother target, and Type picks the mode. The band-filter corners follow
 * the rate in setSampleRate, while the splitter's crossovers follow it in snapSmoothing. The band
 * filters are redesigned only when the harmonics-driven Q moves.
 */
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

    /** Clip band: the driven signal clamped to ±1, scaled down as the drive grows; per lane
        drive 30 g + 1 and divisor 1.5 g + 1 for the lane's band gain g. */
    Float4 clipShaper (Float4 u, Float4 drive, Float4 divisor) noexcept
    {
        const Float4 driven = drive * u;
        // With band gain 0.1, drive 4 and divisor 1.15, an input of 0.5 becomes 2, is clamped to
        // 1, and ends as about 0.87.
        return Float4::min (Float4::max (driven, Float4 (-1.0f)), Float4 (1.0f)) / divisor;
    }

    Float4 cubicSoften (Float4 y) noexcept
    {
        // The curve is odd, has slope 1.5 at 0, and equals ±1 at ±1.
        return Float4 (1.5f) * y - Float4 (0.5f) * ((y * y) * y);
    }
}

PDLSuperDistortion::PDLSuperDistortion()
{
    // The split holds the splitter's coefficients from construction on; snapSmoothing copies them
    // again after setting the crossovers.
    split.takeCoefficients (bandSplitter, bandSplitter);
}

float PDLSuperDistortion::inputGainFor (float inputValue) noexcept
{
    // Input 0.5 gives gain 1, input 1 gives about 7.94 and input 0 about 0.126, so the curve is
    // symmetric on a log scale.
    return std::exp ((float) (((double) inputValue - 0.5) * 36.0 * 0.115129255));
}

float PDLSuperDistortion::harmonicsFor (float harmonicsValue) noexcept
{
    // Maps 0 to 1 onto 0.01 to 1, so band 3 keeps a little level at Harmonics 0.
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
    split.clearStates();
    for (auto& f : bandFilterPairs)
        f.reset();
}

void PDLSuperDistortion::setSampleRate (float newSampleRate)
{
    sampleRate = Float4 (sanePedalSampleRate (newSampleRate));

    // The top band filter sits 1000 Hz below the top crossover, and each corner is then held under
    // the design limit.
    const float cutoffs[3] = { crossoverFrequencies[0], crossoverFrequencies[1], crossoverFrequencies[2] - 1000.0f };
    for (int i = 0; i < 3; ++i)
        bandFilterFrequencies[i] = belowNyquist (cutoffs[i]);
    // Forgetting the Q makes the next frame redesign the band filters at the new corners, even if
    // Q is unchanged.
    designedQ.forget();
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
    split.takeCoefficients (bandSplitter, bandSplitter);

    inputSmoother.snap (inputGainFor (input.load (relaxed)));
    // The drive smoother holds twice the knob value, so it runs from 0 to 2.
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
    // Each band's steps run on both channels at once: the split hands over the bands in
    // pairs, {b0 L, b0 R, b1 L, b1 R} and {b2 L, b2 R, b3 L, b3 R}, and every per-band value
    // goes to its pair of lanes. Each lane gets exactly the arithmetic of its band.
    const auto pairOf = [] (float band0, float band1) { return Float4 (band0, band0, band1, band1); };

    for (int i = 0; i < numFrames; ++i)
    {
        // 0.3 times Output is the mix level applied before the final clip.
        const Float4 v (0.3f * outputSmoother.next());
        float w = driveSmoother.next();

        SimdVec bands01, bands23;
        split.splitStereoPairs (frames[i].v, bands01, bands23);

        const Float4 a (inputSmoother.next());
        const float h = harmonicsSmoother.next();
        // q runs from 0.52 to 2.5 as the harmonics value runs from 0.01 to 1.
        const float q = 2.0f * h + 0.5f;

        Float4 y01, y23;
        if (clipMode)
        {
            // Squared drive from here on, the final soft clip included.
            w = w * w;
            // After squaring, a drive knob of 0.5 gives w = 1 and band gains {0.6, 2.6, 4, 3}.
            // That makes the drives {19, 79, 121, 91} and the divisors {1.9, 4.9, 7, 5.5}, and
            // band 3's level is 0.6 h.
            const float topLevel = (float) ((1.0 - 0.4 * (double) w) * (double) h);
            const float g[4] = { 0.6f * w, 2.6f * w, 4.0f * w, 3.0f * w };
            const auto drives = [&] (int k) { return pairOf (30.0f * g[k] + 1.0f, 30.0f * g[k + 1] + 1.0f); };
            const auto divisors = [&] (int k) { return pairOf (1.5f * g[k] + 1.0f, 1.5f * g[k + 1] + 1.0f); };
            y01 = cubicSoften (pairOf (0.5f, 1.3f) * clipShaper (a * Float4 (bands01), drives (0), divisors (0)));
            y23 = cubicSoften (pairOf (2.0f, topLevel) * clipShaper (a * Float4 (bands23), drives (2), divisors (2)));
        }
        else
        {
            // At w = 1 the four slopes are 9, 76.5, 112.5 and 94.5, and band 3 is scaled by 0.6 h.
            const float topLevel = (float) ((1.0 - 0.4 * (double) w) * (double) h);
            const auto slope = [] (float g) { return 45.0f * (g + 0.1f); };
            y01 = expSoftClipWithSlope (a * Float4 (bands01), pairOf (slope (0.1f * w), slope (1.6f * w)));
            // Times 1 leaves band 2 exactly as it is.
            y23 = pairOf (1.0f, topLevel)
                * expSoftClipWithSlope (a * Float4 (bands23), pairOf (slope (2.4f * w), slope (2.0f * w)));
        }

        if (designedQ.changed ({ q }))
        {
            // The designs depend on q alone: an unchanged q gives the same coefficients.
            // One design per lane: bands 0, 1, 2 (and 2 again, unused).
            const auto c = BiquadCoefficients::makeLowPassQ (sampleRate, Float4 (bandFilterFrequencies[0], bandFilterFrequencies[1],
                                                                                bandFilterFrequencies[2], bandFilterFrequencies[2]),
                                                             Float4 (q));
            // Each coefficient vector {c0, c1, c2, c2} becomes {c0, c0, c1, c1} for bands 0 and 1
            // and {c2, c2, 0, 0} for band 2. The zeroed lanes make the second filter put out 0 for
            // band 3, which is added unfiltered below.
            const auto pairs = [] (Float4 x, SimdVec& low, SimdVec& high)
            {
                low = _mm_unpacklo_ps (x.v, x.v);                      // {x0, x0, x1, x1}
                high = _mm_movelh_ps (_mm_unpackhi_ps (x.v, x.v), _mm_setzero_ps());   // {x2, x2, 0, 0}
            };
            BiquadCoefficients c01, c2;
            pairs (c.b0, c01.b0.v, c2.b0.v);
            pairs (c.b1, c01.b1.v, c2.b1.v);
            pairs (c.b2, c01.b2.v, c2.b2.v);
            pairs (c.a1, c01.a1.v, c2.a1.v);
            pairs (c.a2, c01.a2.v, c2.a2.v);
            bandFilterPairs[0].setCoefficients (c01);
            bandFilterPairs[1].setCoefficients (c2);
        }

        const SimdVec z01 = bandFilterPairs[0].process (y01).v;
        const SimdVec z2 = bandFilterPairs[1].process (y23).v;

        // Per channel ((z0 + z1) + z2) + y3, in lanes 0 and 1.
        SimdVec sum = _mm_add_ps (z01, _mm_movehl_ps (z01, z01));
        sum = _mm_add_ps (sum, z2);
        sum = _mm_add_ps (sum, _mm_movehl_ps (y23.v, y23.v));

        // Lanes 2 and 3 are zeroed, so only the stereo pair in lanes 0 and 1 carries the result.
        Float4 frame = Float4 (_mm_movelh_ps (sum, _mm_setzero_ps())) * v;
        if (clipMode)
            frame = Float4 (2.0f) * frame;

        // The final clip's slope at zero is w + 1. In clip mode a drive knob of 0.5 gives a slope
        // of 2, and the frame has already been doubled.
        frames[i] = expSoftClip (frame, w);
    }
}

} // namespace quelm
