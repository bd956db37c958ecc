// The per-block chain: pedal board, input gain, equaliser, amplifier, cabinet delays,
// drive equaliser, ambience, width, boost and soft clip, cabinet filters and
// resonator, output level, scope and meters.

#include "AmpSimAudioProcessor.h"

#include "engine/processor/ChainSteps.h"

#include "dsp/SampleGuard.h"

#include <algorithm>
#include <cmath>

namespace quelm
{

namespace
{
    float horizontalSum (Float4 x) noexcept { return Float4 (simdHorizontalSum (x.v)).getLane0(); }
}

void AmpSimAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int available = buffer.getNumChannels();

    // A host that feeds only the first of two inputs (applyBusLayouts) hears the mono chain
    // of that input on both outputs; the second input is never read.
    const bool firstInputAlone = firstInputOnly.load (std::memory_order_relaxed)
                                 && getTotalNumInputChannels() == 2 && available >= 2;
    const int numIn = firstInputAlone ? 1 : std::min ({ getTotalNumInputChannels(), available, 2 });
    const int numOut = firstInputAlone ? 1 : std::min ({ getTotalNumOutputChannels(), available, 2 });

    inputMeter.beginBlock();
    outputMeter.beginBlock();

    // A block without samples (some hosts send them) ends a block for the meters and
    // nothing else: a retarget over 0 samples would move the smoothers' targets without
    // moving their values, and the next change would jump.
    if (numSamples <= 0)
    {
        endMeterBlock();
        return;
    }

    bool adoptAtCrossfadeEnd = followHost (numSamples);

    const int active = activeEngineIndex.load (std::memory_order_relaxed);

    if (active != noEngine)
    {
        for (int c = numIn; c < numOut; ++c)
            buffer.clear (c, 0, numSamples);

        if (numOut > 0)
        {
            float* const* all = buffer.getArrayOfWritePointers();
            const int numPointers = std::min (available, 2);

            // Inside a change the chunks are no longer than its buffers for the outgoing path,
            // and one ends where the lead does: what both sounds share changes there. A
            // request that waits for the crossfade is taken on its last frame, so that a
            // pedal the outgoing sound plays and the request keeps plays on without a gap.
            for (int offset = 0, length = 0; offset < numSamples; offset += length)
            {
                float* chunk[2] = { nullptr, nullptr };
                for (int c = 0; c < numPointers; ++c)
                    chunk[c] = all[c] + offset;

                length = std::min (changeLeft > 0 ? Crossfade::maxFrames : maxChunkFrames, numSamples - offset);
                if (inLead())
                    length = std::min (length, leadLength - (changeLength() - changeLeft));
                else if (adoptAtCrossfadeEnd && changeLeft > 0)
                    length = std::min (length, changeLeft);
                processChunk (chunk, numIn, numOut, length);

                if (adoptAtCrossfadeEnd && changeLeft == 0 && offset + length < numSamples)
                    adoptAtCrossfadeEnd = followHost (numSamples - offset - length);
            }

            mendOutput (all, numOut, numSamples);
        }

        if (firstInputAlone)
            buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

        for (int c = 2; c < available; ++c)
            buffer.clear (c, 0, numSamples);
    }
    else
    {
        buffer.clear();
    }

    freshStart = false;
    endMeterBlock();
}

bool AmpSimAudioProcessor::followHost (int numSamples) noexcept
{
    // While a restore writes the host values and the models, blocks play on with what they
    // had: the new preset starts as a whole once the restore is done.
    if (restoresRunning.load (std::memory_order_acquire) != 0)
    {
        holdLeadWhileRestoring (numSamples);
        return false;
    }

    const HostControls controls = readHostControls();
    if (! requestWaiting())
    {
        applyControls (controls, numSamples);
        return false;
    }

    // A request inside a change's crossfade waits for its end; the host values are the
    // request's by now, so the sound fading in keeps its own meanwhile.
    if (changeLeft > 0 && ! inLead())
        return true;

    adoptRequest (controls, numSamples);
    return false;
}

void AmpSimAudioProcessor::endMeterBlock() noexcept
{
    inputMeter.endBlock();
    outputMeter.endBlock();
}

