// The reverb's per-block work: the stereo and mono chains and the per-sample parameter
// steps.
//
// While no coefficient ramps, a sub-block of at most 256 samples runs stage by stage:
// the early taps four samples at a time, then each diffuser and each comb over the
// whole sub-block in turn. Every stage is a system of its own, so this only reorders
// independent work; each sample gets exactly the arithmetic of the sample-by-sample
// path, which the sub-blocks fall back on while spread, decay, damping or modulation
// ramp (their coefficients then change every sample). On AVX2 processors the taps,
// diffusers and combs run on eight lanes (AmbienceAvxStages.cpp), with the same bits.
#include "AmbienceReverb.h"

#include "dsp/ScopedFlushDenormals.h"

#include "dsp/ChannelRouting.h"
#include "dsp/Crossfade.h"
#include "dsp/FilterDesignLimits.h"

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

    /** The channels a block of numChannels has written: the layouts without a stereo
        fold-down get their first two channels processed. */
    int channelsWritten (int numChannels) noexcept
    {
        return numChannels == 3 || numChannels == 7 || numChannels > maxChannels ? 2 : numChannels;
    }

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

    /** numSamples steps of a smoother: a steady value fills the rest at once. */
    void fillSmoothed (ParamSmoother& smoother, float* out, int numSamples) noexcept
    {
        int i = 0;
        for (; i < numSamples && smoother.isRamping(); ++i)
            out[i] = smoother.next();
        std::fill (out + i, out + numSamples, smoother.target);
    }

    /** True when the equaliser's next process () would redesign it. */
    /** An equaliser's per-sample step in a sub-block: its pending settings are polled and, when
        one differs from its applied copy, passed on (passOn) before the sample is filtered. Until
        something glides, the redesign check would find nothing to do: the filter then runs on a
        copy kept in registers, whose state goes back to the equaliser when this step ends. */
    template <typename PassOn>
    class EqualiserStep
    {
    public:
        EqualiserStep (SmoothedSimdBiquad& e, const std::atomic<float>& frequencySetting, const std::atomic<float>& qSetting,
                       const std::atomic<float>& gainSetting, const float& frequencyApplied, const float& qApplied,
                       const float& gainApplied, PassOn passOnSettings) noexcept
            : eq (e), frequency (frequencySetting), q (qSetting), gainDb (gainSetting),
              appliedFrequency (frequencyApplied), appliedQ (qApplied), appliedGainDb (gainApplied),
              passOn (passOnSettings), redesigning (e.needsRedesign()), filter (e.filter)
        {
            readApplied();
        }

        ~EqualiserStep() { keepState(); }

        EqualiserStep (const EqualiserStep&) = delete;
        EqualiserStep& operator= (const EqualiserStep&) = delete;

        // Inlined, so that the filter copy stays in registers.
        [[gnu::always_inline]] Float4 operator() (Float4 x) noexcept
        {
            const auto relaxed = std::memory_order_relaxed;

            if (differs (frequency.load (relaxed), lastFrequency) | differs (q.load (relaxed), lastQ)
                | differs (gainDb.load (relaxed), lastGainDb))
            {
                keepState();
                passOn();
                readApplied();
                redesigning = true;
            }

            return redesigning ? eq.process (x) : filter.process (x);
        }

    private:
        SmoothedSimdBiquad& eq;
        const std::atomic<float>& frequency;
        const std::atomic<float>& q;
        const std::atomic<float>& gainDb;
        const float& appliedFrequency;
        const float& appliedQ;
        const float& appliedGainDb;
        PassOn passOn;
        bool redesigning;
        SimdBiquad filter;
        float lastFrequency = 0.0f, lastQ = 0.0f, lastGainDb = 0.0f;

        void keepState() noexcept
        {
            if (! redesigning)
            {
                eq.filter.z1 = filter.z1;
                eq.filter.z2 = filter.z2;
            }
        }

        void readApplied() noexcept
        {
            lastFrequency = appliedFrequency;
            lastQ = appliedQ;
            lastGainDb = appliedGainDb;
        }
    };
}

