// A peak meter that the audio thread feeds and one reader takes over block by block.
//
// The audio thread keeps the running peak to itself and publishes it at the end of
// every block; the reader takes the published value and asks for a fresh start. The
// audio thread honours that request at its next block, and only when nothing newer
// was published in between, so a taken block is never lost (at worst shown twice).
// Neither side waits.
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

    // Audio thread -----------------------------------------------------------------
    /** Starts a block: drops the peak the reader has taken. */
    void beginBlock() noexcept
    {
        if (taken.load (std::memory_order_acquire) == publishedCount)
            runningLeft = runningRight = floorLevel;
    }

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

    /** Publishes the peak so far and marks the block done. */
    void endBlock() noexcept
    {
        peakLeft.store (runningLeft, std::memory_order_relaxed);
        peakRight.store (runningRight, std::memory_order_relaxed);
        published.store (++publishedCount, std::memory_order_release);
        blockDone.store (true, std::memory_order_release);
    }

    // Reader -----------------------------------------------------------------------
    /** When a block has ended since the last take: held = the published peak and the
        audio thread starts afresh. Returns held (lanes 0 and 1; lanes 2 and 3 are 0). */
    Float4 take() noexcept
    {
        if (blockDone.exchange (false, std::memory_order_acq_rel))
        {
            const std::uint32_t count = published.load (std::memory_order_acquire);
            heldLeft = peakLeft.load (std::memory_order_relaxed);
            heldRight = peakRight.load (std::memory_order_relaxed);
            taken.store (count, std::memory_order_release);
        }
        return getHeld();
    }

    Float4 getHeld() const noexcept { return Float4 (heldLeft, heldRight, 0.0f, 0.0f); }

private:
    static float raisedPeak (float peak, float x) noexcept
    {
        const float magnitude = x < 0.0f ? -x : x;
        return peak < magnitude ? magnitude : peak;
    }

    // Audio thread only.
    float runningLeft = floorLevel, runningRight = floorLevel;
    std::uint32_t publishedCount = 0;

    // Shared.
    std::atomic<float> peakLeft { floorLevel }, peakRight { floorLevel };
    std::atomic<std::uint32_t> published { 0 };
    std::atomic<std::uint32_t> taken { ~0u };
    std::atomic<bool> blockDone { true };

    // Reader only.
    float heldLeft = floorLevel, heldRight = floorLevel;
};

} // namespace quelm
