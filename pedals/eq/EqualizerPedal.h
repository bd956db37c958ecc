// Six-band graphic equaliser: a low shelf, four peaks and a high shelf in
// series, each ±24 dB.
#pragma once

#include "dsp/Biquad.h"
#include "dsp/ParamSmoother.h"
#include "pedals/board/DesignInputs.h"
#include "pedals/board/Pedal.h"

namespace quelm
{

class PDLEqualizer : public Pedal
{
public:
    static constexpr int numBands = 6;

    PDLEqualizer() = default;

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return numBands; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Equalizer"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override;
    void process (Float4* frames, int numFrames) override;

    /** Linear gain of a normalised band value: -24 dB at 0, 0 dB at 0.5, +24 dB at 1. */
    static float bandGain (float value) noexcept;

    Float4 sampleRate { 44100.0f };
    SimdBiquad filters[numBands];
    float gains[numBands] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    ParamSmoother gainSmoothers[numBands];
    const float defaults[numBands] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };

    // A band is redesigned only when its gain moves (nothing else changes between rate changes).
    DesignInputs<1> designedGains[numBands];
};

} // namespace quelm
