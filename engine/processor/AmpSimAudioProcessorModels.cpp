// Amplifier-model, cabinet and ambience selection and loading.

#include "AmpSimAudioProcessor.h"

#include "embedded/ResourceLookup.h"
#include "engine/models/ModelNames.h"

#include <algorithm>
#include <iterator>
#include <mutex>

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

    // Each request gets the next serial; the stored request only ever moves forward.
    std::uint64_t request = ampRequest.load();
    std::uint64_t mine;
    do
        mine = (((request >> ampRequestIndexBits) + 1) << ampRequestIndexBits) | (std::uint64_t) i;
    while (! ampRequest.compare_exchange_weak (request, mine));

    serveAmpModelRequests (mine >> ampRequestIndexBits);
}

void AmpSimAudioProcessor::serveAmpModelRequests (std::uint64_t serial)
{
    // Returns once a load that started after this request was made has ended: that load
    // took the newest request, this one or a later one (the latest wins). A caller thus
    // waits for the load running when it came, if any, and for one more, which it may
    // do itself; it never serves the requests of threads that keep asking after it.
    std::unique_lock<std::mutex> lock (ampLoaderMutex);

    while (servedAmpRequest < serial)
    {
        if (ampLoaderBusy)
        {
            ampLoaderIdle.wait (lock);
            continue;
        }

        ampLoaderBusy = true;
        const std::uint64_t request = ampRequest.load();
        lock.unlock();

        const int wanted = (int) (request & ampRequestIndexMask);
        const ResourceData record = findResource (ampModelResourceNames[wanted]);
        loadAmpModelRecord (record.data, record.size, (wanted & 1) != 0);   // missing: sound unchanged
        ampIndex.store (wanted);
        driveChannel.store ((wanted & 1) != 0);

        lock.lock();
        servedAmpRequest = std::max (servedAmpRequest, request >> ampRequestIndexBits);
        ampLoaderBusy = false;
        ampLoaderIdle.notify_all();
    }
}

bool AmpSimAudioProcessor::loadAmpModel (const void* record, std::size_t size)
{
    {
        const std::lock_guard<std::mutex> lock (ampLoaderMutex);
        if (ampLoaderBusy)
            return false;
        ampLoaderBusy = true;
    }

    const bool loaded = loadAmpModelRecord (record, size, driveChannel.load());
    releaseAmpLoader();
    return loaded;
}

bool AmpSimAudioProcessor::loadAmpModelRecord (const void* data, std::size_t size, bool isDriveModel)
{
    AmpModelRecord record;
    if (! record.read (data, size))
        return false;

    // An offer the audio thread has not adopted yet is taken back and that engine reused;
    // otherwise the engine is one the audio thread does not play (it plays at most two).
    const int target = claimLoaderEngine();
    if (target == noEngine)
        return false;

    AmpEngine& engine = engines[target];
    record.applyTo (engine);
    engine.loadModel (record.tableSet);   // a bad table-set index keeps the engine's tables
    engine.prepare();
    engineIsDrive[target] = isDriveModel;
    std::copy (std::begin (record.equaliser), std::end (record.equaliser), equalisers[target].parameters.get());

    pendingEngineIndex.store (target, std::memory_order_relaxed);
    offerEngine (target);
    ++ampModelLoads;

    // Engines the audio thread does not play keep no tables until they are loaded again,
    // so that no more than the playing and the offered sets are held.
    const std::uint32_t word = engineWord.load (std::memory_order_acquire);
    for (int e = 0; e < numEngines; ++e)
        if (e != target && (word & engineBit (e)) == 0)
            engines[e].releaseTables();
    return true;
}

void AmpSimAudioProcessor::holdAmpLoader()
{
    // Never the audio thread: only prepareToPlay waits here, for a load in progress.
    std::unique_lock<std::mutex> lock (ampLoaderMutex);
    ampLoaderIdle.wait (lock, [this] { return ! ampLoaderBusy; });
    ampLoaderBusy = true;
}

void AmpSimAudioProcessor::releaseAmpLoader()
{
    const std::lock_guard<std::mutex> lock (ampLoaderMutex);
    ampLoaderBusy = false;
    ampLoaderIdle.notify_all();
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

    const std::lock_guard<std::mutex> writer (handOverWriter);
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

    // The audio thread applies it with the request it belongs to.
    const std::lock_guard<std::mutex> writer (handOverWriter);
    ambienceHandOver.writeSlot().read (data, size);
    ambienceHandOver.publish();
}

} // namespace quelm
