// The equaliser that voices each amplifier model: four peaks, two shelves, a
// high-pass, a low-pass and an output gain, 32 parameters written by the model.
#pragma once

#include "EQBandFilter.h"
#include "dsp/AlignedMemory.h"
#include "dsp/EqParameterTable.h"
#include "dsp/ParameterSpec.h"
#include "dsp/SmoothedSimdBiquad.h"

#include <string>

namespace quelm
{

/** One table row's four values ramped together. */
using VectorSmoother = VectorRamp;

class EQProcessor
{
public:
    static constexpr int numParameters = EqParameterTable::numParameters;
    static constexpr int numRows = EqParameterTable::numRows;
    static constexpr int maxChannels = 8;

    EQProcessor();

    /** Clears every channel filter and gives it the current sample rate. */
    void init() noexcept;

    /** The current parameters at once, with no ramp to them, the sections silent. */
    void startAtParameters() noexcept;

    /** The sections' state of another equaliser (of the same model, fed the same input). */
    void takeStateFrom (const EQProcessor& other) noexcept;

    /** In place; the output is the input delayed by 6 samples through the eight sections. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    /** Redesigns displayFilter and outputGainDb from parameters (message thread). */
    void updateDisplayFilter() noexcept;

    /** The value text of parameter i (0-31) at its current value; empty for other i. */
    std::string getParameterText (int i) const;

    float sampleRate = 44100.0f;
    float outputGainDb = 0.0f;
    const char* parameterNames[numParameters] {};
    const char* parameterUnits[numParameters] {};
    const char* parameterDescriptions[numParameters] {};
    float defaultValues[numParameters] {};
    AlignedArray<float> parameters;            // 32 normalised values, written by the model loader
    EQBandFilter channelFilters[maxChannels];
    EQBandFilter displayFilter;
    VectorSmoother groupSmoothers[numRows];
    ParameterSpec parameterSpecs[numParameters] {};

private:
    /** Plain values of row g from parameters. */
    Float4 plainRow (int g) const noexcept;

    /** True when no row that feeds the designs moves during this block. */
    bool rampsAreFlat() const noexcept;

    /** The block of a settled model: one design, then the sections alone. */
    void processSteady (float* const* channels, int numChannels, int numSamples) noexcept;

    static constexpr int numDesignInputs = 6;

    /** The next ramped values of rows 7, 4, 3, 2, 6 and 5, the inputs of the designs. */
    void nextDesignInputs (Float4 (&inputs)[numDesignInputs]) noexcept;

    /** Designs the lead filter from inputs, copies it to the other channels and keeps inputs
        as designedInputs; returns the linear gains of row 7. */
    Float4 design (const Float4 (&inputs)[numDesignInputs], int numChannels) noexcept;

    /** Rows 2-7 as last designed; a sample whose ramped values equal them keeps the coefficients. */
    Float4 designedInputs[numDesignInputs];
};

} // namespace quelm
