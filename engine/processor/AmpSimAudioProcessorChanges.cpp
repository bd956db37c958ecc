// Changes of sound while the host plays: a new amplifier model, a new cabinet, a preset.
//
// A change starts at a block start: the chain as it is now plays unheard for a lead of
// 40 ms, then a 10 ms crossfade (Crossfade.h) takes the sound over from the chain as it
// was. So the incoming sound comes in as it goes on: its engine, pedals and resonances
// have settled on the input meanwhile. The outgoing sound keeps its own path to the end:
// the pedal board's sound as it was (pedals that change with it fade inside this crossfade,
// PedalBoard::processInChange), its engine behind its own equaliser at the input gain it
// had, a copy of the cabinet delays, the drive equaliser, the ambience mix and width, and a
// copy of the output stage (boost, soft clip, cabinet filters) at the output level it had.
// The playing stages take the new settings at once and carry the incoming sound, which
// fades in, and the cabinet resonator rings on for the outgoing sound in a copy. Only the
// ambience reverb is shared: it is fed the crossfade of both sounds. Two paths to the end
// mean that a preset whose output level makes up for a hot input, a booster or a dark
// cabinet is never heard with the other preset's level on its sound. Offers and cabinets
// that arrive during a change wait for its end.

#include "AmpSimAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace quelm
{

void AmpSimAudioProcessor::ToneControls::applyTo (AmpEngine& engine) const noexcept
{
    engine.presenceDb = presenceDb;
    engine.lowDb = lowDb;
    engine.midDb = midDb;
    engine.highDb = highDb;
}

void AmpSimAudioProcessor::applyLatestCabinet() noexcept
{
    if (cabinetHandOver.takeLatest())
        cabinetHandOver.current().applyTo (delayStage, resonator, cabinetFilters);
}

void AmpSimAudioProcessor::beginChange (const ToneControls& tone) noexcept
{
    const bool newEngine = adoptOfferedEngine (tone);
    const bool newCabinet = cabinetHandOver.takeLatest();

    if (! newEngine)
    {
        if (newCabinet && freshStart)
            cabinetHandOver.current().applyTo (delayStage, resonator, cabinetFilters);
        if (! newCabinet || freshStart)
            return;
    }

    // The outgoing path plays on in copies of the stages as they are.
    outgoingDelayStage.copyStateFrom (delayStage);
    outgoingCabinetFilters = cabinetFilters;
    for (int k = 0; k < 3; ++k)
        outgoingDriveFilters[k] = driveFilters[k];
    if (! newEngine)
        fadingDrive = playingDrive;

    // Knobs that move with the change move inside it: each path plays its own value.
    const auto keep = [] (ParamSmoother& smoother)
    {
        const float was = smoother.current;
        smoother.snap (smoother.target);
        return was;
    };
    outgoing = { newEngine ? keep (gainSmoother) : gainSmoother.current, keep (boostSmoother), keep (outputSmoother),
                 keep (mixSmoother), keep (widthSmoother) };

    // The reverb's tail was built for the outgoing knobs and is heard through the new ones:
    // the mix and the boost set the level it enters the soft clip at, the output level the
    // level it leaves at. The reverb's units (its input divided by them, its output times
    // them) move by the ratio of the two, so that the tail sounds on at the level it had
    // while what goes in from now on comes out at the new level: for the linear reverb the
    // same as scaling everything its lines hold, at no cost per change.
    outgoing.reverbUnits = reverbUnits;
    const float wasHeard = outgoing.mix * (1.0f + outgoing.boost) * outgoing.output;
    const float nowHeard = mixSmoother.target * (1.0f + boostSmoother.target) * outputSmoother.target;
    if (wasHeard > 0.0f && nowHeard > 0.0f)
        reverbUnits = std::min (std::max (reverbUnits * (wasHeard / nowHeard), 1.0e-6f), 1.0e6f);

    // The outgoing sound's resonances ring on in a copy. The playing resonator hears the
    // incoming sound: with the same resonances it goes on in the units of the new output
    // level (its ring is heard at the level it had), a new cabinet's resonances build up
    // from silence during the lead.
    outgoingResonator.copyStateFrom (resonator);
    const Float4 frequenciesBefore = resonator.frequencies, gainsBefore = resonator.outputGains;
    if (newCabinet)
        cabinetHandOver.current().applyTo (delayStage, resonator, cabinetFilters, true);
    if (simdAllEqual (resonator.frequencies.v, frequenciesBefore.v) && simdAllEqual (resonator.outputGains.v, gainsBefore.v))
        resonator.scaleHistory (resonanceScaleFor (outgoing.output, outputSmoother.target));
    else
        resonator.silence();

    changeLeft = changeLength();
}

bool AmpSimAudioProcessor::adoptOfferedEngine (const ToneControls& tone) noexcept
{
    if (engineOffer.load (std::memory_order_relaxed) == noEngine)
        return false;

    // A loader may take the offer back at the same moment: whoever swaps first has it.
    const int offered = engineOffer.exchange (noEngine, std::memory_order_acq_rel);
    if (offered == noEngine)
        return false;

    const int previous = activeEngineIndex.load (std::memory_order_relaxed);
    const bool previousDrive = playingDrive;
    activeEngineIndex.store (offered, std::memory_order_relaxed);
    playingDrive = engineIsDrive[offered];

    if (previous == noEngine || freshStart)
    {
        // Nothing sounds yet: the model starts at once, its equaliser ramping over this block.
        for (auto& filter : driveFilters)
            filter.reset();
        return false;
    }

    // The incoming engine starts on the present controls. The same model goes on exactly
    // where the outgoing engine is; another one settles on the input during the lead. The
    // drive equaliser, idle under a clean model, starts from silence.
    AmpEngine& engine = engines[offered];
    tone.applyTo (engine);
    engine.snapControls();
    equalisers[offered].startAtParameters();
    if (engine.shapesLike (engines[previous]))
    {
        engine.takeSignalStateFrom (engines[previous]);
        equalisers[offered].takeStateFrom (equalisers[previous]);
    }
    if (playingDrive && ! previousDrive)
        for (auto& filter : driveFilters)
            filter.reset();

    fadingEngine = previous;
    fadingDrive = previousDrive;
    return true;
}

void AmpSimAudioProcessor::playChange (float* const* channels, int numOut, int n) noexcept
{
    float* const in[2] = { fadeInput[0].get(), fadeInput[1].get() };

    // The input: the outgoing engine hears the board's outgoing sound at the gain it had, the
    // playing one the board's sound at the present gain; the engines behind their equalisers.
    // Without a new model both paths are the one engine's.
    Float4* const bands = playInputAndEngine (channels, numOut, n);

    Float4* const oldBands = fadeBands.get();
    if (fadingEngine != noEngine)
    {
        const Float4* const boardWas = pedalBoard.getOutgoingFrames();
        for (int c = 0; c < numOut; ++c)
            for (int i = 0; i < n; ++i)
                in[c][i] = boardWas[i].lane (c) * outgoing.gain;
        equalisers[fadingEngine].process (in, numOut, n);
        AmpEngine& old = engines[fadingEngine];
        old.outputFrames = oldBands;
        old.process (in, numOut, n);
    }
    else
        std::copy (bands, bands + AmpEngine::framesPerSample * n, oldBands);

    outgoingDelayStage.process (oldBands, n);
    delayStage.process (bands, n);

    // Sums and drive equalisers per path; the reverb hears the crossfade of both.
    float* const dry[2] = { dryBuffers[0].get(), dryBuffers[1].get() };
    float* const oldDry[2] = { fadeDry[0].get(), fadeDry[1].get() };
    float* const wet[2] = { wetBuffers[0].get(), wetBuffers[1].get() };

    // The crossfade's gains, once per frame for both of its uses (a cosine each).
    float* const gains = fadeGains.get();
    for (int i = 0; i < n; ++i)
        gains[i] = changeGain (i);

    const Float4 wasIntoReverb (1.0f / outgoing.reverbUnits), nowIntoReverb (1.0f / reverbUnits);
    for (int i = 0; i < n; ++i)
    {
        const Float4 now = sumAndDriveEqualise (bands + AmpEngine::framesPerSample * i, numOut, playingDrive, driveFilters);
        const Float4 was = sumAndDriveEqualise (oldBands + AmpEngine::framesPerSample * i, numOut, fadingDrive,
                                                outgoingDriveFilters);
        const Float4 wasIn = was * wasIntoReverb, nowIn = now * nowIntoReverb;
        const Float4 heard = wasIn + Float4 (gains[i]) * (nowIn - wasIn);
        for (int c = 0; c < numOut; ++c)
        {
            dry[c][i] = now.lane (c);
            oldDry[c][i] = was.lane (c);
            wet[c][i] = heard.lane (c);
        }
    }

    runAmbience (wet, numOut, n, outgoing.mix);

    for (int i = 0; i < n; ++i)
    {
        StereoSample now { dry[0][i], 0.0f }, was { oldDry[0][i], 0.0f };
        if (numOut > 1)
        {
            now = mixAndWidth (now.left, dry[1][i], wet[0][i] * reverbUnits, wet[1][i] * reverbUnits,
                               mixSmoother.next(), widthSmoother.next());
            was = mixAndWidth (was.left, oldDry[1][i], wet[0][i] * outgoing.reverbUnits, wet[1][i] * outgoing.reverbUnits,
                               outgoing.mix, outgoing.width);
        }
        else
        {
            now.left = mixMono (now.left, wet[0][i] * reverbUnits, mixSmoother.next());
            was.left = mixMono (was.left, wet[0][i] * outgoing.reverbUnits, outgoing.mix);
        }

        if (numOut == 1)
            now.right = now.left, was.right = was.left;

        const StereoSample out = outputStagesDuringChange (now, was, gains[i]);
        writeOutputFrame (channels, numOut, i, out.left, numOut > 1 ? out.right : 0.0f);
    }

    changeLeft -= n;
    if (changeLeft <= 0)
    {
        changeLeft = 0;
        if (fadingEngine != noEngine)
            fadedOutEngine.store (fadingEngine, std::memory_order_release);
        fadingEngine = noEngine;
    }
}

StereoSample AmpSimAudioProcessor::outputStagesDuringChange (StereoSample now, StereoSample was, float incoming) noexcept
{
    const float b = boostSmoother.next();
    const float o = outputSmoother.next();

    const Float4 fromOld = outgoingCabinetFilters.process (boostAndSoftClip (Float4 (was.left, was.right, was.left, was.right),
                                                                             outgoing.boost));
    const Float4 fromNew = cabinetFilters.process (boostAndSoftClip (Float4 (now.left, now.right, now.left, now.right), b));

    const Float4 oldResonance = outgoingResonator.resonance (fromOld);
    const Float4 newResonance = resonator.resonance (fromNew);

    const Float4 oldGain (outgoing.output * (1.0f - incoming)), newGain (o * incoming);
    const auto direct = CabinetResonator::mix (fromOld * oldGain + fromNew * newGain, oldResonance * oldGain + newResonance * newGain);
    return { direct.left, direct.right };
}

float AmpSimAudioProcessor::resonanceScaleFor (float from, float to) noexcept
{
    // Bounded, for an output turned up from (almost) nothing.
    return to > 1.0e-4f ? std::min (from / to, 1.0e4f) : 0.0f;
}

} // namespace quelm
