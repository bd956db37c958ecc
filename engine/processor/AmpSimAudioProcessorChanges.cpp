// Changes of sound while the host plays: a preset, a new amplifier model, a new cabinet.
//
// Each is a request for a whole new sound, and requests come as a player makes them:
// one after another while a browser is scrolled, a preset and back, a burst of program
// changes. The audio thread takes the newest request at a block start, whole (its
// engine, cabinet, ambience character, pedals and host values), and never puts a half
// of one in front of the listener:
//   - from a steady sound, a change starts: the chain as it is now plays unheard for a
//     lead of 40 ms, then a 10 ms crossfade (Crossfade.h) takes the sound over from the
//     chain as it was, so the incoming sound comes in as it goes on (its engine, pedals
//     and resonances have settled on the input meanwhile);
//   - a request that comes in a change's lead, while nobody hears the incoming sound
//     yet, takes its place: the outgoing sound plays on and the lead starts again, so a
//     scrolled list is heard as the sound left and the sound chosen last;
//   - a request that comes during the crossfade waits for its end (at most 10 ms), and
//     the sound fading in keeps its own values meanwhile;
//   - where nothing has sounded in or out for a while, there is nothing to hide: the
//     request switches at once, so the next note plays the new sound from its start.
//
// The outgoing sound keeps its own path to the end: the pedal board's sound as it was
// (pedals that change with it are carried by the change, PedalBoard::processInChange),
// its engine behind its own equaliser at the input gain it had, a copy of the cabinet
// delays, the drive equaliser, the ambience mix and width, and a copy of the output
// stage (boost, soft clip, cabinet filters) at the output level it had. The playing
// stages take the new settings at once and carry the incoming sound, which fades in,
// and the cabinet resonator rings on for the outgoing sound in a copy. What both sounds
// share (the ambience reverb's settings and a pedal both keep) keeps the outgoing
// sound's settings until the crossfade starts: nothing of the incoming sound is heard
// before it. Two paths to the end mean that a preset whose output level makes up for a
// hot input, a booster or a dark cabinet is never heard with the other preset's level
// on its sound.

#include "AmpSimAudioProcessor.h"

#include "engine/processor/ChainSteps.h"

#include <algorithm>
#include <cmath>

namespace quelm
{

namespace
{
    float rowValue (int row, float normalised) noexcept
    {
        return ParameterSpec::denormalise (mainParameterSpecs[row], normalised);
    }
}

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
    if (ambienceHandOver.takeLatest())
        ambienceHandOver.current().applyTo (ambience);
}

//==============================================================================
AmpSimAudioProcessor::HostControls AmpSimAudioProcessor::readHostControls() const noexcept
{
    HostControls c;
    c.gain = ampGainFromKnob (getHostValue (ampGainParameter));
    c.output = ampOutputFromKnob (getHostValue (ampOutputParameter));
    c.boost = getHostValue (ampBoostParameter) * 2.0f;
    c.mix = getHostValue (ambienceMixParameter);
    c.width = getHostValue (cabinetStereoParameter);
    c.decaySeconds = rowValue (ambienceDecayParameter, getHostValue (ambienceDecayParameter));
    c.roomSize = ambienceRoomSizeFromKnob (getHostValue (ambienceRoomSizeParameter));

    // LOW and MID sit 3 dB below their knobs, presence 2 dB above.
    c.tone = { rowValue (ampPresenceParameter, getHostValue (ampPresenceParameter)) + 2.0f,
               rowValue (ampLowParameter, getHostValue (ampLowParameter)) - 3.0f,
               rowValue (ampMidParameter, getHostValue (ampMidParameter)) - 3.0f,
               rowValue (ampHighParameter, getHostValue (ampHighParameter)) };

    for (int j = 0; j < numBoardParameters; ++j)
        c.board[j] = getHostValue (firstBoardParameter + j);
    return c;
}

void AmpSimAudioProcessor::applyControls (const HostControls& c, int numSamples) noexcept
{
    // The board keeps a pedal that the outgoing sound plays on its knob values through a
    // change's lead by itself.
    for (int j = 0; j < numBoardParameters; ++j)
        pedalBoard.setParameter (j, c.board[j]);

    // Ramps span the whole block, also when it runs in several chunks.
    gainSmoother.setTargetForBlock (c.gain, numSamples);
    outputSmoother.setTargetForBlock (c.output, numSamples);
    boostSmoother.setTargetForBlock (c.boost, numSamples);
    mixSmoother.setTargetForBlock (c.mix, numSamples);
    widthSmoother.setTargetForBlock (c.width, numSamples);

    const int active = activeEngineIndex.load (std::memory_order_relaxed);
    if (active != noEngine)
        c.tone.applyTo (engines[active]);

    if (inLead())
        deferSharedControls (c, false);
    else
    {
        sharedAtCrossfade.pending = false;
        ambience.setDecaySecondsTarget (c.decaySeconds);
        ambience.roomSize.store (c.roomSize, std::memory_order_relaxed);
    }
}

