// Real-time safety of processBlock: RealtimeSanitizer reports (and stops the program
// at) any allocation, lock or system call made while the audio thread is marked real
// time. Everything outside the marked calls (construction, preparation, loading,
// restoring) may allocate as usual.

#include "ProcessorTestSupport.h"

#include "engine/processor/FactoryPresetTable.h"
#include "pedals/delay/DelayPedal.h"

#include <cstdlib>
#include <limits>

extern "C"
{
    void __rtsan_init();
    void __rtsan_realtime_enter();
    void __rtsan_realtime_exit();
}

namespace quelm::test
{
namespace
{

class RealtimeSafety : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { __rtsan_init(); }

    /** Runs blocks with the whole processBlock call marked real time (of silence, if asked). */
    static void processRealtime (AmpSimAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blocks,
                                 long long& position, bool silent = false)
    {
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            if (silent)
                buffer.clear();
            else
                fillTestSignal (buffer, position);
            position += buffer.getNumSamples();

            __rtsan_realtime_enter();
            processor.processBlock (buffer, midi);
            __rtsan_realtime_exit();
        }
        ASSERT_TRUE (allFinite (buffer));
    }
};

TEST_F (RealtimeSafety, TheSanitizerStopsAnAllocationInARealtimeCall)
{
    // Proves the checks below are live: the runtime is linked and intercepting.
    EXPECT_DEATH (
        {
            __rtsan_realtime_enter();
            void* volatile p = std::malloc (64);
            std::free (p);
            __rtsan_realtime_exit();
        },
        "Real-time violation");
}

TEST_F (RealtimeSafety, InitialPresetAllocatesAndLocksNothing)
{
    for (auto [in, out] : { std::pair { 2, 2 }, std::pair { 1, 2 }, std::pair { 1, 1 } })
    {
        auto processor = makePreparedProcessor (in, out);
        juce::AudioBuffer<float> buffer (std::max (in, out), testBlockSize);
        long long position = 0;
        processRealtime (*processor, buffer, 50, position);

        // A long block runs in chunks, still without allocating.
        juce::AudioBuffer<float> longBuffer (std::max (in, out), 40000);
        processRealtime (*processor, longBuffer, 1, position);
    }
}

TEST_F (RealtimeSafety, EveryPedalOnTheBoardAllocatesAndLocksNothing)
{
    // Four boards cover every pedal type; the first holds the heaviest four.
    const int boards[][4] = { { 5, 4, 14, 12 }, { 1, 2, 3, 6 }, { 7, 8, 9, 10 }, { 11, 13, 5, 1 } };

    for (const auto& types : boards)
    {
        auto processor = makePreparedProcessor();
        for (int slot = 0; slot < 4; ++slot)
        {
            processor->pedalBoard.setPedalType (slot, types[slot]);
            for (int knob = 0; knob < 6; ++knob)
                setHostValue (*processor, firstBoardParameter + 6 * slot + knob, 0.3f + 0.1f * (float) knob);
        }

        juce::AudioBuffer<float> buffer (2, testBlockSize);
        long long position = 0;
        processRealtime (*processor, buffer, 100, position);
    }
}

TEST_F (RealtimeSafety, FaultyInputAndNonFiniteStatesAreMendedWithoutAllocating)
{
    auto processor = makePreparedProcessor();
    const PedalType types[4] = { 1, 3, 4, 8 };   // delay, flanger, phaser, equaliser
    for (int slot = 0; slot < 4; ++slot)
    {
        processor->pedalBoard.setPedalType (slot, types[slot]);
        for (int knob = 0; knob < 6; ++knob)
            setHostValue (*processor, firstBoardParameter + 6 * slot + knob, 0.5f);
    }
    setHostValue (*processor, ambienceMixParameter, 0.5f);

    juce::AudioBuffer<float> buffer (2, testBlockSize);
    long long position = 0;
    processRealtime (*processor, buffer, 40, position);

    // A block of faulty input, then a delay line and stages after the board found holding NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < testBlockSize; ++i)
        buffer.setSample (i % 2, i, i % 3 == 0 ? nan : std::numeric_limits<float>::infinity());
    juce::MidiBuffer midi;
    __rtsan_realtime_enter();
    processor->processBlock (buffer, midi);
    __rtsan_realtime_exit();
    ASSERT_TRUE (allFinite (buffer));

    auto& delay = static_cast<PDLDelay&> (*processor->pedalBoard.getPedal (0, 1));
    std::fill_n (delay.line.ring, delay.line.size, Float4 (nan));
    processor->engines[processor->getActiveEngineIndex()].lowPass[0][0][0].z1 = Float4 (nan);
    processor->resonator.bandPass.z1 = Float4 (nan);
    processRealtime (*processor, buffer, 40, position);
}

TEST_F (RealtimeSafety, ChangesMadeBetweenBlocksAreTakenOverWithoutAllocating)
{
    auto processor = makePreparedProcessor();
    auto meters = processor->makeMeterReader();
    juce::AudioBuffer<float> buffer (2, testBlockSize);
    long long position = 0;
    processRealtime (*processor, buffer, 4, position);

    for (int step = 0; step < 6; ++step)
    {
        processor->setAmpModel (5 * step + 1);
        processor->setCabinet (step);
        processor->setAmbienceCharacter (step);
        setHostValue (*processor, ambienceRoomSizeParameter, (float) step / 5.0f);
        setHostValue (*processor, ampGainParameter, 0.1f + 0.15f * (float) step);
        processor->pedalBoard.setPedalType (step % 4, 1 + step);
        processRealtime (*processor, buffer, 3, position);
    }

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    processor->loadFactoryPreset (0, 0);
    processRealtime (*processor, buffer, 3, position);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    processRealtime (*processor, buffer, 3, position);

    int numIn = 0, numOut = 0;
    const auto levels = processor->getMeterLevels (meters, numIn, numOut);
    EXPECT_GT (levels[2], -100.0f);
}

TEST_F (RealtimeSafety, AStreamOfPresetRequestsAllocatesAndLocksNothing)
{
    // Presets picked faster than a change lasts (landing in its lead, in its crossfade or after
    // it), stepped back to, and picked in silence: each way a request meets the change in
    // flight is taken over without allocating.
    auto processor = makePreparedProcessor();
    juce::AudioBuffer<float> buffer (2, 64);
    long long position = 0;
    processRealtime (*processor, buffer, 8, position);

    int n = 0;
    for (int category = 0; category < numPresetCategories; ++category)
        for (int index = 0; index < presetCounts[category]; ++index, ++n)
        {
            processor->loadFactoryPreset (category, index);
            processRealtime (*processor, buffer, 1 + (n * 7) % 41, position, n % 9 == 8);
            if (n % 4 == 0)
            {
                processor->loadFactoryPreset (category, 0);
                processRealtime (*processor, buffer, 1 + n % 3, position);
            }
        }

    // With nothing sounding, a request is switched to at once: no change runs after it.
    processor->loadFactoryPreset (0, 0);
    processRealtime (*processor, buffer, 400, position, true);
    processor->loadFactoryPreset (1, 0);
    processRealtime (*processor, buffer, 1, position, true);
    EXPECT_EQ (processor->getFadingEngineIndex(), AmpSimAudioProcessor::noEngine);
    processRealtime (*processor, buffer, 20, position);
}

} // namespace
} // namespace quelm::test
