/*
 * Six fixed biquad bands run in series, each band's normalised gain mapped by bandGain and
 * smoothed per sample. setParameter stores gains as plain floats. process gives each smoother its
 * block target, then, sample by sample, redesigns a band only when its smoothed gain differs from
 * the last design. Because of this, setSampleRate only has to forget the designs to force a
 * redesign at the new rate. snapSmoothing clears filter state and jumps the smoothers to their
 * targets.
 */
#include "pedals/eq/EqualizerPedal.h"

#include "dsp/FilterDesignLimits.h"
#include "pedals/board/SampleRate.h"

#include <algorithm>

namespace quelm
{

namespace
{
    enum class BandShape { lowShelf, peak, highShelf };

    struct Band
    {
        const char* name;
        BandShape shape;
        float frequency;
        float q;
    };

    const Band bands[PDLEqualizer::numBands] = {
        { "100 Hz",  BandShape::lowShelf,  100.0f,  0.7f },
        { "250 Hz",  BandShape::peak,      250.0f,  1.2f },
        { "600 Hz",  BandShape::peak,      600.0f,  0.9f },
        { "2.2 kHz", BandShape::peak,      2200.0f, 0.9f },
        { "3.8 kHz", BandShape::peak,      3800.0f, 0.7f },
        { "7.2 kHz", BandShape::highShelf, 7200.0f, 0.7f },
    };

    BiquadCoefficients design (const Band& band, Float4 sampleRate, Float4 f, Float4 gain) noexcept
    {
        const Float4 q (band.q);
        switch (band.shape)
        {
            case BandShape::lowShelf:  return BiquadCoefficients::makeLowShelf (sampleRate, f, q, gain);
            case BandShape::highShelf: return BiquadCoefficients::makeHighShelf (sampleRate, f, q, gain);
            case BandShape::peak:      break;
        }
        // Peak bands break out of the switch and are designed here.
        return BiquadCoefficients::makePeak (sampleRate, f, q, gain);
    }

    bool isBand (int index) noexcept { return index >= 0 && index < PDLEqualizer::numBands; }
}

float PDLEqualizer::bandGain (float value) noexcept
{
    // Value 0.5 gives 0 dB, 0.75 gives 0.25 × 48 = +12 dB, and 0 gives -24 dB.
    return dbToGain ((value - 0.5f) * 48.0f);
}

void PDLEqualizer::init()
{
    for (auto& g : gains)
        g = 0.5f;
}

void PDLEqualizer::reset()
{
    for (auto& filter : filters)
        filter.reset();
}

void PDLEqualizer::setSampleRate (float newSampleRate)
{
    sampleRate = Float4 (sanePedalSampleRate (newSampleRate));
    // The next process call then redesigns every band at the new rate on its first sample.
    for (auto& designed : designedGains)
        designed.forget();
}

void PDLEqualizer::setParameter (int index, float value)
{
    if (isBand (index))
        gains[index] = value;
}

float PDLEqualizer::getParameter (int index)
{
    return isBand (index) ? gains[index] : 0.0f;
}

float PDLEqualizer::getDefaultParameter (int index)
{
    return isBand (index) ? defaults[index] : 0.0f;
}

const char* PDLEqualizer::getParameterName (int index)
{
    return isBand (index) ? bands[index].name : "";
}

void PDLEqualizer::snapSmoothing()
{
    reset();
    // Jumping to the current targets keeps the next block from gliding from the old gains.
    for (int k = 0; k < numBands; ++k)
        gainSmoothers[k].snap (bandGain (gains[k]));
}

void PDLEqualizer::process (Float4* frames, int numFrames)
{
    if (numFrames <= 0)
        return;

    // At low rates the upper bands pass Nyquist, where their designs turn unstable.
    const float highestCorner = highestDesignFrequency (sampleRate.getLane0());
    Float4 frequencies[numBands];

    for (int k = 0; k < numBands; ++k)
    {
        gainSmoothers[k].setTargetForBlock (bandGain (gains[k]), numFrames);
        // Each band's frequency is capped at the highest frequency the design allows at this rate,
        // and one cap serves the whole block.
        frequencies[k] = Float4 (std::min (bands[k].frequency, highestCorner));
    }

    for (int i = 0; i < numFrames; ++i)
    {
        Float4 y = frames[i];
        for (int k = 0; k < numBands; ++k)
        {
            const float g = gainSmoothers[k].next();
            // The cached gain means a held knob costs no redesign, while a gliding gain redesigns
            // on every sample.
            if (designedGains[k].changed ({ g }))
                filters[k].setCoefficients (design (bands[k], sampleRate, frequencies[k], Float4 (g)));
            y = filters[k].process (y);
        }
        frames[i] = y;
    }
}

} // namespace quelm