void AmpSimAudioProcessor::deferSharedControls (const HostControls& c, bool newCharacter) noexcept
{
    sharedAtCrossfade.pending = true;
    sharedAtCrossfade.decaySeconds = c.decaySeconds;
    sharedAtCrossfade.roomSize = c.roomSize;
    sharedAtCrossfade.character = sharedAtCrossfade.character || newCharacter;
}

void AmpSimAudioProcessor::applySharedControls() noexcept
{
    if (! sharedAtCrossfade.pending)
        return;

    ambience.setDecaySecondsTarget (sharedAtCrossfade.decaySeconds);
    ambience.roomSize.store (sharedAtCrossfade.roomSize, std::memory_order_relaxed);
    if (sharedAtCrossfade.character)
        ambienceHandOver.current().applyTo (ambience);
    sharedAtCrossfade = {};
}

bool AmpSimAudioProcessor::requestWaiting() const noexcept
{
    return requestSerial.load (std::memory_order_acquire) != adoptedRequest || engineOffered()
        || cabinetHandOver.hasNews() || ambienceHandOver.hasNews() || pedalBoard.hasSlotsAwaitingChain();
}

void AmpSimAudioProcessor::holdLeadWhileRestoring (int numSamples) noexcept
{
    // The newest request wins: the incoming sound of an older one is not let in while a
    // newer one is being written (a slow restore on a busy machine).
    if (inLead())
        changeLeft = std::min (changeLength(), std::max (changeLeft, fadeLength + numSamples));
}

//==============================================================================
void AmpSimAudioProcessor::adoptRequest (const HostControls& controls, int numSamples) noexcept
{
    adoptedRequest = requestSerial.load (std::memory_order_acquire);

    const bool restarting = changeLeft > 0;   // in the lead: the incoming sound is not heard yet
    const int playing = activeEngineIndex.load (std::memory_order_relaxed);
    const bool atOnce = freshStart || playing == noEngine || nothingSounds();

    // The incoming engine replaces one that nobody heard; one that sounds stays.
    const int released = atOnce || (restarting && fadingEngine != noEngine) ? playing : noEngine;
    const int offered = takeOfferedEngine (released);
    const bool newCabinet = cabinetHandOver.takeLatest();
    const bool newCharacter = ambienceHandOver.takeLatest();
    const bool newSlots = pedalBoard.hasSlotsAwaitingChain();

    if (atOnce)
    {
        if (newCharacter)
            ambienceHandOver.current().applyTo (ambience);
        switchAtOnce (offered, newCabinet, controls, numSamples);
        return;
    }

    if (offered == noEngine && ! newCabinet && ! newSlots)
    {
        // Host values and perhaps an ambience character: the reverb's settings glide.
        applyControls (controls, numSamples);
        if (newCharacter)
        {
            if (inLead())
                deferSharedControls (controls, true);
            else
                ambienceHandOver.current().applyTo (ambience);
        }
        return;
    }

    pedalBoard.adoptChainSlots();
    if (restarting)
        restartChange (offered, newCabinet, controls, numSamples);
    else
        startChange (offered, newCabinet, controls, numSamples);
    deferSharedControls (controls, newCharacter);
}

