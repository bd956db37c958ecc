// Type switches on one thread while another processes: no pedal is prepared
// while it plays, and the audio side never waits.
#include "PedalTestSupport.h"

#include "pedals/board/PedalBoard.h"
#include "pedals/board/SlotHandOver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <random>
#include <thread>

using namespace quelm;
using namespace quelm::test;

TEST (SlotHandOver, AClaimKeepsOnlyItsPedalAndTheKnobsFromTheAudioSide)
{
    SlotHandOver slot;
    slot.publish (4);
    SlotHandOver::Use use = slot.acquire();
    EXPECT_EQ (use.published, 4);
    EXPECT_TRUE (use.mayPlay (4));
    const std::uint32_t first = use.generation;
    slot.release();

    // A writer prepares pedal 7: the playing pedal 4 plays on, 7 does not.
    slot.claim (7);
    use = slot.acquire();
    EXPECT_TRUE (use.mayPlay (4));
    EXPECT_FALSE (use.mayPlay (7));
    slot.release();

    // Published for a change of the whole chain: the audio side sees it waits for one.
    slot.publish (7, true);
    use = slot.acquire();
    EXPECT_EQ (use.published, 7);
    EXPECT_TRUE (use.mayPlay (7));
    EXPECT_TRUE (use.awaitsChain);
    EXPECT_NE (use.generation, first);   // a publish not followed yet
    slot.release();

    slot.park();
    use = slot.acquire();
    EXPECT_FALSE (use.mayPlay (7));
    EXPECT_FALSE (use.mayPlay (4));
    slot.release();
    EXPECT_FALSE (SlotHandOver::Use {}.mayPlay (0));   // the empty pedal never needs to play
}

