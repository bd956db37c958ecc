#include "EQProcessor.h"

#include "engine/params/FormatParameterValue.h"
#include "dsp/FilterDesignLimits.h"

namespace quelm
{

EQProcessor::EQProcessor()
    : parameters (makeAlignedArray<float> (numParameters))
{
    const VectorParameterSpec* rows = EqParameterTable::rows();

    for (int g = 0; g < numRows; ++g)
    {
        const auto& row = rows[g];
        groupSmoothers[g].jumpTo (row.defaultValue);

        const Float4 normalisedDefaults = VectorParameterSpec::normalise (row, row.defaultValue);

        for (int k = 0; k < 4; ++k)
        {
            const int i = 4 * g + k;
            parameterNames[i] = row.names[k];
            parameterUnits[i] = row.units[k];
            parameterDescriptions[i] = row.descriptions[k];
            defaultValues[i] = normalisedDefaults.lane (k);
            if (parameters != nullptr)
                parameters[i] = defaultValues[i];

            parameterSpecs[i] = ParameterSpec::continuousRow (i, row.minimum.lane (k), row.maximum.lane (k), defaultValues[i],
                                                              row.names[k], row.units[k], row.descriptions[k]);
        }
    }
}

void EQProcessor::init() noexcept
{
    for (auto& filter : channelFilters)
    {
        filter.sampleRate = limitSampleRate (Float4 (sampleRate));
        filter.peakBypass = filter.compoundBypass = Float4();
        filter.clearState();
    }
}

void EQProcessor::startAtParameters() noexcept
{
    for (int g = 0; g < numRows; ++g)
        groupSmoothers[g].jumpTo (plainRow (g));
    for (auto& filter : channelFilters)
        filter.clearState();
}

void EQProcessor::takeStateFrom (const EQProcessor& other) noexcept
{
    for (int c = 0; c < maxChannels; ++c)
        channelFilters[c].takeState (other.channelFilters[c]);
}

Float4 EQProcessor::plainRow (int g) const noexcept
{
    const Float4 normalised = parameters != nullptr ? Float4 (simdLoad (parameters.get() + 4 * g))
                                                    : VectorParameterSpec::normalise (EqParameterTable::rows()[g],
                                                                                      EqParameterTable::rows()[g].defaultValue);
    return VectorParameterSpec::denormalise (EqParameterTable::rows()[g], normalised);
}

void EQProcessor::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = numChannels < 0 ? 0 : (numChannels > maxChannels ? maxChannels : numChannels);
    for (int c = 0; c < numChannels; ++c)
        if (channels == nullptr || channels[c] == nullptr)
            numChannels = c;

    // No samples, no ramp: a ramp of length 0 would leave the values behind their targets.
    if (numSamples <= 0)
        return;

    // Every row ramps to the model's values over this block, changed or not.
    for (int g = 0; g < numRows; ++g)
    {
        auto& smoother = groupSmoothers[g];
        smoother.rampLength = numSamples;
        smoother.glideTo (plainRow (g));
    }

    const Float4 rate = limitSampleRate (Float4 (sampleRate));
    for (auto& filter : channelFilters)
        filter.sampleRate = rate;

    EQBandFilter& lead = channelFilters[0];
    lead.peakBypass = groupSmoothers[0].target;
    lead.compoundBypass = groupSmoothers[1].target;

    if (rampsAreFlat())
    {
        processSteady (channels, numChannels, numSamples);
        return;
    }

    bool designed = false;   // the first sample of a block always designs (bypass or rate may be new)
    Float4 k;

    for (int j = 0; j < numSamples; ++j)
    {
        Float4 inputs[numDesignInputs];
        nextDesignInputs (inputs);

        // The designs are pure functions of these values: redesign only when one moved.
        bool unchanged = designed;
        for (int i = 0; i < numDesignInputs && unchanged; ++i)
            unchanged = simdAllEqual (inputs[i].v, designedInputs[i].v);

        if (! unchanged)
        {
            k = design (inputs, numChannels);
            designed = true;
        }

        const float outputGain = k.getLane2();

        for (int c = 0; c < numChannels; ++c)
        {
            const Float4 y = channelFilters[c].processSample (Float4 (channels[c][j]));
            channels[c][j] = y.getLane0() * outputGain;
        }
    }
}