//==============================================================================
void AmbienceReverb::process (float* const* channels, int numSamples, int numChannels) noexcept
{
    if (! linesReady || channels == nullptr || numSamples <= 0 || numChannels <= 0)
        return;

    ScopedFlushDenormals flushDenormals;

    adoptRequestedTargets();
    followRoomSizeRequest (true);

    // After a room change the reverb is silent until its lines are clear: nothing of the
    // old room is heard, and nothing new enters the lines before they are.
    if (lineClear.isRunning() && ! clearLinesFor (numSamples))
    {
        for (int c = 0; c < channelsWritten (numChannels); ++c)
            std::fill (channels[c], channels[c] + numSamples, 0.0f);
        return;
    }

    // The first sound into cleared lines fades in, so that no reflection starts with a step.
    if (inputFadeDone < inputFadeLength)
        fadeInputIn (channels, numSamples, numChannels);

    updatePerBlock();
    linesSilent = false;

    if (numChannels == 1)
        processMono (channels[0], channels[0], numSamples);
    else
        processStereo (channels, numSamples, numChannels);

    if (roomFadeLeft > 0)
        fadeRoomOut (channels, numSamples, channelsWritten (numChannels));
}

void AmbienceReverb::fadeInputIn (float* const* channels, int numSamples, int numChannels) noexcept
{
    const int n = std::min (numSamples, inputFadeLength - inputFadeDone);
    for (int i = 0; i < n; ++i)
    {
        const float g = Crossfade::incomingGain (inputFadeDone + i, inputFadeLength);
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= g;
    }
    inputFadeDone += n;
}

