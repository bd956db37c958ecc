// The reverb's per-block work: the stereo and mono chains and the per-sample parameter
// steps.
//
// While no coefficient ramps, a sub-block of at most 256 samples runs stage by stage:
// the early taps four samples at a time, then each diffuser and each comb over the
// whole sub-block in turn. Every stage is a system of its own, so this only reorders
// independent work; each sample gets exactly the arithmetic of the sample-by-sample
// path, which the sub-blocks fall back on while spread, decay, damping or modulation
// ramp (their coefficients then change every sample).
#include "AmbienceReverb.h"

#include "ScopedFlushDenormals.h"

#include "dsp/ChannelRouting.h"
#include "engine/shared/FilterDesignLimits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quelm
{

namespace
{
    constexpr int maxChannels = 8;

    /** Bit-exact comparison, so that a NaN setting is passed on once rather than every sample. */
    bool differs (float a, float b) noexcept
    {
        uint32_t x, y;
        std::memcpy (&x, &a, sizeof x);
        std::memcpy (&y, &b, sizeof y);
        return x != y;
    }

    Float4 lateSign() noexcept { return Float4 (1.0f, -1.0f, 1.0f, -1.0f); }

    /** The left and right vectors of one input frame. */
    inline void foldToStereo (const Float4* frame, int layout, Float4* stereo) noexcept
    {
        if (layout == 1)
        {
            stereo[0] = frame[0];
            stereo[1] = frame[1];
        }
        else
        {
            routeLayoutToStereo (frame, stereo, layout);
        }
    }

    /** Spreads the two outputs onto the channels: each keeps p of its own and shares the rest. */
    inline void writeOutputs (float* const* channels, int index, int numChannels, int layout,
                              const Float4* out, float spreadAmount) noexcept
    {
        const Float4 p (spreadAmount);
        const Float4 shared = ((Float4 (1.0f) - p) * Float4 (0.707f)) * (out[0] + out[1]);

        if (layout == 1)
        {
            channels[0][index] = (p * out[0] + shared).getLane0();
            channels[1][index] = (p * out[1] + shared).getLane0();
            return;
        }

        Float4 routed[maxChannels];
        routeStereoToLayout (out, routed, layout);
        for (int c = 0; c < numChannels; ++c)
            channels[c][index] = (p * routed[c] + shared).getLane0();
    }

    /** The early and late signals mixed for one channel, before the spread. */
    inline Float4 mixEarlyAndLate (Float4 early, Float4 late, float mix) noexcept
    {
        const Float4 e (mix);
        const Float4 earlyWeight = (Float4 (1.0f) - e) * Float4 (0.707f);
        return Float4 (1.1f) * (earlyWeight * early + e * late);
    }

    /** The mono output: no 0.707 or 1.1 weight and no spread. */
    inline float monoMix (Float4 early, Float4 late, float mix) noexcept
    {
        const Float4 e (mix);
        return (e * late + (Float4 (1.0f) - e) * early).getLane0();
    }

    /** The input of the combs: the pre-equalised signal faded into the diffused reflections. */
    inline Float4 lateInput (Float4 direct, Float4 diffused, float diffusionAmount) noexcept
    {
        const Float4 q (diffusionAmount);
        return (Float4 (1.0f) - q) * direct + q * diffused;
    }
}

//==============================================================================
void AmbienceReverb::process (float* const* channels, int numSamples, int numChannels) noexcept
{
    if (! linesReady || channels == nullptr || numSamples <= 0 || numChannels <= 0)
        return;

    ScopedFlushDenormals flushDenormals;

    adoptRequestedTargets();

    const int requestedRoom = std::min (std::max (roomSize.load (std::memory_order_relaxed), 0), numRoomSizes - 1);

    if (requestedRoom != lastRoomSize)
    {
        lastRoomSize = requestedRoom;
        switchRoomSize (requestedRoom);
    }

    updatePerBlock();

    if (numChannels == 1)
    {
        processMono (channels[0], channels[0], numSamples);
        return;
    }

    processStereo (channels, numSamples, numChannels);
}

//==============================================================================
bool AmbienceReverb::coefficientsSteady() const noexcept
{
    return ! (spread.isRamping() || decaySeconds.isRamping() || dampingHz.isRamping()
              || modRateHz.isRamping() || modDepth.isRamping());
}

AmbienceReverb::SampleParameters AmbienceReverb::stepParameters() noexcept
{
    const bool spreadRamping = spread.isRamping();
    const float p = spread.next();

    if (spreadRamping)
        applySpread (Float4 (p));

    const float e = earlyLateMix.next();
    const float q = diffusion.next();

    if (decaySeconds.isRamping() || dampingHz.isRamping() || modRateHz.isRamping() || modDepth.isRamping())
        stepLoopSettings();

    passOnPreEqSettings();
    passOnPostEqSettings();
    return { p, e, q };
}

void AmbienceReverb::passOnPreEqSettings() noexcept
{
    const auto relaxed = std::memory_order_relaxed;
    float value;

    if (differs (value = preEqFrequency.load (relaxed), appliedPreEqFrequency))
    {
        appliedPreEqFrequency = value;
        preEq.setFrequency (eqFrequencyFor (value));
    }

    if (differs (value = preEqQ.load (relaxed), appliedPreEqQ))
    {
        appliedPreEqQ = value;
        preEq.setQ (limitDesignQ (Float4 (value)));
    }

    if (differs (value = preEqGainDb.load (relaxed), appliedPreEqGainDb))
    {
        appliedPreEqGainDb = value;
        preEq.setGain (Float4::dbToGain (Float4 (sanitisedEqGainDb (value))));
    }
}

void AmbienceReverb::passOnPostEqSettings() noexcept
{
    const auto relaxed = std::memory_order_relaxed;
    float value;

    if (differs (value = postEqFrequency.load (relaxed), appliedPostEqFrequency))
    {
        appliedPostEqFrequency = value;
        postEq.setFrequency (eqFrequencyFor (value));
    }

    if (differs (value = postEqQ.load (relaxed), appliedPostEqQ))
    {
        appliedPostEqQ = value;
        postEq.setQ (limitDesignQ (Float4 (value)));
    }

    if (differs (value = postEqGainDb.load (relaxed), appliedPostEqGainDb))
    {
        appliedPostEqGainDb = value;
        postEq.setGain (Float4::dbToGain (Float4 (sanitisedEqGainDb (value))));
    }
}

//==============================================================================
void AmbienceReverb::processStereo (float* const* channels, int numSamples, int numChannels) noexcept
{
    // The layouts without a stereo fold-down get their first two channels processed.
    if (numChannels == 3 || numChannels == 7 || numChannels > maxChannels)
        numChannels = 2;

    const int chunkLength = inputFrameCapacity / numChannels;

    for (int offset = 0; offset < numSamples; offset += chunkLength)
    {
        const int count = std::min (chunkLength, numSamples - offset);

        const float* chunkInputs[maxChannels];
        for (int c = 0; c < numChannels; ++c)
            chunkInputs[c] = channels[c] + offset;

        // The input is copied first: the output overwrites it in place.
        splatInterleavedChannels (chunkInputs, inputFrames.get(), numChannels, count);

        for (int start = 0; start < count; start += BlockScratch::length)
        {
            const int length = std::min ((int) BlockScratch::length, count - start);
            const Float4* frames = inputFrames.get() + start * numChannels;

            if (blockProcessing && coefficientsSteady())
                processStereoBlock (channels, offset + start, frames, length, numChannels);
            else
                processStereoSamples (channels, offset + start, frames, length, numChannels);
        }
    }
}

void AmbienceReverb::processStereoSamples (float* const* channels, int offset, const Float4* frames,
                                           int numSamples, int numChannels) noexcept
{
    const int layout = numChannels - 1;
    const int numCombs = activeCombsPerChannel;
    const Float4 lateWeight = lateScale * lateSign();

    for (int i = 0; i < numSamples; ++i)
    {
        const SampleParameters s = stepParameters();

        Float4 stereo[2];
        foldToStereo (frames + i * numChannels, layout, stereo);

        const Float4 v = preEq.process (preDelay.tick (Float4::packLowHalves (stereo[0], stereo[1])));
        const Float4 vL = Float4::splatLane0 (v);
        const Float4 vR = Float4::splatLane2 (v);

        const Float4 eL = earlyLeft.tick (vL);
        const Float4 eR = earlyRight.tick (vR);

        Float4 uL = eL, uR = eR;
        inputDiffuser.tickStereo (uL, uR);
        const Float4 inL = lateInput (vL, uL, s.diffusion);
        const Float4 inR = lateInput (vR, uR, s.diffusion);

        Float4 accL, accR;
        for (int c = 0; c < numCombs; ++c)
        {
            accL += lateWeight * combsLeft[c].tick (inL);
            accR += lateWeight * combsRight[c].tick (inR);
        }
        accL += lateWeight * modLeft.tick (inL);
        accR += lateWeight * modRight.tick (inR);

        Float4 lateL = simdHorizontalSumSplat (accL);
        Float4 lateR = simdHorizontalSumSplat (accR);
        outputDiffuser.tickStereo (lateL, lateR);
        postEq.processStereo (lateL, lateR);

        const Float4 out[2] = { mixEarlyAndLate (eL, lateL, s.earlyLateMix), mixEarlyAndLate (eR, lateR, s.earlyLateMix) };
        writeOutputs (channels, offset + i, numChannels, layout, out, s.spread);
    }
}

void AmbienceReverb::processStereoBlock (float* const* channels, int offset, const Float4* frames,
                                         int numSamples, int numChannels) noexcept
{
    BlockScratch& b = *scratch;
    const int layout = numChannels - 1;

    // Parameters, pre-delay and pre-equaliser.
    for (int i = 0; i < numSamples; ++i)
    {
        b.spread[i] = spread.next();
        b.mix[i] = earlyLateMix.next();
        b.diffusion[i] = diffusion.next();
        passOnPreEqSettings();

        Float4 stereo[2];
        foldToStereo (frames + i * numChannels, layout, stereo);

        const Float4 v = preEq.process (preDelay.tick (Float4::packLowHalves (stereo[0], stereo[1])));
        b.preEqualised[i] = v;
        b.earlyInLeft[i] = v.getLane0();
        b.earlyInRight[i] = v.getLane2();
    }

    earlyLeft.process (b.earlyInLeft, b.earlyOutLeft, numSamples);
    earlyRight.process (b.earlyInRight, b.earlyOutRight, numSamples);

    // Input diffuser and the combs' input.
    for (int i = 0; i < numSamples; ++i)
        b.diffused[i] = Float4::packLowHalves (Float4 (b.earlyOutLeft[i]), Float4 (b.earlyOutRight[i]));

    inputDiffuser.processLanes (b.diffused, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const Float4 v = b.preEqualised[i];
        const Float4 u = b.diffused[i];
        b.lateInLeft[i] = lateInput (Float4::splatLane0 (v), Float4::splatLane0 (u), b.diffusion[i]);
        b.lateInRight[i] = lateInput (Float4::splatLane2 (v), Float4::splatLane2 (u), b.diffusion[i]);
    }

    // The combs, one after the other over the whole sub-block.
    const Float4 lateWeight = lateScale * lateSign();
    std::fill (b.lateSumLeft, b.lateSumLeft + numSamples, Float4());
    std::fill (b.lateSumRight, b.lateSumRight + numSamples, Float4());

    for (int c = 0; c < activeCombsPerChannel; ++c)
    {
        combsLeft[c].accumulate (b.lateInLeft, b.lateSumLeft, lateWeight, numSamples);
        combsRight[c].accumulate (b.lateInRight, b.lateSumRight, lateWeight, numSamples);
    }

    modLeft.accumulate (b.lateInLeft, b.lateSumLeft, lateWeight, numSamples);
    modRight.accumulate (b.lateInRight, b.lateSumRight, lateWeight, numSamples);

    // Output diffuser, post-equaliser and the mix.
    for (int i = 0; i < numSamples; ++i)
        b.diffused[i] = Float4::packLowHalves (simdHorizontalSumSplat (b.lateSumLeft[i]),
                                               simdHorizontalSumSplat (b.lateSumRight[i]));

    outputDiffuser.processLanes (b.diffused, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        Float4 lateL = Float4::splatLane0 (b.diffused[i]);
        Float4 lateR = Float4::splatLane2 (b.diffused[i]);
        passOnPostEqSettings();
        postEq.processStereo (lateL, lateR);

        const Float4 out[2] = { mixEarlyAndLate (Float4 (b.earlyOutLeft[i]), lateL, b.mix[i]),
                                mixEarlyAndLate (Float4 (b.earlyOutRight[i]), lateR, b.mix[i]) };
        writeOutputs (channels, offset + i, numChannels, layout, out, b.spread[i]);
    }
}

//==============================================================================
void AmbienceReverb::processMono (const float* input, float* output, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += BlockScratch::length)
    {
        const int length = std::min ((int) BlockScratch::length, numSamples - start);

        if (blockProcessing && coefficientsSteady())
            processMonoBlock (input + start, output + start, length);
        else
            processMonoSamples (input + start, output + start, length);
    }
}

