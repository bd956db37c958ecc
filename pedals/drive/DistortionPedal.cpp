/*
 * Runs each frame through a fixed 80 Hz high-pass, then a peak and a low-pass both tuned by Tone,
 * two shapers and a soft clip, then the Output level and a second low-pass on the same corner.
 * Drive and Tone are stored raw and glide over each block in their own smoothers, while Output
 * glides through its smoother's 256-frame target. The peak and tone filters are redesigned only
 * when the smoothed drive or corner moves. computeTransferCurve reads the stored knobs, not the
 * smoothers, so the drawn curve shows the settled setting.
 */
#include "pedals/drive/DistortionPedal.h"

#include "dsp/FilterDesignLimits.h"
#include "pedals/board/SampleRate.h"
#include "pedals/drive/ExpSoftClip.h"

#include <algorithm>
#include <cmath>

namespace quelm
{

// The defaults array starts at zeros and gets its values here; init also puts the rate back to
// 44100 and forgets both designs, so the next frame redesigns them.
void PDLDistortion::init()
{
    defaults[0] = 0.3f;
    defaults[1] = 0.5f;
    defaults[2] = 0.7f;
    sampleRate = 44100.0f;
    designedPeak.forget();
    designedTone.forget();
    for (int i = 0; i < 3; ++i)
        setParameter (i, defaults[i]);
}

void PDLDistortion::reset()
{
    hpFilter.reset();
    peakFilter.reset();
    toneFilter1.reset();
    toneFilter2.reset();
}

void PDLDistortion::setSampleRate (float newSampleRate)
{
    sampleRate = sanePedalSampleRate (newSampleRate);
    designedPeak.forget();
    designedTone.forget();
}

void PDLDistortion::setParameter (int index, float value)
{
    switch (index)
    {
        case 0: drive = value; break;
        case 1: tone = value; break;
        case 2: outputSmoother.setTargetForBlock (value, 256); break;
        default: break;
    }
}

float PDLDistortion::getParameter (int index)
{
    switch (index)
    {
        case 0: return drive;
        case 1: return tone;
        case 2: return outputSmoother.target;
        default: return 0.0f;
    }
}

float PDLDistortion::getDefaultParameter (int index)
{
    return index >= 0 && index < 3 ? defaults[index] : 0.0f;
}

const char* PDLDistortion::getParameterName (int index)
{
    static const char* const names[] = { "Drive", "Tone", "Output" };
    return index >= 0 && index < 3 ? names[index] : "";
}

void PDLDistortion::snapSmoothing()
{
    outputSmoother.snap (outputSmoother.target);
    driveSmoother.snap (drive);
    toneSmoother.snap (toneFrequency (tone));
}

void PDLDistortion::process (Float4* frames, int numFrames)
{
    if (numFrames <= 0)
        return;

    // Drive and tone glide over exactly one block.
    driveSmoother.setTargetForBlock (drive, numFrames);
    toneSmoother.setTargetForBlock (toneFrequency (tone), numFrames);

    const Float4 rate (sampleRate);
    hpFilter.setCoefficients (BiquadCoefficients::makeHighPass (rate, Float4 (80.0f)));
    // At low rates the top of the tone range (8 kHz) passes Nyquist.
    const float highestCorner = highestDesignFrequency (sampleRate);

    for (int i = 0; i < numFrames; ++i)
    {
        const Float4 h = hpFilter.process (frames[i]);

        const float d = driveSmoother.next();
        const Float4 f (std::min (toneSmoother.next(), highestCorner));

        if (designedPeak.changed ({ d, f.getLane0() }))
            peakFilter.setCoefficients (BiquadCoefficients::makePeak (rate, f, Float4 (0.3f), Float4 (d * 5.0f + 1.0f)));
        if (designedTone.changed ({ f.getLane0() }))
        {
            // Both tone filters share one design but keep separate states: one runs before the
            // cubic shaper, the other after the output gain.
            const BiquadCoefficients toneLowPass = BiquadCoefficients::makeLowPassQ (rate, f, Float4 (0.7f));
            toneFilter1.setCoefficients (toneLowPass);
            toneFilter2.setCoefficients (toneLowPass);
        }

        const Float4 p = peakFilter.process (h);
        // The slope at zero is (d + 0.1) · 15, which is 6 at the default drive of 0.3.
        const Float4 y = expSoftClipWithSlope (p, Float4 ((d + 0.1f) * 15.0f));
        const Float4 m = toneFilter1.process (y);

        const Float4 c = Float4::min (Float4::max (m * Float4 (d * 3.0f + 1.0f), Float4 (-1.0f)), Float4 (1.0f));
        // On the clamped range the cubic maps ±1 to ±1 with a flat slope there, so the clamp's
        // corners are rounded off.
        const Float4 s = Float4 (1.5f) * c - Float4 (0.5f) * (c * c * c);

        const Float4 e = expSoftClip (s, d);
        const float o = outputSmoother.next();
        frames[i] = toneFilter2.process (e * Float4 (o));
    }
}

void PDLDistortion::computeTransferCurve (const float* inputs, float* outputs) const noexcept
{
    const float d = drive;
    const float o = outputSmoother.target;

    for (int i = 0; i < transferCurveSize; ++i)
    {
        // For example, with drive 0.3, output 0.7 and input 0.1: 1 - e^-0.6 ≈ 0.451, times 0.7 and
        // 1.9 gives 0.600, and the cubic then gives about 0.792.
        float y = (1.0f - std::exp (-(d + 0.1f) * inputs[i] * 15.0f)) * o * (d * 3.0f + 1.0f);
        y = y < -1.0f ? -1.0f : (y > 1.0f ? 1.0f : y);
        outputs[i] = 1.5f * y - 0.5f * (y * y * y);
    }
}

} // namespace quelm