void AmbienceReverb::fadeRoomOut (float* const* channels, int numSamples, int numChannels) noexcept
{
    const int length = Crossfade::lengthAt (sampleRate);
    const int n = std::min (numSamples, roomFadeLeft);
    for (int i = 0; i < numSamples; ++i)
    {
        const float g = i < n ? 1.0f - Crossfade::incomingGain (length - roomFadeLeft + i, length) : 0.0f;
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= g;
    }

    roomFadeLeft -= n;
    if (roomFadeLeft == 0)
    {
        switchRoomSize (lastRoomSize);
        inputFadeDone = 0;
        inputFadeLength = length;
    }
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
    numChannels = channelsWritten (numChannels);

    // The output overwrites the input in place, so the input is copied first. A stereo
    // sub-block on the stage-by-stage path reads every input before it writes an output:
    // it takes its input straight from the channels.
    const bool stereo = numChannels == 2;
    const int chunkLength = inputFrameCapacity / numChannels;

    for (int offset = 0; offset < numSamples; offset += chunkLength)
    {
        const int count = std::min (chunkLength, numSamples - offset);

        const float* chunkInputs[maxChannels];
        for (int c = 0; c < numChannels; ++c)
            chunkInputs[c] = channels[c] + offset;

        if (! stereo)
            splatInterleavedChannels (chunkInputs, inputFrames.get(), numChannels, count);

        for (int start = 0; start < count; start += BlockScratch::length)
        {
            const int length = std::min ((int) BlockScratch::length, count - start);
            const Float4* frames = inputFrames.get() + start * numChannels;

            // Once steady, the rest of the block stays so: nothing in it starts a ramp.
            if (blockProcessing && coefficientsSteady())
            {
                processStereoBlocks (channels, offset + start, stereo ? nullptr : frames, count - start, numChannels);
                break;
            }

            if (stereo)
            {
                const float* inputs[2] = { chunkInputs[0] + start, chunkInputs[1] + start };
                splatInterleavedChannels (inputs, inputFrames.get(), 2, length);
                frames = inputFrames.get();
            }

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

void AmbienceReverb::processStereoBlocks (float* const* channels, int offset, const Float4* frames,
                                          int numSamples, int numChannels) noexcept
{
    // Sub-blocks stage by stage; frames is null for two channels, whose input is read
    // from them directly. The last stage of each sub-block runs in one loop with the first
    // stage of the next.
    BlockScratch& b = *scratch;
    constexpr int length = BlockScratch::length;
    auto framesAt = [frames, numChannels] (int start) { return frames == nullptr ? nullptr : frames + start * numChannels; };

    int current = 0;
    outerStereoStages (channels, offset, 0, b.first[1], offset, std::min (length, numSamples), framesAt (0), b.first[0], numChannels);

    for (int start = 0; start < numSamples; start += length)
    {
        const int count = std::min (length, numSamples - start);
        const int nextStart = start + length;
        const int nextCount = std::max (0, std::min (length, numSamples - nextStart));

        middleStereoStages (b.first[current], count);
        outerStereoStages (channels, offset + start, count, b.first[current],
                           offset + nextStart, nextCount, nextCount > 0 ? framesAt (nextStart) : nullptr,
                           b.first[1 - current], numChannels);
        current = 1 - current;
    }
}

void AmbienceReverb::outerStereoStages (float* const* channels, int lastOffset, int lastLength, const FirstStageSignals& last,
                                        int firstOffset, int firstLength, const Float4* firstFrames,
                                        FirstStageSignals& first, int numChannels) noexcept
{
    // The last stage of one sub-block (post-equaliser, then the mix) and the first stage of
    // the next (parameters, pre-delay and pre-equaliser): independent, so their samples
    // can share a loop.
    BlockScratch& b = *scratch;
    const int layout = numChannels - 1;

    fillSmoothed (spread, first.spread, firstLength);
    fillSmoothed (earlyLateMix, first.mix, firstLength);
    fillSmoothed (diffusion, first.diffusion, firstLength);

    // The next sub-block's input, {left, left, right, right}, through the pre-delay.
    if (firstFrames == nullptr)
    {
        const float* left = channels[0] + firstOffset;
        const float* right = channels[1] + firstOffset;
        for (int i = 0; i < firstLength; ++i)
            b.undelayed[i] = _mm_shuffle_ps (_mm_load_ss (left + i), _mm_load_ss (right + i), 0);
    }
    else
    {
        for (int i = 0; i < firstLength; ++i)
        {
            Float4 stereo[2];
            foldToStereo (firstFrames + i * numChannels, layout, stereo);
            b.undelayed[i] = Float4::packLowHalves (stereo[0], stereo[1]);
        }
    }

    preDelay.process (b.undelayed, 1, first.preEqualised, firstLength);

    EqualiserStep equaliseLate (postEq, postEqFrequency, postEqQ, postEqGainDb, appliedPostEqFrequency, appliedPostEqQ,
                                appliedPostEqGainDb, [this] { passOnPostEqSettings(); });
    EqualiserStep equaliseInput (preEq, preEqFrequency, preEqQ, preEqGainDb, appliedPreEqFrequency, appliedPreEqQ,
                                 appliedPreEqGainDb, [this] { passOnPreEqSettings(); });

    // The late signal is {left, left, right, right}.
    auto lastStep = [&] (int i) __attribute__ ((always_inline))
    {
        const Float4 d = b.diffused[i];
        const Float4 y = equaliseLate (_mm_shuffle_ps (d.v, d.v, _MM_SHUFFLE (2, 2, 0, 0)));
        _mm_store_ss (b.lateOutLeft + i, y.v);
        _mm_store_ss (b.lateOutRight + i, _mm_movehl_ps (y.v, y.v));
    };

    auto firstStep = [&] (int i) __attribute__ ((always_inline))
    {
        const Float4 v = equaliseInput (first.preEqualised[i]);
        first.preEqualised[i] = v;
        first.earlyInLeft[i] = v.getLane0();
        first.earlyInRight[i] = v.getLane2();
    };

    const int both = std::min (lastLength, firstLength);
    int i = 0;

    for (; i < both; ++i)
    {
        lastStep (i);
        firstStep (i);
    }

    for (; i < lastLength; ++i)
        lastStep (i);

    for (; i < firstLength; ++i)
        firstStep (i);

    writeStereoOutputs (channels, lastOffset, lastLength, last, numChannels);
}

void AmbienceReverb::middleStereoStages (const FirstStageSignals& first, int numSamples) noexcept
{
    // Early taps, input diffuser, combs and output diffuser; the result is left in diffused.
    BlockScratch& b = *scratch;
    const bool avx = path == Path::avx;

    earlyLeft.process (first.earlyInLeft, b.earlyOutLeft, numSamples, avx);
    earlyRight.process (first.earlyInRight, b.earlyOutRight, numSamples, avx);

    for (int i = 0; i < numSamples; ++i)
        b.diffused[i] = Float4::packLowHalves (Float4 (b.earlyOutLeft[i]), Float4 (b.earlyOutRight[i]));

    if (avx)
        inputDiffuser.processLanesAvx (b.diffused, numSamples);
    else
        inputDiffuser.processLanes (b.diffused, numSamples);

    // The combs' input, then the combs one after the other over the whole sub-block; the
    // four sums of each channel go to the output diffuser.
    const Float4 lateWeight = lateScale * lateSign();

    if (avx)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const Float4 in = lateInput (first.preEqualised[i], b.diffused[i], first.diffusion[i]);   // lanes 0 and 2
            _mm_store_ps (b.lateIn8[i], Float4::splatLane0 (in).v);
            _mm_store_ps (b.lateIn8[i] + 4, Float4::splatLane2 (in).v);
        }

        if (activeCombsPerChannel > 0)
            DampedComb::accumulateStereoAvx (combsLeft, combsRight, activeCombsPerChannel, b.lateIn8, b.lateSum8,
                                             lateWeight, numSamples);
        else
            std::fill (&b.lateSum8[0][0], &b.lateSum8[0][0] + 8 * numSamples, 0.0f);

        modLeft.accumulateStereoAvx (modRight, b.lateIn8, b.lateSum8, lateWeight, numSamples);

        for (int i = 0; i < numSamples; ++i)
            b.diffused[i] = Float4::packLowHalves (simdHorizontalSumSplat (_mm_load_ps (b.lateSum8[i])),
                                                   simdHorizontalSumSplat (_mm_load_ps (b.lateSum8[i] + 4)));

        outputDiffuser.processLanesAvx (b.diffused, numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const Float4 v = first.preEqualised[i];
        const Float4 u = b.diffused[i];
        b.lateInLeft[i] = lateInput (Float4::splatLane0 (v), Float4::splatLane0 (u), first.diffusion[i]);
        b.lateInRight[i] = lateInput (Float4::splatLane2 (v), Float4::splatLane2 (u), first.diffusion[i]);
    }

    std::fill (b.lateSumLeft, b.lateSumLeft + numSamples, Float4());
    std::fill (b.lateSumRight, b.lateSumRight + numSamples, Float4());

    for (int c = 0; c < activeCombsPerChannel; ++c)
    {
        combsLeft[c].accumulate (b.lateInLeft, b.lateSumLeft, lateWeight, numSamples);
        combsRight[c].accumulate (b.lateInRight, b.lateSumRight, lateWeight, numSamples);
    }

    modLeft.accumulate (b.lateInLeft, b.lateSumLeft, lateWeight, numSamples);
    modRight.accumulate (b.lateInRight, b.lateSumRight, lateWeight, numSamples);

    for (int i = 0; i < numSamples; ++i)
        b.diffused[i] = Float4::packLowHalves (simdHorizontalSumSplat (b.lateSumLeft[i]),
                                               simdHorizontalSumSplat (b.lateSumRight[i]));

    outputDiffuser.processLanes (b.diffused, numSamples);
}

void AmbienceReverb::writeStereoOutputs (float* const* channels, int offset, int numSamples,
                                         const FirstStageSignals& first, int numChannels) noexcept
{
    // mixEarlyAndLate and writeOutputs on the equalised late signal.
    const BlockScratch& b = *scratch;
    const int layout = numChannels - 1;

    if (layout != 1)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const Float4 out[2] = { mixEarlyAndLate (Float4 (b.earlyOutLeft[i]), Float4 (b.lateOutLeft[i]), first.mix[i]),
                                    mixEarlyAndLate (Float4 (b.earlyOutRight[i]), Float4 (b.lateOutRight[i]), first.mix[i]) };
            writeOutputs (channels, offset + i, numChannels, layout, out, first.spread[i]);
        }
        return;
    }

    // Four samples per step, one lane each.
    auto mix = [] (Float4 e, Float4 p, Float4 earlyL, Float4 lateL, Float4 earlyR, Float4 lateR, Float4& outL, Float4& outR)
    {
        const Float4 earlyWeight = (Float4 (1.0f) - e) * Float4 (0.707f);
        const Float4 l = Float4 (1.1f) * (earlyWeight * earlyL + e * lateL);
        const Float4 r = Float4 (1.1f) * (earlyWeight * earlyR + e * lateR);
        const Float4 shared = ((Float4 (1.0f) - p) * Float4 (0.707f)) * (l + r);
        outL = p * l + shared;
        outR = p * r + shared;
    };

    float* left = channels[0] + offset;
    float* right = channels[1] + offset;
    int i = 0;

    for (; i + 4 <= numSamples; i += 4)
    {
        Float4 outL, outR;
        mix (_mm_loadu_ps (first.mix + i), _mm_loadu_ps (first.spread + i), _mm_loadu_ps (b.earlyOutLeft + i),
             _mm_loadu_ps (b.lateOutLeft + i), _mm_loadu_ps (b.earlyOutRight + i), _mm_loadu_ps (b.lateOutRight + i), outL, outR);
        _mm_storeu_ps (left + i, outL.v);
        _mm_storeu_ps (right + i, outR.v);
    }

    for (; i < numSamples; ++i)
    {
        Float4 outL, outR;
        mix (Float4 (first.mix[i]), Float4 (first.spread[i]), Float4 (b.earlyOutLeft[i]), Float4 (b.lateOutLeft[i]),
             Float4 (b.earlyOutRight[i]), Float4 (b.lateOutRight[i]), outL, outR);
        left[i] = outL.getLane0();
        right[i] = outR.getLane0();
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
    FirstStageSignals& first = b.first[0];

    // Parameters, pre-delay and pre-equaliser; every input is read before any output is written.
    fillSmoothed (spread, first.spread, numSamples);
    fillSmoothed (earlyLateMix, first.mix, numSamples);
    fillSmoothed (diffusion, first.diffusion, numSamples);

    for (int i = 0; i < numSamples; ++i)
        b.undelayed[i] = Float4 (input[i]);

    preDelay.process (b.undelayed, 1, first.preEqualised, numSamples);

    EqualiserStep equalise (preEq, preEqFrequency, preEqQ, preEqGainDb, appliedPreEqFrequency, appliedPreEqQ,
                            appliedPreEqGainDb, [this] { passOnPreEqSettings(); });

    for (int i = 0; i < numSamples; ++i)
    {
        const Float4 v = equalise (first.preEqualised[i]);
        first.preEqualised[i] = v;
        first.earlyInLeft[i] = v.getLane0();
    }

    earlyLeft.process (first.earlyInLeft, b.earlyOutLeft, numSamples, path == Path::avx);

    // The diffuser's lanes run in series, one sample at a time.
    for (int i = 0; i < numSamples; ++i)
        b.lateInLeft[i] = lateInput (first.preEqualised[i], inputDiffuser.tickCascade (Float4 (b.earlyOutLeft[i])), first.diffusion[i]);

    const Float4 lateWeight = lateScale * lateSign();
    std::fill (b.lateSumLeft, b.lateSumLeft + numSamples, Float4());

    for (int c = 0; c < activeCombsPerChannel; ++c)
        combsLeft[c].accumulate (b.lateInLeft, b.lateSumLeft, lateWeight, numSamples);

    modLeft.accumulate (b.lateInLeft, b.lateSumLeft, lateWeight, numSamples);

    EqualiserStep equaliseLate (postEq, postEqFrequency, postEqQ, postEqGainDb, appliedPostEqFrequency, appliedPostEqQ,
                                appliedPostEqGainDb, [this] { passOnPostEqSettings(); });

    for (int i = 0; i < numSamples; ++i)
    {
        const Float4 diffused = outputDiffuser.tickCascade (simdHorizontalSumSplat (b.lateSumLeft[i]));
        output[i] = monoMix (Float4 (b.earlyOutLeft[i]), equaliseLate (diffused), first.mix[i]);
    }
}

} // namespace quelm