TEST (SlotHandOver, WriterWaitsForTheUseInFlight)
{
    SlotHandOver slot;
    slot.publish (3);
    const SlotHandOver::Use playing = slot.acquire();   // the audio thread is inside process
    ASSERT_TRUE (playing.mayPlay (3));

    std::atomic<bool> prepared { false };
    std::thread writer ([&]
    {
        // Switching back to the same type: its pedal is the one still playing.
        slot.claim (3);
        slot.waitUntilIdle();
        prepared = true;
        slot.publish (3);
    });

    // However long the writer gets, it must not pass the wait while the use lasts.
    for (int i = 0; i < 20 && ! prepared; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_FALSE (prepared);

    slot.release();
    writer.join();
    EXPECT_TRUE (prepared);
    EXPECT_EQ (slot.publishedId(), 3);
}

/** The hand-over's word with a pause between a writer's read and its write: whatever the
    test puts in beforeNextWrite runs there, once, as another writer would. */
class InterleavingWord
{
public:
    explicit InterleavingWord (std::uint32_t initial) noexcept : value (initial) {}

    static inline std::function<void()> beforeNextWrite;

    std::uint32_t load (std::memory_order order = std::memory_order_seq_cst) const noexcept { return value.load (order); }

    void store (std::uint32_t desired, std::memory_order order = std::memory_order_seq_cst) noexcept
    {
        interleave();
        value.store (desired, order);
    }

    bool compare_exchange_weak (std::uint32_t& expected, std::uint32_t desired, std::memory_order success,
                                std::memory_order failure) noexcept
    {
        interleave();
        return value.compare_exchange_weak (expected, desired, success, failure);
    }

    bool compare_exchange_strong (std::uint32_t& expected, std::uint32_t desired, std::memory_order success,
                                  std::memory_order failure) noexcept
    {
        interleave();
        return value.compare_exchange_strong (expected, desired, success, failure);
    }

private:
    static void interleave()
    {
        if (beforeNextWrite)
        {
            const auto other = std::move (beforeNextWrite);
            beforeNextWrite = nullptr;
            other();
        }
    }

    std::atomic<std::uint32_t> value;
};

using PausedHandOver = SlotHandOverOn<InterleavingWord>;

struct Interleaving
{
    const char* name;
    std::function<void (PausedHandOver&)> paused;    // stopped between its read and its write
    std::function<void (PausedHandOver&)> between;   // another writer's whole change, meanwhile
    PedalType published;                             // the word afterwards
    int claim;
    std::uint32_t publishes;                         // generations advanced
    bool awaitsChain = false;                        // the publish that holds waits for a chain change
};

TEST (SlotHandOver, AWriterStoppedBetweenItsReadAndItsWriteUndoesNoOtherWriter)
{
    // The slot publishes pedal 4 first; then one writer is stopped while another changes
    // the word. Both changes must hold afterwards, the one made meanwhile first.
    const Interleaving cases[] = {
        { "a park (pedal moved) across a publish (restore)", [] (PausedHandOver& h) { h.park(); },
          [] (PausedHandOver& h) { h.publish (6); }, 6, PausedHandOver::allPedals, 1 },
        { "a claim across a publish", [] (PausedHandOver& h) { h.claim (7); },
          [] (PausedHandOver& h) { h.publish (6); }, 6, 7, 1 },
        { "a claim across a chain publish", [] (PausedHandOver& h) { h.claim (7); },
          [] (PausedHandOver& h) { h.publish (6, true); }, 6, 7, 1, true },
        { "a publish across a publish", [] (PausedHandOver& h) { h.publish (9); },
          [] (PausedHandOver& h) { h.publish (6); }, 9, PausedHandOver::noClaim, 2 },
        { "a publish across a park", [] (PausedHandOver& h) { h.publish (9); },
          [] (PausedHandOver& h) { h.park(); }, 9, PausedHandOver::noClaim, 1 },
    };

    for (const auto& c : cases)
    {
        PausedHandOver slot;
        slot.publish (4);
        const std::uint32_t before = slot.acquire().generation;
        slot.release();

        bool ranBetween = false;
        InterleavingWord::beforeNextWrite = [&] { c.between (slot); ranBetween = true; };
        c.paused (slot);
        InterleavingWord::beforeNextWrite = nullptr;
        ASSERT_TRUE (ranBetween) << c.name;

        const PausedHandOver::Use use = slot.acquire();
        slot.release();
        EXPECT_EQ (use.published, c.published) << c.name;
        EXPECT_EQ (use.claim, c.claim) << c.name;
        EXPECT_EQ (use.generation - before, c.publishes) << c.name;
        EXPECT_EQ (use.awaitsChain, c.awaitsChain) << c.name;
    }
}

TEST (PedalBoardHandOver, SwitchingWhileProcessing)
{
    PedalBoard board;
    board.prepare (testRate);

    std::atomic<bool> writerDone { false };
    std::atomic<int> blocksProcessed { 0 };
    bool allFinite = true;

    std::thread audio ([&]
    {
        const ScopedFlushDenormals audioThreadMode;
        Frames frames = noiseFrames (512, 0.3f, 9);
        int block = 0;
        while (! writerDone.load() || block < 200)
        {
            for (int i = 0; i < PedalBoard::numParameters; ++i)
                board.setParameter (i, i < 24 ? (float) ((block + i) % 10) * 0.1f : 0.0f);

            const int n = 1 + (block * 37) % 512;
            board.process (frames.data(), n);
            for (int i = 0; i < n; ++i)
            {
                const Float4 f = frames[(std::size_t) i];
                if (! (std::isfinite (f.getLane0()) && std::isfinite (f.getLane1())))
                    allFinite = false;
                frames[(std::size_t) i] = Float4 (0.3f * std::sin (0.01f * (float) (block * 512 + i)), 0.1f, 0.0f, 0.0f);
            }
            ++block;
            blocksProcessed.store (block);
        }
    });

    std::mt19937 random (42);
    for (int i = 0; i < 600; ++i)
    {
        const int slot = (int) (random() % PedalBoard::numSlots);
        const PedalType type = (PedalType) (random() % numPedalTypes);
        board.setPedalType (slot, type);

        if (i % 50 == 0)
        {
            const std::int32_t block[] = { (std::int32_t) (random() % 15), 1, 9, (std::int32_t) (random() % 15) };
            board.setState (block, (int) sizeof (block));
        }
        if (i % 4 == 0)
            board.setPedalType (slot, type);   // the same type again: its own pedal is still playing

        // What the editor reads every tick while the audio thread pushes the knobs.
        for (int index = 0; index < PedalBoard::numParameters; ++index)
        {
            const float value = board.getParameter (index);
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << index;
        }
    }
    writerDone = true;
    audio.join();

    EXPECT_TRUE (allFinite);
    EXPECT_GE (blocksProcessed.load(), 200);
}
