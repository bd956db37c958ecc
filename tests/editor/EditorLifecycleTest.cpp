// Opening and closing the editor many times while audio plays: the meters and the
// scope read what the audio thread writes, every open editor sees the levels, nothing
// stays behind, and a processor destroyed before its editor is let go of at once.

#include "EditorTestSupport.h"

#include "engine/processor/DeferredStorage.h"
#include "widgets/SharedFonts.h"

#include <malloc.h>

#include <atomic>
#include <thread>

namespace quelm::test
{
namespace
{

/** Plays a test tone through the processor on a thread of its own. */
class AudioThread
{
public:
    // The rate and block size are set and prepared before the thread starts, so the first
    // `processBlock` sees a prepared processor.
    explicit AudioThread (AmpSimAudioProcessor& p) : processor (p)
    {
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        // The destructor clears the flag and joins the thread, so no block is still being
        // processed once the object is gone.
        running = false;
        thread.join();
    }

    long long blocksPlayed() const { return blocks.load(); }

    // Polls every millisecond with no timeout, so it waits as long as the thread needs.
    void waitForBlocks (long long count) const
    {
        while (blocks.load() < count)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        long long sample = 0;
        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, 0.3f * std::sin (0.05f * (float) (sample + i) * (float) (c + 1)));
            sample += 256;
            processor.processBlock (buffer, midi);
            ++blocks;
            // The pause between blocks leaves the message-thread work in the test time to run
            // alongside the audio.
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    }

    AmpSimAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<long long> blocks { 0 };
    std::thread thread;
};

size_t heapInUse()
{
    // Uses glibc's `mallinfo2`, whose `uordblks` is the number of bytes currently allocated.
    return mallinfo2().uordblks;
}

TEST_F (EditorTest, MetersAndScopeShowWhatPlays)
{
    auto& e = openEditor();
    {
        // The audio thread lives in an inner scope, so it is joined before the checks and the
        // levels cannot change while they are read.
        AudioThread audio (*processor);
        audio.waitForBlocks (8);
        e.timerCallback();
    }

    EXPECT_GT (e.getInputMeters().getLevelDb(), -40.0f);
    EXPECT_GT (e.getOutputMeters().getLevelDb(), -99.0f);
    // 256 points is one block of frames.
    EXPECT_EQ (e.getStereoScope().getPointCount(), 256);
}

TEST_F (EditorTest, EveryOpenEditorShowsTheLevels)
{
    auto& first = openEditor();
    // The second editor is constructed directly, not through `createEditorIfNeeded`.
    AmpSimAudioProcessorEditor second (*processor);
    {
        AudioThread audio (*processor);
        audio.waitForBlocks (8);
        first.timerCallback();
        second.timerCallback();
    }

    for (auto* e : { &first, &second })
    {
        EXPECT_GT (e->getInputMeters().getLevelDb(), -40.0f);
        EXPECT_GT (e->getOutputMeters().getLevelDb(), -99.0f);
    }
}

TEST_F (EditorTest, ClosesWithEveryOverlayOpen)
{
    auto& e = openEditor();
    e.getAmbienceList().revealToggled();
    e.showBrowser();
    Mouse::clickCentre (*e.getPedalBoardView().getSlotView (2));
    ASSERT_TRUE (e.getPedalBoardView().getSlotView (2)->isTypeListOpen());

    closeEditor();
    // The shared font set goes away once no editor uses it, overlays included.
    EXPECT_EQ (SharedFonts::instance(), nullptr);
}

TEST_F (EditorTest, FiftyOpenAndCloseCyclesWhileAudioPlaysLeaveNothingBehind)
{
    AudioThread audio (*processor);
    // Waiting for the first block means audio is already running during every cycle.
    audio.waitForBlocks (1);

    const auto cycle = [this]
    {
        auto& e = openEditor();
        for (int tick = 0; tick < 3; ++tick)
        {
            e.timerCallback();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        closeEditor();
    };

    // The first cycle fills the framework's caches (images, typefaces).
    cycle();
    // The baseline is taken after one full cycle has filled the caches. `[[maybe_unused]]` is
    // needed because the checks that use these values are compiled out in sanitizer builds.
    [[maybe_unused]] const size_t before = heapInUse();

    openEditor();
    // One editor's heap cost is measured while it is open, to scale the allowed growth.
    [[maybe_unused]] const size_t oneEditor = heapInUse() - before;
    closeEditor();

    for (int i = 0; i < 49; ++i)
        cycle();

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)   // sanitizers keep their own heaps
    const size_t after = heapInUse();
    // For example, if one editor takes 1 MB, all the later cycles together may add less than 512
    // KB.
    EXPECT_LT (after, before + oneEditor / 2) << "heap grew by " << (after - before) << " bytes over 50 editors of "
                                               << oneEditor << " bytes each";
#endif
    EXPECT_EQ (SharedFonts::instance(), nullptr);
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
    // More than 50 blocks shows that audio kept playing throughout the cycles.
    EXPECT_GT (audio.blocksPlayed(), 50);
}

TEST (EditorTeardown, ProcessorDestroyedBeforeItsEditorIsLetGoOfAtOnce)
{
    // As a host that releases the plug-in before it closes the editor.
    auto processor = std::make_unique<AmpSimAudioProcessor>();
    // The address is kept as `const void*` only so the deferred storage can be queried after the
    // processor is gone; it is never dereferenced.
    const void* storage = processor.get();
    std::unique_ptr<AmpSimAudioProcessorEditor> editor (
        static_cast<AmpSimAudioProcessorEditor*> (processor->createEditorIfNeeded()));
    editor->getAmbienceList().revealToggled();
    Mouse::clickCentre (*editor->getPedalBoardView().getSlotView (2));

    // The processor is destroyed while its editor, with overlays open, is still alive.
    processor.reset();

    EXPECT_FALSE (editor->hasProcessor());
    EXPECT_FALSE (editor->isTimerRunning());
    EXPECT_FALSE (editor->getAmbienceList().isOpen());
    EXPECT_EQ (editor->getPedalBoardView().getSlotView (2), nullptr);
    // The processor's storage is reported as waiting while the editor still exists, and no longer
    // once the editor is destroyed.
    EXPECT_TRUE (deferred_storage::isWaiting (storage));

    // Every way into the processor now comes to nothing (a sanitizer build sees any read).
    editor->timerCallback();
    editor->processorStateRestored();
    Mouse::drag (editor->getKnob (0), { 50.0f, 50.0f }, { 50.0f, 30.0f });
    Mouse::clickCentre (editor->getCleanDriveSwitch());
    Mouse::clickCentre (editor->getRoomSizeSelector());
    editor->itemSelected (1, 3);
    editor->presetChosen (2, 1);
    editor->getPresetBrowser().nextPreset();
    editor->showBrowser();
    // The editor can still paint itself without its processor.
    EXPECT_TRUE (editor->createComponentSnapshot (editor->getLocalBounds()).isValid());

    editor.reset();
    EXPECT_FALSE (deferred_storage::isWaiting (storage));
    EXPECT_EQ (SharedFonts::instance(), nullptr);
}

} // namespace
} // namespace quelm::test
