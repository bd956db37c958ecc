// Amplifier-model, cabinet and ambience loading, and the hand-over of a newly
// loaded amplifier engine to the audio thread.

#include "ProcessorTestSupport.h"

#include "embedded/ResourceLookup.h"
#include "engine/models/ModelNames.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

namespace quelm::test
{
namespace
{

const EQProcessor& playingEqualiser (const AmpSimAudioProcessor& processor)
{
    return processor.equalisers[processor.getActiveEngineIndex()];
}

TEST (ModelLoading, TheFirstBlockAdoptsTheInitialEngine)
{
    auto processor = makePreparedProcessor();
    EXPECT_EQ (processor->getActiveEngineIndex(), AmpSimAudioProcessor::noEngine);
    runBlocks (*processor, 1);
    EXPECT_EQ (processor->getActiveEngineIndex(), 1);
}

TEST (ModelLoading, ANewerModelTakesTheUnheardEnginesPlaceAndWaitsForACrossfade)
{
    auto processor = makePreparedProcessor();
    runBlocks (*processor, 1);
    const int first = processor->getActiveEngineIndex();

    processor->setAmpModel (3);
    EXPECT_TRUE (processor->driveChannel.load());
    EXPECT_EQ (processor->getAmpModel(), 3);
    EXPECT_EQ (processor->getActiveEngineIndex(), first);   // never inside a block
    const int second = processor->getPendingEngineIndex();
    EXPECT_NE (second, first);

    runBlocks (*processor, 1);
    EXPECT_EQ (processor->getActiveEngineIndex(), second);
    EXPECT_EQ (processor->getFadingEngineIndex(), first);   // 256 frames into the change's lead
    EXPECT_EQ (processor->engines[second].setIndex, 4);
    EXPECT_EQ (processor->engines[second].preGainDb, 24.0f);

    // Loaded in the lead, while the incoming engine is unheard: a third engine, which takes
    // its place at the next block, while the outgoing one plays on.
    const AmpEngine& fadingOut = processor->engines[first];
    const int fadingSet = fadingOut.setIndex;
    processor->setAmpModel (16);
    EXPECT_FALSE (processor->driveChannel.load());
    const int third = processor->getPendingEngineIndex();
    EXPECT_NE (third, first);
    EXPECT_NE (third, second);
    EXPECT_EQ (fadingOut.setIndex, fadingSet);

    runBlocks (*processor, 1);
    EXPECT_EQ (processor->getActiveEngineIndex(), third);
    EXPECT_EQ (processor->getFadingEngineIndex(), first);
    EXPECT_EQ (processor->engines[third].setIndex, 2);

    // Loaded in the crossfade (the lead started again with the third engine): it waits
    // for the crossfade's end, then changes over from the third on its last frame, inside
    // the block that ends it.
    const int leadBlocks = (Crossfade::leadAt ((float) testSampleRate) + testBlockSize - 1) / testBlockSize;
    runBlocks (*processor, leadBlocks - 1);
    processor->setAmpModel (5);
    const int fourth = processor->getPendingEngineIndex();
    EXPECT_NE (fourth, first);
    EXPECT_NE (fourth, third);
    runBlocks (*processor, 1);
    EXPECT_EQ (processor->getActiveEngineIndex(), third);
    EXPECT_EQ (processor->getFadingEngineIndex(), first);
    const int framesLeft = Crossfade::changeLengthAt ((float) testSampleRate) - (leadBlocks + 1) * testBlockSize;
    ASSERT_NE (framesLeft % testBlockSize, 0);
    runBlocks (*processor, framesLeft / testBlockSize);
    EXPECT_EQ (processor->getActiveEngineIndex(), third);
    EXPECT_EQ (processor->getFadingEngineIndex(), first);
    runBlocks (*processor, 1);
    EXPECT_EQ (processor->getActiveEngineIndex(), fourth);
    EXPECT_EQ (processor->getFadingEngineIndex(), third);
}

TEST (ModelLoading, ALoadBeforeTheOfferIsTakenReusesTheOfferedEngine)
{
    auto processor = makePreparedProcessor();
    runBlocks (*processor, 2);
    const int playing = processor->getActiveEngineIndex();
    const AmpEngine& active = processor->engines[playing];
    const int playingSet = active.setIndex;
    const float playingTrim = active.preGainDb;

    // Three loads with no block in between: none of them may touch the playing engine.
    processor->setAmpModel (5);
    const int offered = processor->getPendingEngineIndex();
    processor->setAmpModel (19);
    processor->setAmpModel (16);
    EXPECT_NE (offered, playing);
    EXPECT_EQ (processor->getActiveEngineIndex(), playing);
    EXPECT_EQ (active.setIndex, playingSet);
    EXPECT_EQ (active.preGainDb, playingTrim);
    EXPECT_EQ (processor->getPendingEngineIndex(), offered);

    runBlocks (*processor, 1);
    const AmpEngine& adopted = processor->engines[offered];
    EXPECT_EQ (processor->getActiveEngineIndex(), offered);
    EXPECT_EQ (adopted.setIndex, 2);                       // GarageSaleClean's table set
    EXPECT_FLOAT_EQ (adopted.preGainDb, -3.0f);
    EXPECT_EQ (processor->getAmpModel(), 16);
}

TEST (ModelLoading, ALoaderNeverWritesAnEngineThatSounds)
{
    // A model change at every block start, so a fade is always running: the playing and
    // the fading engine must come out of each load as they went in (an engine that has
    // faded out may let go of its tables).
    auto processor = makePreparedProcessor();
    runBlocks (*processor, 1);

    for (int change = 0; change < 24; ++change)
    {
        const int sounding[2] = { processor->getActiveEngineIndex(), processor->getFadingEngineIndex() };
        int sets[2] = {};
        for (int k = 0; k < 2; ++k)
            if (sounding[k] != AmpSimAudioProcessor::noEngine)
                sets[k] = processor->engines[sounding[k]].setIndex;

        processor->setAmpModel ((7 * change + 3) % numAmpModels);
        const int target = processor->getPendingEngineIndex();
        for (int k = 0; k < 2; ++k)
            if (sounding[k] != AmpSimAudioProcessor::noEngine)
            {
                EXPECT_NE (target, sounding[k]) << "change " << change;
                EXPECT_EQ (processor->engines[sounding[k]].setIndex, sets[k]) << "change " << change;
                EXPECT_NE (processor->engines[sounding[k]].getBandTables(), nullptr) << "change " << change;
            }
        runBlocks (*processor, 1);
    }
}

TEST (ModelLoading, NoMoreThanThePlayingAndTheOfferedTableSetsAreHeld)
{
    // Models on different table sets, each faded in before the next: an engine that has
    // faded out lets go of its set at the next load (the start-up set stays until the
    // engine that holds it is loaded, at the second change).
    auto processor = makePreparedProcessor();
    runBlocks (*processor, 1);
    int changes = 0;
    for (int model : { 5, 12, 16, 19, 8 })
    {
        processor->setAmpModel (model);
        std::set<const float*> held;
        for (const auto& engine : processor->engines)
            if (engine.getBandTables() != nullptr)
                held.insert (engine.getBandTables());
        EXPECT_LE (held.size(), ++changes < 2 ? 3u : 2u) << "model " << model;
        runBlocks (*processor, blocksPerChange() + 1);
    }
}

TEST (ModelLoading, ModelRecordReachesTheEqualiserAndTheEngine)
{
    auto processor = makePreparedProcessor();
    runBlocks (*processor, 1);
    EXPECT_EQ (playingEqualiser (*processor).parameters[2], 0.0f);

    // The equaliser values change with the engine, at the block that adopts it.
    processor->setAmpModel (12);   // Peavey_Clean: F3 Bypass on
    EXPECT_EQ (playingEqualiser (*processor).parameters[2], 0.0f);
    runBlocks (*processor, 1);
    const AmpEngine& engine = processor->engines[processor->getActiveEngineIndex()];

    EXPECT_EQ (playingEqualiser (*processor).parameters[2], 1.0f);   // adopted with the engine
    EXPECT_EQ (engine.setIndex, 13);
    EXPECT_NEAR (engine.filterMix, 0.51625f, 1e-5f);
    EXPECT_NEAR (engine.preGainDb, -1.92f, 1e-4f);
    EXPECT_NEAR (engine.postGainDb, 6.57f, 1e-4f);

    // Clean and drive of one amplifier are different records (adopted once the last change has faded in).
    processor->setAmpModel (13);
    runBlocks (*processor, blocksPerChange() + 1);
    const AmpEngine& drive = processor->engines[processor->getActiveEngineIndex()];
    EXPECT_EQ (drive.setIndex, 14);
    EXPECT_NEAR (drive.postGainDb, -5.58f, 1e-4f);
}

TEST (ModelLoading, TheToneKnobsReachThePlayingEngineWithTheirOffsets)
{
    auto processor = makePreparedProcessor();
    setHostValue (*processor, ampLowParameter, 0.75f);
    setHostValue (*processor, ampMidParameter, 0.25f);
    setHostValue (*processor, ampHighParameter, 1.0f);
    setHostValue (*processor, ampPresenceParameter, 0.5f);
    runBlocks (*processor, 1);

    const AmpEngine& engine = processor->engines[processor->getActiveEngineIndex()];
    EXPECT_FLOAT_EQ (engine.lowDb, 12.0f - 3.0f);
    EXPECT_FLOAT_EQ (engine.midDb, -12.0f - 3.0f);
    EXPECT_FLOAT_EQ (engine.highDb, 24.0f);
    EXPECT_FLOAT_EQ (engine.presenceDb, 2.0f);
}

TEST (ModelLoading, CabinetRecordReachesTheStagesAtTheNextBlock)
{
    auto processor = makePreparedProcessor();
    runBlocks (*processor, 1);

    processor->setCabinet (7);   // Radiola
    EXPECT_EQ (processor->getCabinet(), 7);
    runBlocks (*processor, 1);
    EXPECT_NEAR (processor->cabinetFilters.lowPassFrequency, 2068.7f, 0.01f);
    EXPECT_NEAR (processor->cabinetFilters.lowPassQ, 0.95f, 1e-5f);
    EXPECT_NEAR (processor->cabinetFilters.highPassFrequency, 441.87f, 0.01f);
    EXPECT_NEAR (processor->cabinetFilters.highPassQ, 1.8f, 1e-5f);

    processor->setCabinet (9);   // Passthrough, once the change before it has faded in
    runBlocks (*processor, blocksPerChange() + 1);
    EXPECT_EQ (processor->resonator.outputGains.getLane0(), 0.0f);
    EXPECT_EQ (processor->resonator.outputGains.getLane3(), 0.0f);
    EXPECT_EQ (processor->cabinetFilters.lowPassFrequency, 20000.0f);
    EXPECT_EQ (processor->cabinetFilters.highPassFrequency, 20.0f);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ (processor->delayStage.mixes[j].getLane2(), 1.0f);

    // The resonator's feedback never follows a cabinet.
    const Float4 feedback = processor->resonator.line.feedback;
    EXPECT_EQ (feedback.getLane0(), 0.38f);
    EXPECT_EQ (feedback.getLane3(), 0.57f);
}

TEST (ModelLoading, AmbienceCharacterReachesTheReverbSettings)
{
    // A character reaches the reverb with the next block (the audio thread applies it).
    auto processor = makePreparedProcessor();
    runBlocks (*processor, 1);
    processor->setAmbienceCharacter (5);   // Boomy: pre EQ high shelf, post EQ peak
    EXPECT_EQ (processor->getAmbienceCharacter(), 5);
    EXPECT_EQ (processor->ambience.preEqType.load(), SmoothedSimdBiquad::highShelf);   // Bright, the initial preset's
    EXPECT_NEAR (processor->ambience.preEqFrequency.load(), 1200.0f, 0.1f);
    runBlocks (*processor, 1);
    EXPECT_EQ (processor->ambience.preEqType.load(), SmoothedSimdBiquad::highShelf);
    EXPECT_EQ (processor->ambience.postEqType.load(), SmoothedSimdBiquad::peak);
    EXPECT_NEAR (processor->ambience.preEqFrequency.load(), 83.9f, 0.1f);
    EXPECT_NEAR (processor->ambience.postEqGainDb.load(), 6.15f, 0.01f);
    EXPECT_FALSE (processor->ambience.preEqBypass.load());

    // A short character leaves its missing words at 0: a record cut after row 24 gives
    // the same settings as the full one, since row 25 is ignored.
    const ResourceData normal = findResource (ambienceResourceNames[0]);
    ASSERT_NE (normal.data, nullptr);
    processor->loadAmbienceCharacter (normal.data, 100);
    runBlocks (*processor, 1);
    EXPECT_NEAR (processor->ambience.postEqFrequency.load(), 3670.0f, 1.0f);
}

TEST (ModelLoading, IndicesOutsideTheTablesAndMissingDataAreHarmless)
{
    auto processor = makePreparedProcessor();
    runBlocks (*processor, 1);

    processor->setAmpModel (24);
    EXPECT_EQ (processor->getAmpModel(), 0);
    processor->setAmpModel (-3);
    EXPECT_EQ (processor->getAmpModel(), 0);
    processor->setCabinet (10);
    EXPECT_EQ (processor->getCabinet(), 0);
    processor->setAmbienceCharacter (1 << 30);
    EXPECT_EQ (processor->getAmbienceCharacter(), 0);

    const int pending = processor->getPendingEngineIndex();
    EXPECT_FALSE (processor->loadAmpModel (nullptr, 272));
    const unsigned char shortRecord[100] = {};
    EXPECT_FALSE (processor->loadAmpModel (shortRecord, sizeof shortRecord));
    EXPECT_EQ (processor->getPendingEngineIndex(), pending);

    processor->loadCabinet (nullptr, 192);
    processor->loadCabinet (shortRecord, sizeof shortRecord);
    processor->loadAmbienceCharacter (nullptr, 108);

    const auto out = runBlocks (*processor, 10);
    EXPECT_TRUE (allFinite (out));
    EXPECT_GT (peakOf (out, 0), 1.0e-3f);
}

TEST (ModelLoading, LoadsFromOtherThreadsNeverStopTheSound)
{
    // Two threads change models while blocks run; every block must stay finite and the
    // engine in use must only ever change at a block start.
    auto processor = makePreparedProcessor();
    runBlocks (*processor, 1);
    std::atomic<bool> stop { false };

    auto loader = [&] (int seed)
    {
        for (int k = 0; ! stop.load(); ++k)
        {
            processor->setAmpModel ((seed + 5 * k) % numAmpModels);
            processor->setCabinet ((seed + k) % numCabinets);
            processor->setAmbienceCharacter ((seed + k) % numAmbienceCharacters);
        }
    };
    std::thread a (loader, 0), b (loader, 7);

    long long position = 0;
    bool finite = true;
    for (int block = 0; block < 300 && finite; ++block)
        finite = allFinite (runBlocks (*processor, 1, testBlockSize, 2, &position));

    stop = true;
    a.join();
    b.join();
    EXPECT_TRUE (finite);

    // The latest request wins once the dust settles: the offer waits for a change that is
    // still running from the last model the blocks took (a change's blocks at most), then plays.
    processor->setAmpModel (9);
    runBlocks (*processor, blocksPerChange() + 1);
    EXPECT_EQ (processor->getAmpModel(), 9);
    EXPECT_EQ (processor->engines[processor->getActiveEngineIndex()].setIndex, 10);
}

TEST (ModelLoading, ACallerIsNotHeldByAnotherThreadThatKeepsAsking)
{
    auto processor = makePreparedProcessor();
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // Two threads ask without pause, one restoring the state, one choosing models, and each
    // goes on asking until both have made their calls. A loader that kept serving whatever
    // arrives while it works would hold one of them inside its call for as long as the other
    // asks: here until the deadline, which ends that so such a fault fails instead of hanging.
    // A fair loader lets each call wait for at most two loads (the one running when it came
    // and the one that took its request), microseconds each, whatever the scheduler does.
    constexpr int callsEach = 12;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    std::atomic<int> threadsDone { 0 };

    const auto keepAsking = [&] (bool restoring, bool& doneInTime)
    {
        bool counted = false;
        for (int k = 0; threadsDone.load() < 2 && std::chrono::steady_clock::now() < deadline; ++k)
        {
            if (restoring)
                processor->setStateInformation (state.getData(), (int) state.getSize());
            else
                processor->setAmpModel ((3 * k) % numAmpModels);

            if (k + 1 == callsEach)
            {
                doneInTime = std::chrono::steady_clock::now() < deadline;
                counted = true;
                ++threadsDone;
            }
        }
        if (! counted)
            ++threadsDone;
    };

    bool restorerDone = false, chooserDone = false;
    std::thread chooser (keepAsking, false, std::ref (chooserDone));
    keepAsking (true, restorerDone);
    chooser.join();

    EXPECT_TRUE (restorerDone);
    EXPECT_TRUE (chooserDone);

    // With nobody else asking, the latest request is what plays.
    processor->setAmpModel (9);
    runBlocks (*processor, 1);
    EXPECT_EQ (processor->getAmpModel(), 9);
    EXPECT_EQ (processor->engines[processor->getActiveEngineIndex()].setIndex, 10);
}

} // namespace
} // namespace quelm::test
