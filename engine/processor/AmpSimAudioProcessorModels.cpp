// Amplifier-model, cabinet and ambience selection and loading.

#include "AmpSimAudioProcessor.h"

#include "engine/models/ModelNames.h"
#include "resources/ResourceLookup.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace quelm
{

namespace
{
    int indexOrZero (int i, int count) noexcept { return i >= 0 && i < count ? i : 0; }
}

//==============================================================================
void AmpSimAudioProcessor::setAmpModel (int i)
{
    i = indexOrZero (i, numAmpModels);
    ampIndex.store (i);
    driveChannel.store ((i & 1) != 0);
    requestedAmpModel.store (i);
    serveAmpModelRequests();
}

void AmpSimAudioProcessor::serveAmpModelRequests()
{
    // Every operation here is sequentially consistent: a request stored while another
    // thread is letting go of the loader is seen either by that thread or by this one.
    while (requestedAmpModel.load() >= 0)
    {
        if (ampLoaderBusy.test_and_set())
            return;   // the thread loading now serves the request before it lets go

        for (int wanted; (wanted = requestedAmpModel.exchange (-1)) >= 0;)
        {
            const ResourceData record = findResource (ampModelResourceNames[wanted]);
            loadAmpModelRecord (record.data, record.size, (wanted & 1) != 0);   // missing: sound unchanged
        }

        ampLoaderBusy.clear();
    }
}

bool AmpSimAudioProcessor::loadAmpModel (const void* record, std::size_t size)
{
    if (ampLoaderBusy.test_and_set())
        return false;

    const bool loaded = loadAmpModelRecord (record, size, driveChannel.load());
    ampLoaderBusy.clear();
    serveAmpModelRequests();
    return loaded;
}

bool AmpSimAudioProcessor::loadAmpModelRecord (const void* data, std::size_t size, bool isDriveModel)
{
    AmpModelRecord record;
    if (! record.read (data, size))
        return false;

    // The audio thread plays the engine it adopted last. An offer it has not adopted yet
    // is taken back and that engine reused; otherwise the other engine is free.
    const int takenBack = engineOffer.exchange (noEngine, std::memory_order_acq_rel);
    const int target = takenBack != noEngine ? takenBack : 1 - pendingEngineIndex.load (std::memory_order_relaxed);

    AmpEngine& engine = engines[target];
    record.applyTo (engine);
    engine.loadModel (record.tableSet);   // a bad table-set index keeps the engine's tables
    engine.prepare();
    engineIsDrive[target] = isDriveModel;
    std::copy (std::begin (record.equaliser), std::end (record.equaliser), engineEqualiser[target]);

    pendingEngineIndex.store (target, std::memory_order_relaxed);
    engineOffer.store (target, std::memory_order_release);
    return true;
}

void AmpSimAudioProcessor::holdAmpLoader() noexcept
{
    // Never the audio thread: only prepareToPlay waits here, for a load in progress.
    while (ampLoaderBusy.test_and_set())
        std::this_thread::yield();
}

void AmpSimAudioProcessor::releaseAmpLoader() noexcept
{
    ampLoaderBusy.clear();
    serveAmpModelRequests();
}

//==============================================================================
void AmpSimAudioProcessor::setCabinet (int i)
{
    i = indexOrZero (i, numCabinets);
    cabinetIndex.store (i);
    const ResourceData record = findResource (cabinetResourceNames[i]);
    loadCabinet (record.data, record.size);
}

void AmpSimAudioProcessor::loadCabinet (const void* data, std::size_t size)
{
    CabinetRecord record;
    if (! record.read (data, size))
        return;

    const std::lock_guard<std::mutex> writer (cabinetWriter);
    cabinetHandOver.writeSlot() = record;
    cabinetHandOver.publish();
}

//==============================================================================
void AmpSimAudioProcessor::setAmbienceCharacter (int i)
{
    i = indexOrZero (i, numAmbienceCharacters);
    ambienceCharacterIndex.store (i);
    const ResourceData character = findResource (ambienceResourceNames[i]);
    loadAmbienceCharacter (character.data, character.size);
}

void AmpSimAudioProcessor::loadAmbienceCharacter (const void* data, std::size_t size)
{
    if (data == nullptr)
        return;
    applyAmbienceCharacter (data, size, ambience);
}

} // namespace quelm