void AmpSimAudioProcessor::processChunk (float* const* channels, int numIn, int numOut, int n) noexcept
{
    float* const left = channels[0];
    float* const right = channels[1];

    // The crossfade of a change starts with this chunk: the incoming sound's share of what
    // both sounds play comes in.
    if (changeLeft > 0 && ! inLead())
        applySharedControls();

    // A faulty sample from whatever plays before the plug-in (NaN, an infinity, an absurd
    // magnitude) goes in as silence: nothing that keeps state ever holds it.
    sampleguard::silenceUnusable (left, n, sampleguard::maxInputMagnitude);
    if (numIn == 2)
        sampleguard::silenceUnusable (right, n, sampleguard::maxInputMagnitude);

    // Frames {L, R, 0, 0} for the board; a single input feeds both lanes.
    Float4* const frames = frameBuffer.get();
    const float* const inRight = numIn == 2 ? right : left;
    Float4 inputPeak;
    for (int i = 0; i < n; ++i)
    {
        frames[i] = Float4 (left[i], inRight[i], 0.0f, 0.0f);
        inputPeak = Float4::max (inputPeak, Float4::abs (frames[i]));
    }

    // The first frames may lie inside a change of sound (AmpSimAudioProcessorChanges.cpp);
    // an outgoing engine hears the board as it was.
    const int faded = changeLeft > 0 ? std::min (n, changeLeft) : 0;
    const bool twoEngines = faded > 0 && fadingEngine != noEngine;
    if (twoEngines)
        pedalBoard.processInChange (frames, n, changeLength() - changeLeft, fadeLength, leadLength);
    else
        pedalBoard.process (frames, n);

    for (int i = 0; i < n; ++i)
        left[i] = frames[i].getLane0();
    if (numOut > 1)
        for (int i = 0; i < n; ++i)
            right[i] = frames[i].getLane1();

    if (faded > 0)
        playChange (channels, numOut, faded);

    if (faded < n)
    {
        float* const rest[2] = { left + faded, right != nullptr ? right + faded : nullptr };
        playAmplifier (rest, numOut, n - faded);
    }

    noteSilence (inputPeak, channels, numOut, n);
}

void AmpSimAudioProcessor::noteSilence (Float4 inputPeak, const float* const* channels, int numOut, int n) noexcept
{
    // Whole chunks without sound in and out count; anything louder starts the count again.
    float peak = std::max (inputPeak.getLane0(), inputPeak.getLane1());
    for (int c = 0; c < numOut; ++c)
        for (int i = 0; i < n; ++i)
            peak = std::max (peak, std::abs (channels[c][i]));

    silentFrames = peak <= silentLevel ? std::min (silentFrames + n, silenceFrames) : 0;
}

Float4* AmpSimAudioProcessor::playInputAndEngine (float* const* channels, int numOut, int n) noexcept
{
    float* const left = channels[0];
    float* const right = channels[1];

    // Smoothers run on copies held in registers through the loops of the chain (stores
    // to the channels could alias the originals).
    ParamSmoother gain = gainSmoother;
    if (numOut > 1)
        for (int i = 0; i < n; ++i)
        {
            const float g = gain.next();
            left[i] *= g;
            right[i] *= g;
        }
    else
        for (int i = 0; i < n; ++i)
            left[i] *= gain.next();
    gainSmoother = gain;
    inputMeter.updateRun (left, numOut > 1 ? right : nullptr, n);

    const int active = activeEngineIndex.load (std::memory_order_relaxed);
    equalisers[active].process (channels, numOut, n);

    AmpEngine& engine = engines[active];
    engine.outputFrames = engineOutputFrames.get();
    return engine.process (channels, numOut, n);
}

void AmpSimAudioProcessor::playAmplifier (float* const* channels, int numOut, int n) noexcept
{
    Float4* const bands = playInputAndEngine (channels, numOut, n);
    delayStage.process (bands, n);

    float* const dryLeft = dryBuffers[0].get();
    float* const dryRight = dryBuffers[1].get();
    float* const wetLeft = wetBuffers[0].get();
    float* const wetRight = wetBuffers[1].get();

    // The reverb plays in units of its own (see rescaleReverbUnits): its input goes in divided by
    // them, its output comes back times them (read after the ambience ran: a rest sets them
    // to 1, and the wet buffers then hold its input).
    const Float4 intoReverb (1.0f / reverbUnits);
    for (int i = 0; i < n; ++i)
    {
        const Float4 v = sumAndDriveEqualise (bands + AmpEngine::framesPerSample * i, numOut, playingDrive, driveFilters);
        const Float4 heard = v * intoReverb;
        dryLeft[i] = v.getLane0();
        wetLeft[i] = heard.getLane0();
        if (numOut > 1)
        {
            dryRight[i] = v.getLane1();
            wetRight[i] = heard.getLane1();
        }
    }

    float* const wet[2] = { wetLeft, wetRight };
    runAmbience (wet, numOut, n);
    const float fromReverb = reverbUnits;

    ParamSmoother mix = mixSmoother;
    if (numOut > 1)
    {
        ParamSmoother width = widthSmoother;
        for (int i = 0; i < n; ++i)
        {
            const float m = mix.next();
            const float w = width.next();
            const StereoSample mixed = mixAndWidth (dryLeft[i], dryRight[i], wetLeft[i] * fromReverb, wetRight[i] * fromReverb, m, w);
            dryLeft[i] = mixed.left;
            dryRight[i] = mixed.right;
        }
        widthSmoother = width;
    }
    else
    {
        // One channel: no width, and the width smoother stays where it is.
        for (int i = 0; i < n; ++i)
            dryLeft[i] = mixMono (dryLeft[i], wetLeft[i] * fromReverb, mix.next());
    }
    mixSmoother = mix;

    writeOutputStage (channels, numOut, n);
}

