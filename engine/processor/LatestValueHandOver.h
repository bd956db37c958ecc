// Hands the latest value of some settings from writer threads to the audio thread.
//
// A triple buffer: the writer fills its own slot and swaps it with the middle one,
// the audio thread swaps its slot with the middle one when a new value is there.
// Neither side ever waits for the other, and neither ever touches the slot the other
// is using. Writers must be serialised among themselves (the owner does that); the
// reader is one thread at a time.
#pragma once

#include <atomic>

namespace quelm
{

template <typename T>
class LatestValueHandOver
{
public:
    // Writer side -------------------------------------------------------------------
    /** The slot to fill before publish(). */
    T& writeSlot() noexcept { return slots[back]; }

    /** Makes the filled slot the latest value. */
    void publish() noexcept
    {
        back = middle.exchange (back | freshFlag, std::memory_order_acq_rel) & indexMask;
    }

    // Reader side -------------------------------------------------------------------
    /** True when a value newer than the last one taken was published; it is then in current(). */
    bool takeLatest() noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & freshFlag) == 0)
            return false;

        front = middle.exchange (front, std::memory_order_acq_rel) & indexMask;
        return true;
    }

    /** True when takeLatest() would take a new value. */
    bool hasNews() const noexcept { return (middle.load (std::memory_order_acquire) & freshFlag) != 0; }

    const T& current() const noexcept { return slots[front]; }

private:
    static constexpr int indexMask = 3;
    static constexpr int freshFlag = 4;

    T slots[3] {};
    int back = 0;                        // the writer's slot
    std::atomic<int> middle { 1 };       // index | freshFlag
    int front = 2;                       // the reader's slot
};

} // namespace quelm
