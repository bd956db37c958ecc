// A peak meter that the audio thread feeds and any number of readers follow.
//
// The audio thread keeps the running peak of a block to itself and, at the end of
// the block, writes it into a short history of block peaks. A reader remembers how
// many blocks it has seen and takes the largest peak of the blocks ended since, so
// readers never take anything from one another and each sees every block (a reader
// that falls more than historySize blocks behind sees the latest historySize). A
// block being written during a read may show up one read early; a peak is then
// shown twice, never lost. Neither side waits, and the audio thread does the same
// work however many readers there are.
#pragma once

#include "dsp/Float4.h"

#include <atomic>
#include <cstdint>

namespace quelm
{

class LevelMeter
{
public:
    static constexpr float floorLevel = 1.0e-5f;   // -100 dB

    /** Blocks a reader may fall behind without losing one: 16 ms of 32-sample blocks at
        192 kHz, with room for a late tick. */
    static constexpr int historySize = 256;

    /** What one reader has seen so far. A new reader starts with the next block to end. */
    class Reader
    {
    public:
        Reader() = default;
        explicit Reader (const LevelMeter& meter) noexcept : blocksSeen (meter.blocksEnded()) {}

    private:
        friend class LevelMeter;
        std::uint64_t blocksSeen = 0;
    };

    // Audio thread -----------------------------------------------------------------
    /** Starts a block's peak afresh. */
    void beginBlock() noexcept { runningLeft = runningRight = floorLevel; }

    /** peak = max (peak, |x|) for the left and right samples (a NaN never enters). */
    void update (float left, float right) noexcept
    {
        runningLeft = raisedPeak (runningLeft, left);
        runningRight = raisedPeak (runningRight, right);
    }

    /** update for n samples; no right channel (null) meters 0 there. */
    void updateRun (const float* left, const float* right, int n) noexcept
    {
        // On copies held in registers: the samples could alias the running peaks.
        float peakL = runningLeft, peakR = runningRight;
        for (int i = 0; i < n; ++i)
        {
            peakL = raisedPeak (peakL, left[i]);
            peakR = raisedPeak (peakR, right != nullptr ? right[i] : 0.0f);
        }
        runningLeft = peakL;
        runningRight = peakR;
    }

    /** Writes the block's peak into the history and counts the block as ended. */
    void endBlock() noexcept
    {
        Entry& e = history[endedCount & (historySize - 1)];
        e.left.store (runningLeft, std::memory_order_relaxed);
        e.right.store (runningRight, std::memory_order_relaxed);
        ended.store (++endedCount, std::memory_order_release);
    }

    // Readers (each its own Reader, any thread) ---------------------------------------
    /** The largest peak (lanes 0 and 1; lanes 2 and 3 are 0) of the blocks ended since the
        reader's last read, and true; false and nothing read when no block has ended since. */
    bool read (Reader& reader, Float4& peak) const noexcept
    {
        const std::uint64_t end = ended.load (std::memory_order_acquire);
        if (end == reader.blocksSeen)
            return false;

        const std::uint64_t behind = end - reader.blocksSeen;
        const std::uint64_t first = end - (behind < (std::uint64_t) historySize ? behind : (std::uint64_t) historySize);
        float left = floorLevel, right = floorLevel;
        for (std::uint64_t block = first; block < end; ++block)
        {
            const Entry& e = history[block & (historySize - 1)];
            const float l = e.left.load (std::memory_order_relaxed);
            const float r = e.right.load (std::memory_order_relaxed);
            left = left < l ? l : left;
            right = right < r ? r : right;
        }

        reader.blocksSeen = end;
        peak = Float4 (left, right, 0.0f, 0.0f);
        return true;
    }

    /** Blocks ended so far. */
    std::uint64_t blocksEnded() const noexcept { return ended.load (std::memory_order_acquire); }

private:
    static float raisedPeak (float peak, float x) noexcept
    {
        const float magnitude = x < 0.0f ? -x : x;
        return peak < magnitude ? magnitude : peak;
    }

    static_assert ((historySize & (historySize - 1)) == 0, "the history is indexed by a mask");

    struct Entry
    {
        std::atomic<float> left { floorLevel }, right { floorLevel };
    };

    // Audio thread only.
    float runningLeft = floorLevel, runningRight = floorLevel;
    std::uint64_t endedCount = 0;

    // Shared.
    Entry history[historySize];
    std::atomic<std::uint64_t> ended { 0 };
};

/** What one reader of the processor's input and output meters has seen; every editor
    keeps its own. */
struct MeterReader
{
    LevelMeter::Reader input, output;
};

} // namespace quelm
