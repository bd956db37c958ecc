// "Distortion+": four bands (200, 800, 3200 Hz), each driven through its own shaper
// (tube: exponential, clip: clamped cubic), low-passed with a resonance, summed and
// soft-clipped.
#pragma once

#include "dsp/BandSplitter.h"
#include "dsp/Biquad.h"
#include "dsp/Float4.h"
#include "dsp/PackedCrossover.h"
#include "dsp/ParamSmoother.h"
#include "pedals/board/DesignInputs.h"
#include "pedals/board/Pedal.h"

#include <atomic>

namespace quelm
{

class PDLSuperDistortion : public Pedal
{
public:
    PDLSuperDistortion();

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 5; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Distortion+"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override;
    void process (Float4* frames, int numFrames) override;

    /** Linear input gain for an "Input" value: −18 dB .. +18 dB. */
    static float inputGainFor (float inputValue) noexcept;
    /** Band-filter resonance term h for a "Harmonics" value: 0.01 .. 1. */
    static float harmonicsFor (float harmonicsValue) noexcept;
    /** True when a "Type" value selects the clamped cubic shapers. */
    static bool isClipMode (float typeValue) noexcept { return typeValue >= 0.5f; }

    BandSplitter bandSplitter;   // the crossovers; the split runs lane-packed (split)
    PackedCrossover split;       // bandSplitter's sections for both channels, with their states
    // The low-passes of bands 0, 1 and 2 of both channels, in the split's pair layout:
    // lanes {band 0 L, band 0 R, band 1 L, band 1 R} and {band 2 L, band 2 R, -, -}.
    SimdBiquad bandFilterPairs[2];
    Float4 sampleRate { 44100.0f };
    // Knob values as stored; read by the pedal view too.
    std::atomic<float> drive { 0.3f }, input { 0.5f }, output { 0.8f }, harmonics { 0.5f }, type { 0.0f };
    ParamSmoother inputSmoother, driveSmoother, outputSmoother, harmonicsSmoother;
    float crossoverFrequencies[3] = { 200.0f, 800.0f, 3200.0f };
    float defaults[5] = { 0.5f, 0.3f, 0.8f, 0.5f, 0.0f };

    // Band-filter cutoffs (200, 800, 2200 Hz) and crossovers, each kept below Nyquist
    // (3200 Hz passes it at rates under 6.5 kHz).
    float bandFilterFrequencies[3] = { 200.0f, 800.0f, 2200.0f };
    // Q of the current band-filter designs; they are redesigned only when it moves.
    DesignInputs<1> designedQ;

private:
    std::atomic<float>* fieldFor (int index) noexcept;
    float belowNyquist (float frequency) const noexcept;
    template <bool clipMode>
    void processFrames (Float4* frames, int numFrames) noexcept;
};

} // namespace quelm
