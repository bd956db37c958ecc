#include "AmbienceReverb.h"

#include "dsp/Crossfade.h"
#include "dsp/CpuFeatures.h"
#include "dsp/RingTime.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace quelm
{

namespace
{
    constexpr float minSampleRate = 1000.0f;
    constexpr float maxSampleRate = 1.0e6f;

    // Line lengths in seconds.
    constexpr double preDelaySeconds = 0.31;
    constexpr double earlySeconds = 0.08;
    constexpr double outputDiffuserSeconds = 0.011;     // its longest lane delay
    constexpr double modulationSweepSeconds = 0.015;   // the output tap's swing at full depth

    int framesFor (double seconds, float sr) noexcept
    {
        return (int) std::ceil (seconds * (double) sr);
    }
}

double AmbienceReverb::ringSeconds (float decaySeconds, double rangeDb) noexcept
{
    // The combs lose 60 dB in the decay time. What feeds them comes through the input
    // diffuser, whose all-passes (coefficient 0.707: 3 dB per pass of up to 37.3 ms) lose
    // 60 dB in 0.744 s: the slower of the two sets the pace of the late sound. Before them
    // lie the pre-delay line and the early taps, after them a comb's last pass (under
    // 0.2 s) and the output diffuser.
    constexpr double inputDiffuserDecaySeconds = 0.744;
    constexpr double longestCombSeconds = 0.2;
    const double decay = decaySeconds > 0.001f ? std::min ((double) decaySeconds, 60.0) : 0.001;
    const double lateSeconds = std::max (decay, inputDiffuserDecaySeconds) * rangeDb / 60.0;
    return preDelaySeconds + earlySeconds + lateSeconds + longestCombSeconds
           + loopRingSeconds (0.6, outputDiffuserSeconds, rangeDb);
}

//==============================================================================
AmbienceReverb::AmbienceReverb (float initialPreDelayMs, float initialDecaySeconds, float initialDampingHz,
                                float initialSpread, float initialModRateHz)
{
    const float initial[numSmoothedValues] = { initialPreDelayMs, initialDecaySeconds, initialDampingHz,
                                               initialSpread, initialModRateHz, 0.25f, 1.0f, 0.5f };

    for (int i = 0; i < numSmoothedValues; ++i)
    {
        const auto which = (SmoothedValueIndex) i;
        const float value = sanitisedTarget (which, initial[i]);
        smootherAt (which).snap (value);
        requestedTargets[i].store (value, std::memory_order_relaxed);
    }

    inputFrames = makeAlignedArray<Float4> (inputFrameCapacity);
    scratch.reset (new (std::nothrow) BlockScratch);
}

AmbienceReverb::~AmbienceReverb()
{
    releaseRoomConfigs();
}

//==============================================================================
void AmbienceReverb::buildRoomConfigs()
{
    configsBuilt = false;

    for (int size = numRoomSizes - 1; size >= 0; --size)
    {
        if (! buildRoomSizeConfig (roomConfigs[size], size, sampleRate))
        {
            for (auto& config : roomConfigs)
                releaseRoomSizeConfig (config);
            return;
        }
    }

    configsBuilt = true;
}

void AmbienceReverb::releaseRoomConfigs() noexcept
{
    if (configsBuilt)
        for (auto& config : roomConfigs)
            releaseRoomSizeConfig (config);

    configsBuilt = false;
}

void AmbienceReverb::prepare (float newSampleRate)
{
    if (! (newSampleRate >= minSampleRate && newSampleRate <= maxSampleRate))
        return;

    if (newSampleRate == sampleRate && linesReady)
        return;

    linesReady = false;
    lineClear.reset();   // the lines move
    sampleRate = newSampleRate;

    if (! pathChosen)
    {
        path = supportsAvx() ? Path::avx : Path::sse2;
        pathChosen = true;
    }

    sampleRateVector = Float4 (newSampleRate);
    adoptRequestedTargets();

    releaseRoomConfigs();
    buildRoomConfigs();

    preDelay.resize (framesFor (preDelaySeconds, sampleRate));
    preDelay.fadeCountdown = 0;
    preDelay.setDelayImmediately (Float4 (preDelaySamplesFor (preDelayMs.target)));

    const bool earlyAllocated = earlyLeft.resize (framesFor (earlySeconds, sampleRate))
                             && earlyRight.resize (framesFor (earlySeconds, sampleRate));

    // The diffusers' and combs' lines hold the longest delay the room sizes give them, the
    // modulated combs' also the output tap's full sweep (from the tables built above).
    inputDiffuser.line.resize (SimdDelayLine::framesHolding (configsBuilt ? longestFirstDelaySamples (roomConfigs, &RoomSizeConfig::inputDiffuser) : 0.0));

    for (int i = 0; i < combsPerChannel; ++i)
        for (auto* comb : { &combsLeft[i], &combsRight[i] })
        {
            comb->line.resize (SimdDelayLine::framesHolding (configsBuilt ? longestCombDelaySamples (roomConfigs, i) : 0.0));
            comb->sampleRate = sampleRateVector;
        }

    const double longestModulated = configsBuilt ? longestFirstDelaySamples (roomConfigs, &RoomSizeConfig::modulatedCombs) : 0.0;
    for (auto* mod : { &modLeft, &modRight })
    {
        mod->comb.line.resize (SimdDelayLine::framesHolding (longestModulated + modulationSweepSeconds * (double) sampleRate));
        mod->comb.sampleRate = sampleRateVector;
    }

    outputDiffuser.line.resize (SimdDelayLine::framesHolding (outputDiffuserSeconds * (double) sampleRate));
    // The room switch below restarts the line.
    outputDiffuser.line.setDelayForRestart (Float4 (0.00938f, 0.011f, 0.00938f, 0.011f) * sampleRateVector);
    outputDiffuser.line.feedback = Float4 (-0.6f, 0.6f, -0.6f, 0.6f);

    preEq.setSampleRate (sampleRateVector);
    postEq.setSampleRate (sampleRateVector);

    // A frequency valid at the old rate may lie above the new Nyquist frequency.
    preEq.setFrequency (eqFrequencyFor (appliedPreEqFrequency));
    postEq.setFrequency (eqFrequencyFor (appliedPostEqFrequency));

    bool allocated = configsBuilt && inputFrames != nullptr && preDelay.line.ring != nullptr
                  && earlyAllocated && scratch != nullptr
                  && inputDiffuser.line.ring != nullptr && outputDiffuser.line.ring != nullptr
                  && modLeft.comb.line.ring != nullptr && modRight.comb.line.ring != nullptr;

    for (int i = 0; i < combsPerChannel; ++i)
        allocated = allocated && combsLeft[i].line.ring != nullptr && combsRight[i].line.ring != nullptr;

    if (! allocated)
        return;

    // resize zeroed every line: the room switch only restarts them.
    linesSilent = true;
    linesReady = true;
    addLines (linesToBringIn);
    linesBroughtIn = false;
    switchRoomSize (roomSize.load (std::memory_order_relaxed));
    lastRoomSize = activeRoomSize;   // acted on: the first block has no change to make

    // The reset in the room switch ended the glides without a redesign: design for the new rate now.
    preEq.updateCoefficients();
    postEq.updateCoefficients();

    refreshAll();
}

bool AmbienceReverb::supportsAvx() noexcept
{
    return processorHasAvx2();
}

bool AmbienceReverb::selectPath (Path p) noexcept
{
    if (p == Path::avx && ! supportsAvx())
        return false;

    path = p;
    pathChosen = true;
    return true;
}

//==============================================================================
void AmbienceReverb::switchRoomSize (int size) noexcept
{
    size = std::min (std::max (size, 0), numRoomSizes - 1);
    activeRoomSize = size;

    if (! linesReady)
        return;

    const RoomSizeConfig& room = roomConfigs[size];
    const int h = (int) (room.earlyTaps.count / 2);

    for (int i = 0; i < EarlyReflectionTaps::maxTapVectors; ++i)
    {
        const bool used = i < h;
        earlyLeft.tapDelays[i] = earlyRight.tapDelays[i] = used ? room.earlyTaps.delays[i] : Float4();
        earlyLeft.tapGains[i] = used ? room.earlyTaps.gains[i] : Float4();
        earlyRight.tapGains[i] = used ? room.earlyTaps.gains[h + i] : Float4();
    }

    earlyLeft.tapCount = earlyRight.tapCount = h;
    earlyLeft.updateTapReads();
    earlyRight.updateTapReads();

    applySpread (Float4 (spread.countdown > 0 ? spread.current : spread.target));

    // Every line restarts before it runs again, at the end of this switch when the lines are
    // silent, else once they are clear: the delays go in without reading the lines.
    inputDiffuser.line.setDelayForRestart (room.inputDiffuser.delays[0]);
    inputDiffuser.line.feedback = room.inputDiffuser.coefficients[0];

    const int n = (int) (room.combs.count / 2);

    for (int i = 0; i < n; ++i)
    {
        combsLeft[i].setDelayForRestart (room.combs.delays[i]);
        combsRight[i].setDelayForRestart (room.combs.delays[n + i]);
    }

    activeCombsPerChannel = n;
    lateScale = room.combs.scale;

    modLeft.comb.setDelayForRestart (room.modulatedCombs.delays[0]);
    modRight.comb.setDelayForRestart (room.modulatedCombs.delays[0]);

    setDecay (Float4 (decaySeconds.countdown > 0 ? decaySeconds.current : decaySeconds.target));

    if (linesSilent)
        restartLines();   // nothing went in since they were cleared
    else
        beginLineClear();
}

void AmbienceReverb::followRoomSizeRequest (bool heard) noexcept
{
    const int requestedRoom = std::min (std::max (roomSize.load (std::memory_order_relaxed), 0), numRoomSizes - 1);
    const bool changed = requestedRoom != lastRoomSize;
    lastRoomSize = requestedRoom;

    if (heard && ! linesSilent)
    {
        // A room that sounds fades out before its lines are cleared for the new one.
        if (changed && roomFadeLeft == 0)
            roomFadeLeft = Crossfade::lengthAt (sampleRate);
        return;
    }

    // Nothing of the room is heard: the new one at once, and a fade-out under way ends.
    if (changed || roomFadeLeft > 0)
    {
        roomFadeLeft = 0;
        switchRoomSize (requestedRoom);
    }
}

//==============================================================================
void AmbienceReverb::rest (int numSamples) noexcept
{
    if (! linesReady || numSamples <= 0)
        return;

    adoptRequestedTargets();
    settleSmoothedValues();
    followRoomSizeRequest (false);

    if (! linesSilent)
    {
        beginLineClear();
        clearLinesFor (numSamples);
    }
    else if (! linesBroughtIn)
        linesBroughtIn = linesToBringIn.advance (4 * (std::size_t) bringInFramesPerBlock);

    // The first sound into the cleared lines fades in, so that no reflection starts with a step.
    inputFadeDone = 0;
    inputFadeLength = Crossfade::lengthAt (sampleRate);
}

void AmbienceReverb::settleSmoothedValues() noexcept
{
    const auto settle = [] (ParamSmoother& s)
    {
        const bool ramping = s.isRamping();
        s.current = s.target;
        s.countdown = 0;
        return ramping;
    };

    // The pre-delay moves at once: the lines it reads are being cleared anyway.
    if (settle (preDelayMs))
    {
        preDelay.fadeCountdown = 0;
        preDelay.setDelayImmediately (Float4 (preDelaySamplesFor (preDelayMs.target)));
    }
    if (settle (decaySeconds))
        setDecay (Float4 (decaySeconds.target));
    if (settle (dampingHz))
        setDamping (Float4 (dampingHz.target));
    if (settle (modRateHz))
        setModRate (Float4 (modRateHz.target));
    if (settle (modDepth))
        applyModDepth (modDepth.target);
    if (settle (spread))
        applySpread (Float4 (spread.target));
    settle (diffusion);
    settle (earlyLateMix);
}

// Clearing every line at once takes longer than a short block lasts at high rates. The
// lines are cleared a share per block instead, and nothing runs through them meanwhile:
// what is already zero stays zero, so a clear in progress simply goes on after another
// room change.
void AmbienceReverb::beginLineClear() noexcept
{
    if (lineClear.isRunning())
        return;

    addLines (lineClear);
}

void AmbienceReverb::addLines (GradualClear& clear) noexcept
{
    clear.reset();

    const auto addLine = [&clear] (SimdDelayLine& line)
    {
        clear.add (reinterpret_cast<float*> (line.ring), line.ring != nullptr ? 4 * (std::size_t) line.size : 0);
    };

    addLine (preDelay.line);
    clear.add (earlyLeft.storage(), (std::size_t) earlyLeft.storageLength());
    clear.add (earlyRight.storage(), (std::size_t) earlyRight.storageLength());
    addLine (inputDiffuser.line);
    addLine (outputDiffuser.line);

    for (int i = 0; i < combsPerChannel; ++i)
    {
        addLine (combsLeft[i].line);
        addLine (combsRight[i].line);
    }

    addLine (modLeft.comb.line);
    addLine (modRight.comb.line);
}

void AmbienceReverb::silenceLines() noexcept
{
    if (! linesReady)
        return;

    linesSilent = false;   // whatever they hold, every line is cleared
    beginLineClear();
    inputFadeDone = 0;
    inputFadeLength = Crossfade::lengthAt (sampleRate);
}

bool AmbienceReverb::clearLinesFor (int numSamples) noexcept
{
    const std::size_t frames = std::max ((std::size_t) minClearFramesPerBlock,
                                         (std::size_t) clearFramesPerSample * (std::size_t) numSamples);
    if (! lineClear.advance (4 * frames))
        return false;

    restartLines();
    return true;
}


void AmbienceReverb::restartLines() noexcept
{
    preDelay.restart();
    earlyLeft.restart();
    earlyRight.restart();

    for (auto* diffuser : { &inputDiffuser, &outputDiffuser })
    {
        diffuser->line.restart();
        diffuser->lastOutput = Float4();
    }

    auto restartComb = [] (DampedComb& comb)
    {
        comb.line.restart();
        comb.dampingState = Float4();
    };

    for (int i = 0; i < combsPerChannel; ++i)
    {
        restartComb (combsLeft[i]);
        restartComb (combsRight[i]);
    }

    restartComb (modLeft.comb);
    restartComb (modRight.comb);

    preEq.reset();
    postEq.reset();
    linesSilent = true;
}

} // namespace quelm