Float4 AmpSimAudioProcessor::sumAndDriveEqualise (const Float4* e, int numOut, bool drive, SimdBiquad (&filters)[3]) noexcept
{
    // Left sums elements 0, 2, 4, 6 of the sample's eight, right 1, 3, 5, 7.
    const float sumLeft = horizontalSum ((e[0] + e[2]) + (e[4] + e[6]));
    const float sumRight = numOut > 1 ? horizontalSum ((e[1] + e[3]) + (e[5] + e[7])) : 0.0f;
    const Float4 v (sumLeft, sumRight, 0.0f, 0.0f);
    return drive ? filters[2].process (filters[1].process (filters[0].process (v))) : v;
}

void AmpSimAudioProcessor::runAmbience (float* const* wet, int numOut, int n, float outgoingMix) noexcept
{
    // While the mix is 0 and stays there, nothing of the reverb is heard: it rests instead
    // (the mix then takes the dry signal, which the wet buffers still hold), and clears its
    // lines meanwhile, so that it starts from silence when the mix rises again. Inside a
    // change the outgoing sound hears it too, at the mix it had.
    if (! mixSmoother.isRamping() && mixSmoother.target == 0.0f && outgoingMix == 0.0f)
    {
        ambience.rest (n);
        reverbUnits = 1.0f;   // nothing plays through the lines again before they are clear
        return;
    }

    ambience.process (wet, n, numOut);
}

void AmpSimAudioProcessor::writeOutputStage (float* const* channels, int numOut, int n) noexcept
{
    float* const left = channels[0];
    float* const right = channels[1];
    float* const dryLeft = dryBuffers[0].get();
    float* const dryRight = numOut > 1 ? dryBuffers[1].get() : dryLeft;

    // In passes, each sample with the arithmetic of the step it belongs to. Boost and soft
    // clip first, into frames {L, R, L, R}: two samples share each exponential, as each lane
    // is one channel of one sample. The pedal board is done with its frames by now.
    Float4* const clipped = frameBuffer.get();
    int i = 0;
    ParamSmoother boost = boostSmoother;
    for (; i + 1 < n; i += 2)
    {
        const float b0 = boost.next();
        const float b1 = boost.next();
        const Float4 pair = boostAndSoftClipPair (Float4 (dryLeft[i], dryRight[i], dryLeft[i + 1], dryRight[i + 1]), b0, b1);
        clipped[i] = Float4::packLowHalves (pair, pair);
        clipped[i + 1] = _mm_movehl_ps (pair.v, pair.v);
    }
    if (i < n)
    {
        const float l = dryLeft[i], r = dryRight[i];
        clipped[i] = boostAndSoftClip (Float4 (l, r, l, r), boost.next());
    }
    boostSmoother = boost;

    // The cabinet's filters, then its resonances.
    cabinetFilters.processRun (clipped, n);
    resonator.processRun (clipped, dryLeft, numOut > 1 ? dryRight : nullptr, n);

    ParamSmoother output = outputSmoother;
    int scopeIndex = scopeWriteIndex;
    for (i = 0; i < n; ++i)
    {
        const float o = output.next();
        const float outLeft = o * dryLeft[i];
        left[i] = outLeft;

        float outRight = outLeft;   // the scope shows one channel in both lanes
        if (numOut > 1)
        {
            outRight = o * dryRight[i];
            right[i] = outRight;
        }

        scopeIndex = (scopeIndex + 1) & (ScopeRing::size - 1);
        scopeBuffer.write (scopeIndex, outLeft, outRight);
    }
    outputSmoother = output;
    scopeWriteIndex = scopeIndex;
    outputMeter.updateRun (left, numOut > 1 ? right : nullptr, n);
}

void AmpSimAudioProcessor::writeOutputFrame (float* const* channels, int numOut, int i, float left, float right) noexcept
{
    channels[0][i] = left;
    if (numOut > 1)
        channels[1][i] = right;

    scopeWriteIndex = (scopeWriteIndex + 1) & (ScopeRing::size - 1);
    scopeBuffer.write (scopeWriteIndex, left, numOut > 1 ? right : left);
    outputMeter.update (left, right);
}

//==============================================================================
std::array<float, 4> AmpSimAudioProcessor::getMeterLevels (MeterReader& reader, int& numInputs, int& numOutputs)
{
    numInputs = getTotalNumInputChannels();
    numOutputs = getTotalNumOutputChannels();

    const auto db = [] (float level) { return 20.0f * std::log10 (level); };
    Float4 in, out;
    const bool inputEnded = inputMeter.read (reader.input, in);
    const bool outputEnded = outputMeter.read (reader.output, out);
    return { inputEnded ? db (in.getLane0()) : -100.0f, inputEnded ? db (in.getLane1()) : -100.0f,
             outputEnded ? db (out.getLane0()) : -100.0f, outputEnded ? db (out.getLane1()) : -100.0f };
}

} // namespace quelm