void AmbienceReverb::processMonoSamples (const float* input, float* output, int numSamples) noexcept
{
    const int numCombs = activeCombsPerChannel;
    const Float4 lateWeight = lateScale * lateSign();

    for (int i = 0; i < numSamples; ++i)
    {
        const SampleParameters s = stepParameters();

        const Float4 v = preEq.process (preDelay.tick (Float4 (input[i])));
        const Float4 eL = earlyLeft.tick (v);
        const Float4 in = lateInput (v, inputDiffuser.tickCascade (eL), s.diffusion);

        Float4 acc;
        for (int c = 0; c < numCombs; ++c)
            acc += lateWeight * combsLeft[c].tick (in);
        acc += lateWeight * modLeft.tick (in);

        const Float4 late = postEq.process (outputDiffuser.tickCascade (simdHorizontalSumSplat (acc)));
        output[i] = monoMix (eL, late, s.earlyLateMix);
    }
}

void AmbienceReverb::processMonoBlock (const float* input, float* output, int numSamples) noexcept
{
    BlockScratch& b = *scratch;

    // Parameters, pre-delay and pre-equaliser; every input is read before any output is written.
    for (int i = 0; i < numSamples; ++i)
    {
        spread.next();
        b.mix[i] = earlyLateMix.next();
        b.diffusion[i] = diffusion.next();
        passOnPreEqSettings();

        const Float4 v = preEq.process (preDelay.tick (Float4 (input[i])));
        b.preEqualised[i] = v;
        b.earlyInLeft[i] = v.getLane0();
    }

    earlyLeft.process (b.earlyInLeft, b.earlyOutLeft, numSamples);

    // The diffuser's lanes run in series, one sample at a time.
    for (int i = 0; i < numSamples; ++i)
        b.lateInLeft[i] = lateInput (b.preEqualised[i], inputDiffuser.tickCascade (Float4 (b.earlyOutLeft[i])), b.diffusion[i]);

    const Float4 lateWeight = lateScale * lateSign();
    std::fill (b.lateSumLeft, b.lateSumLeft + numSamples, Float4());

    for (int c = 0; c < activeCombsPerChannel; ++c)
        combsLeft[c].accumulate (b.lateInLeft, b.lateSumLeft, lateWeight, numSamples);

    modLeft.accumulate (b.lateInLeft, b.lateSumLeft, lateWeight, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const Float4 diffused = outputDiffuser.tickCascade (simdHorizontalSumSplat (b.lateSumLeft[i]));
        passOnPostEqSettings();
        output[i] = monoMix (Float4 (b.earlyOutLeft[i]), postEq.process (diffused), b.mix[i]);
    }
}

} // namespace quelm