void AmpSimAudioProcessor::switchAtOnce (int offered, bool newCabinet, const HostControls& controls, int numSamples) noexcept
{
    // Nothing sounds (or nothing has played since prepareToPlay): the new sound takes every
    // stage as it is, and a change running ends here.
    const int previous = activeEngineIndex.load (std::memory_order_relaxed);
    if (fadingEngine != noEngine && fadingEngine != offered)
        releaseEngine (fadingEngine);
    fadingEngine = noEngine;
    changeLeft = 0;
    sharedAtCrossfade.pending = false;

    if (offered != noEngine)
    {
        activeEngineIndex.store (offered, std::memory_order_relaxed);
        playingDrive = engineIsDrive[offered];
        for (auto& filter : driveFilters)
            filter.reset();
        if (previous != noEngine && ! freshStart)
        {
            // The model starts on the present controls, its equaliser at its settings.
            controls.tone.applyTo (engines[offered]);
            engines[offered].snapControls();
            equalisers[offered].startAtParameters();
        }
    }

    if (newCabinet)
    {
        const Float4 frequenciesBefore = resonator.frequencies, gainsBefore = resonator.outputGains;
        cabinetHandOver.current().applyTo (delayStage, resonator, cabinetFilters, ! freshStart);
        if (! freshStart && ! resonator.resonatesAt (frequenciesBefore, gainsBefore))
            resonator.silence();
    }

    pedalBoard.adoptChainSlots (true);
    applyControls (controls, numSamples);

    // A fresh start ramps from the values prepareToPlay set, as it always has; a switch in
    // silence has nothing to ramp from.
    if (! freshStart)
        snapIncomingSmoothers (controls, true);
}

void AmpSimAudioProcessor::startChange (int offered, bool newCabinet, const HostControls& controls, int numSamples) noexcept
{
    // The outgoing path plays on in copies of the stages as they are.
    outgoingDelayStage.copyStateFrom (delayStage);
    outgoingCabinetFilters = cabinetFilters;
    for (int k = 0; k < 3; ++k)
        outgoingDriveFilters[k] = driveFilters[k];
    fadingDrive = playingDrive;

    const int previous = activeEngineIndex.load (std::memory_order_relaxed);
    if (offered != noEngine)
    {
        activeEngineIndex.store (offered, std::memory_order_relaxed);
        fadingEngine = previous;
        startIncomingEngine (offered, previous, fadingDrive, controls.tone);
    }
    changeLeft = changeLength();

    // Knobs that move with the change move inside it: each path plays its own value. Without
    // a new engine both paths share the one engine, and with it the input gain.
    outgoing = { gainSmoother.current, boostSmoother.current, outputSmoother.current, mixSmoother.current,
                 widthSmoother.current, reverbUnits };
    applyControls (controls, numSamples);
    snapIncomingSmoothers (controls, offered != noEngine);
    rescaleReverbUnits();

    // The outgoing sound's resonances ring on in a copy. The playing resonator hears the
    // incoming sound: with the same resonances it goes on in the units of the new output
    // level (its ring is heard at the level it had), a new cabinet's resonances build up
    // from silence during the lead.
    outgoingResonator.copyStateFrom (resonator);
    if (newCabinet)
        cabinetHandOver.current().applyTo (delayStage, resonator, cabinetFilters, true);
    if (resonator.resonatesAt (outgoingResonator.frequencies, outgoingResonator.outputGains))
        resonator.scaleHistory (resonanceScaleFor (outgoing.output, outputSmoother.target));
    else
        resonator.silence();
}

void AmpSimAudioProcessor::restartChange (int offered, bool newCabinet, const HostControls& controls, int numSamples) noexcept
{
    // The outgoing path and its knobs stay as they are; the incoming sound, unheard so far,
    // becomes the request's and settles again for a whole lead.
    const int previous = activeEngineIndex.load (std::memory_order_relaxed);
    const bool twoEnginesBefore = fadingEngine != noEngine;
    if (offered != noEngine)
    {
        const bool driveBefore = playingDrive;
        activeEngineIndex.store (offered, std::memory_order_relaxed);
        if (! twoEnginesBefore)
        {
            // The change had one engine for both sounds: it goes on as the outgoing one, at
            // the input gain it has.
            fadingEngine = previous;
            outgoing.gain = gainSmoother.current;
        }
        startIncomingEngine (offered, fadingEngine, twoEnginesBefore ? driveBefore : fadingDrive, controls.tone);
    }

    applyControls (controls, numSamples);
    snapIncomingSmoothers (controls, fadingEngine != noEngine);
    rescaleReverbUnits();

    // A new cabinet's resonances: the outgoing ones ring on in the incoming sound, rescaled,
    // where they are the same; others build up from silence in the new lead.
    if (newCabinet)
    {
        cabinetHandOver.current().applyTo (delayStage, resonator, cabinetFilters, true);
        if (resonator.resonatesAt (outgoingResonator.frequencies, outgoingResonator.outputGains))
        {
            resonator.copyStateFrom (outgoingResonator);
            resonator.scaleHistory (resonanceScaleFor (outgoing.output, outputSmoother.target));
        }
        else
            resonator.silence();
    }

    changeLeft = changeLength();
}