void EQProcessor::nextDesignInputs (Float4 (&inputs)[numDesignInputs]) noexcept
{
    inputs[0] = groupSmoothers[7].next();   // shelf and output gains, dB
    inputs[1] = groupSmoothers[4].next();   // peak gains, dB
    inputs[2] = groupSmoothers[3].next();   // peak Q
    inputs[3] = groupSmoothers[2].next();   // peak frequencies
    inputs[4] = groupSmoothers[6].next();   // shelf and pass Q
    inputs[5] = groupSmoothers[5].next();   // shelf and pass frequencies
}

Float4 EQProcessor::design (const Float4 (&inputs)[numDesignInputs], int numChannels) noexcept
{
    EQBandFilter& lead = channelFilters[0];
    const Float4 k = Float4::dbToGain (inputs[0]);
    lead.designPeak (inputs[3], inputs[2], Float4::dbToGain (inputs[1]));
    lead.designCompound (inputs[5], inputs[4], k);

    for (int c = 1; c < numChannels; ++c)
        channelFilters[c].copyCoefficients (lead);

    for (int i = 0; i < numDesignInputs; ++i)
        designedInputs[i] = inputs[i];

    return k;
}

bool EQProcessor::rampsAreFlat() const noexcept
{
    // A ramp is flat when one step leaves its value's bits unchanged: then every step of
    // the block does, which also covers a settled ramp whose last step is below rounding.
    // Rows 0 and 1 are read as targets only; every other row feeds the designs.
    for (int g = 2; g < numRows; ++g)
    {
        const auto& smoother = groupSmoothers[g];
        const __m128i before = _mm_castps_si128 (smoother.current.v);
        const __m128i after = _mm_castps_si128 ((smoother.current + smoother.step).v);
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (before, after)) != 0xffff)
            return false;
    }
    return true;
}

void EQProcessor::processSteady (float* const* channels, int numChannels, int numSamples) noexcept
{
    // With flat ramps every sample would read the same values (current + step = current),
    // so the block's single design happens once and the smoothers only end their ramps.
    Float4 inputs[numDesignInputs];
    nextDesignInputs (inputs);
    const Float4 k = design (inputs, numChannels);

    for (int g = 2; g < numRows; ++g)
        groupSmoothers[g].countdown = 0;

    const float outputGain = k.getLane2();

    // On copies held in registers, two channels to a loop, so that each one's recursion
    // overlaps the other's.
    for (int c = 0; c < numChannels; c += 2)
    {
        float* const a = channels[c];
        EQBandFilter first = channelFilters[c];

        if (c + 1 < numChannels)
        {
            float* const b = channels[c + 1];
            EQBandFilter second = channelFilters[c + 1];
            for (int j = 0; j < numSamples; ++j)
            {
                a[j] = first.processSample (Float4 (a[j])).getLane0() * outputGain;
                b[j] = second.processSample (Float4 (b[j])).getLane0() * outputGain;
            }
            channelFilters[c + 1].takeState (second);
        }
        else
        {
            for (int j = 0; j < numSamples; ++j)
                a[j] = first.processSample (Float4 (a[j])).getLane0() * outputGain;
        }

        channelFilters[c].takeState (first);
    }
}

void EQProcessor::updateDisplayFilter() noexcept
{
    Float4 v[numRows];
    for (int g = 0; g < numRows; ++g)
        v[g] = plainRow (g);

    displayFilter.sampleRate = limitSampleRate (Float4 (sampleRate));
    displayFilter.clearState();
    outputGainDb = v[7].getLane2();
    displayFilter.peakBypass = v[0];
    displayFilter.compoundBypass = v[1];
    displayFilter.designPeak (v[2], v[3], Float4::dbToGain (v[4]));
    displayFilter.designCompound (v[5], v[6], Float4::dbToGain (v[7]));
}

std::string EQProcessor::getParameterText (int i) const
{
    if (i < 0 || i >= numParameters || parameters == nullptr)
        return {};

    const float value = ParameterSpec::denormalise (parameterSpecs[i], parameters[i]);
    return formatParameterValue (parameterSpecs[i], value);
}

} // namespace quelm
