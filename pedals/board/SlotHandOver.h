// Hands a board slot's pedal between the audio thread and the threads that
// switch, restore or prepare it.
//
// The audio thread uses the pedal of the published type between acquire()
// and release(); it never waits. A writer that wants to (re)initialise a
// pedal of the slot first parks the slot on the empty pedal (type 0, which
// holds no state), waits until no audio-side use of a real pedal is in
// flight, works on the pedals, and publishes the new type last.
//
// acquire() announces its use before checking the published type again, and
// park() publishes before checking for users (all sequentially consistent),
// so at least one side sees the other: either the writer waits for the use
// to end, or the audio thread sees the slot parked and plays it empty for
// that block. A use can never begin on a pedal a writer is working on, even
// when the slot switches back to a type whose pedal is still being played.
#pragma once

#include "pedals/board/Pedal.h"

#include <atomic>
#include <thread>

namespace quelm
{

class SlotHandOver
{
public:
    /** Audio side: the type whose pedal may be used until release(). */
    PedalType acquire() noexcept
    {
        const PedalType type = published.load (std::memory_order_seq_cst);
        if (type == 0)
            return 0;

        activeUses.fetch_add (1, std::memory_order_seq_cst);
        if (published.load (std::memory_order_seq_cst) != type)
        {
            activeUses.fetch_sub (1, std::memory_order_release);
            return 0;   // a writer is switching this slot: play it empty for now
        }
        return type;
    }

    /** Audio side: ends a use that acquire() granted. */
    void release (PedalType acquired) noexcept
    {
        if (acquired != 0)
            activeUses.fetch_sub (1, std::memory_order_release);
    }

    /** Writer side: no new use of a real pedal begins after this returns. */
    void park() noexcept
    {
        published.store (0, std::memory_order_seq_cst);
    }

    /** Writer side: after park(), returns once every use in flight has ended. */
    void waitUntilIdle() const noexcept
    {
        while (activeUses.load (std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
    }

    /** Writer side: makes a fully prepared pedal playable. */
    void publish (PedalType type) noexcept
    {
        published.store (type, std::memory_order_seq_cst);
    }

    PedalType publishedType() const noexcept { return published.load (std::memory_order_acquire); }

private:
    std::atomic<PedalType> published { 0 };
    std::atomic<int> activeUses { 0 };
};

} // namespace quelm
