// Nets for a NaN or an infinity made inside the chain. The host's input reaches the board
// only finite and bounded (processChunk), the board mends its own slots, and every stage
// after it is stable, so none of this acts in a healthy chain. Should a stage make such a
// value anyway, it would stay in that stage's state for good; one check per block finds it:
// every stage's state reaches the output (a delay's or the reverb's within its delay, at a
// later block's check), except the engine's, which its shaping tables hide (they map NaN
// to a constant, and the cabinet's high-pass removes that): its filter state is checked
// itself. The equaliser before it shows through it.

#include "AmpSimAudioProcessor.h"

#include "dsp/SampleGuard.h"

#include <algorithm>

namespace quelm
{

namespace
{
    bool channelsFinite (const float* const* channels, int numChannels, int numSamples) noexcept
    {
        for (int c = 0; c < numChannels; ++c)
            if (! sampleguard::allFinite (channels[c], numSamples))
                return false;
        return true;
    }
}

void AmpSimAudioProcessor::mendOutput (float* const* channels, int numOut, int n) noexcept
{
    const int playing = activeEngineIndex.load (std::memory_order_relaxed);
    if (channelsFinite (channels, numOut, n) && engines[playing].signalStateIsFinite()
        && (fadingEngine == noEngine || engines[fadingEngine].signalStateIsFinite()))
        return;

    silenceChainAfterBoard();
    for (int c = 0; c < numOut; ++c)
        std::fill (channels[c], channels[c] + n, 0.0f);
}

void AmpSimAudioProcessor::silenceChainAfterBoard() noexcept
{
    // The engines the audio thread plays; the loader's own one is not touched.
    for (const int e : { activeEngineIndex.load (std::memory_order_relaxed), fadingEngine })
        if (e != noEngine)
        {
            equalisers[e].init();
            engines[e].clearSignalState();
        }

    for (auto* stage : { &delayStage, &outgoingDelayStage })
        for (auto& unit : stage->units)
            unit.clear();

    for (int k = 0; k < 3; ++k)
    {
        driveFilters[k].reset();
        outgoingDriveFilters[k].reset();
    }

    for (auto* filters : { &cabinetFilters, &outgoingCabinetFilters })
    {
        filters->highPass.reset();
        filters->lowPass.reset();
    }

    resonator.reset();
    outgoingResonator.reset();
    ambience.silenceLines();
}

} // namespace quelm