void AmpSimAudioProcessor::startIncomingEngine (int offered, int against, bool driveBefore, const ToneControls& tone) noexcept
{
    // The incoming engine starts on the present controls. The same model goes on exactly
    // where the engine heard now is; another one settles on the input during the lead. The
    // drive equaliser, idle under a clean model, starts from silence.
    AmpEngine& engine = engines[offered];
    tone.applyTo (engine);
    engine.snapControls();
    equalisers[offered].startAtParameters();
    if (against != noEngine && engine.shapesLike (engines[against]))
    {
        engine.takeSignalStateFrom (engines[against]);
        equalisers[offered].takeStateFrom (equalisers[against]);
    }

    playingDrive = engineIsDrive[offered];
    if (playingDrive && ! driveBefore)
        for (auto& filter : driveFilters)
            filter.reset();
}

void AmpSimAudioProcessor::snapIncomingSmoothers (const HostControls& c, bool gainToo) noexcept
{
    if (gainToo)
        gainSmoother.snap (c.gain);
    boostSmoother.snap (c.boost);
    outputSmoother.snap (c.output);
    mixSmoother.snap (c.mix);
    widthSmoother.snap (c.width);
}

void AmpSimAudioProcessor::rescaleReverbUnits() noexcept
{
    // The reverb's tail was built for the outgoing knobs and is heard through the new ones:
    // the mix and the boost set the level it enters the soft clip at, the output level the
    // level it leaves at. The reverb's units (its input divided by them, its output times
    // them) move by the ratio of the two, so that the tail sounds on at the level it had
    // while what goes in from now on comes out at the new level: for the linear reverb the
    // same as scaling everything its lines hold, at no cost per change.
    const float wasHeard = outgoing.mix * (1.0f + outgoing.boost) * outgoing.output;
    const float nowHeard = mixSmoother.target * (1.0f + boostSmoother.target) * outputSmoother.target;
    reverbUnits = outgoing.reverbUnits;
    if (wasHeard > 0.0f && nowHeard > 0.0f)
        reverbUnits = std::min (std::max (reverbUnits * (wasHeard / nowHeard), 1.0e-6f), 1.0e6f);
}

//==============================================================================
int AmpSimAudioProcessor::claimLoaderEngine() noexcept
{
    std::uint32_t word = engineWord.load (std::memory_order_acquire);
    for (;;)
    {
        const std::uint32_t offered = word & offerBits;
        if (offered != noOffer)
        {
            if (engineWord.compare_exchange_weak (word, (word & ~offerBits) | noOffer, std::memory_order_acq_rel,
                                                  std::memory_order_acquire))
                return (int) offered;
            continue;
        }

        // The audio thread plays at most two engines, and only ever starts on an offered one.
        // The engines take turns, from the one after the last loaded.
        const int last = pendingEngineIndex.load (std::memory_order_relaxed);
        for (int step = 1; step <= numEngines; ++step)
        {
            const int e = (last + step) % numEngines;
            if ((word & engineBit (e)) == 0)
                return e;
        }
        return noEngine;
    }
}

void AmpSimAudioProcessor::offerEngine (int engine) noexcept
{
    std::uint32_t word = engineWord.load (std::memory_order_relaxed);
    while (! engineWord.compare_exchange_weak (word, (word & ~offerBits) | (std::uint32_t) engine, std::memory_order_acq_rel,
                                               std::memory_order_relaxed))
    {
    }
}

int AmpSimAudioProcessor::takeOfferedEngine (int released) noexcept
{
    // One exchange of the word: a loader sees the engine as offered or as played, never as free.
    std::uint32_t word = engineWord.load (std::memory_order_acquire);
    for (;;)
    {
        const std::uint32_t offered = word & offerBits;
        if (offered == noOffer)
            return noEngine;

        std::uint32_t desired = (word & ~offerBits) | noOffer | engineBit ((int) offered);
        if (released != noEngine && released != (int) offered)
            desired &= ~engineBit (released);
        if (engineWord.compare_exchange_weak (word, desired, std::memory_order_acq_rel, std::memory_order_acquire))
            return (int) offered;
    }
}

void AmpSimAudioProcessor::releaseEngine (int engine) noexcept
{
    if (engine != noEngine)
        engineWord.fetch_and (~engineBit (engine), std::memory_order_release);
}

//==============================================================================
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
        releaseEngine (fadingEngine);
        fadingEngine = noEngine;
        applySharedControls();   // a change too short for a lead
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
