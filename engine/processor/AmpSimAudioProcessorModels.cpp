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

    // An offer the audio thread has not adopted yet is taken back and that engine reused.
    // An offer that is gone was adopted: the audio thread plays it, and may still be fading
    // out the engine it played before (it adopts an offer only once the previous change has
    // ended, so no engine before those two sounds).
    const int takenBack = engineOffer.exchange (noEngine, std::memory_order_acq_rel);
    if (takenBack == noEngine && offerOutstanding)
    {
        loaderFading = loaderPlaying;
        loaderPlaying = pendingEngineIndex.load (std::memory_order_relaxed);
    }
    const int target = takenBack != noEngine ? takenBack : freeEngine();

    AmpEngine& engine = engines[target];
    record.applyTo (engine);
    engine.loadModel (record.tableSet);   // a bad table-set index keeps the engine's tables
    engine.prepare();
    engineIsDrive[target] = isDriveModel;
    std::copy (std::begin (record.equaliser), std::end (record.equaliser), equalisers[target].parameters.get());

    pendingEngineIndex.store (target, std::memory_order_relaxed);
    offerOutstanding = true;
    engineOffer.store (target, std::memory_order_release);
    ++ampModelLoads;

    // An engine the audio thread has faded out plays no more until it is loaded again: its
    // tables go, so that past the first change no more than the playing and the offered set
    // are held (an engine that has not played yet keeps the start-up set, which every
    // instance shares).
    const int fadedOut = fadedOutEngine.exchange (noEngine, std::memory_order_acquire);
    if (fadedOut != noEngine && fadedOut == loaderFading && fadedOut != target)
        engines[fadedOut].releaseTables();
    return true;
}

int AmpSimAudioProcessor::freeEngine() const noexcept
{
    const int last = pendingEngineIndex.load (std::memory_order_relaxed);
    for (int step = 1; step < numEngines; ++step)
    {
        const int candidate = (last + step) % numEngines;
        if (candidate != loaderPlaying && candidate != loaderFading)
            return candidate;
    }
    return last;   // not reached: three engines, at most two sound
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
