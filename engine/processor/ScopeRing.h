// The 256 most recent output frames for the stereo scope.
//
// The audio thread writes one entry per sample; the editor reads the whole ring and
// decays it in place. Each lane is a relaxed atomic, which costs the audio thread
// nothing over a plain store and keeps the two threads free of data races; a frame
// written during a read may or may not be seen.
#pragma once

#include "dsp/Float4.h"

#include <atomic>
#include <cstdint>

namespace quelm
{

class ScopeRing
{
public:
    static constexpr int size = 256;

    void write (int index, float left, float right) noexcept
    {
        Entry& e = entries[index & (size - 1)];
        e.left.store (left, std::memory_order_relaxed);
        e.right.store (right, std::memory_order_relaxed);
    }

    /** Entry index as the frame {left, right, 0, 0}. */
    Float4 read (int index) const noexcept
    {
        const Entry& e = entries[index & (size - 1)];
        return Float4 (e.left.load (std::memory_order_relaxed), e.right.load (std::memory_order_relaxed), 0.0f, 0.0f);
    }

    /** scale (factor) once per tick of the editors' timers, however many editors show the
        ring: a call less than minIntervalMs after the last one that scaled does nothing.
        Message thread only. */
    void decayOncePerTick (float factor, std::uint32_t nowMs, std::uint32_t minIntervalMs) noexcept
    {
        if (nowMs - lastDecayMs < minIntervalMs)
            return;
        lastDecayMs = nowMs;
        scale (factor);
    }

    /** Multiplies every entry by factor (the editor's decay). */
    void scale (float factor) noexcept
    {
        for (auto& e : entries)
        {
            e.left.store (e.left.load (std::memory_order_relaxed) * factor, std::memory_order_relaxed);
            e.right.store (e.right.load (std::memory_order_relaxed) * factor, std::memory_order_relaxed);
        }
    }

    void clear() noexcept
    {
        for (auto& e : entries)
        {
            e.left.store (0.0f, std::memory_order_relaxed);
            e.right.store (0.0f, std::memory_order_relaxed);
        }
    }

private:
    struct Entry
    {
        std::atomic<float> left { 0.0f }, right { 0.0f };
    };

    alignas (16) Entry entries[size];
    std::uint32_t lastDecayMs = 0;   // when decayOncePerTick last scaled
};

} // namespace quelm
