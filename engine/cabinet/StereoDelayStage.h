// Per-band cabinet delays on the amplifier engine's output, with a cross-mix of
// the two channels of each row.
#pragma once

#include "StereoDelayUnit.h"

namespace quelm
{

struct StereoDelayStage
{
    static constexpr int lineFrames = 20000;

    /** Unit j serves row j of the engine frame: elements 2j (left) and 2j + 1 (right). */
    StereoDelayUnit units[4];
    Float4 sampleRate { 44100.0f };
    Float4 delayTimes[4];     // seconds; lane L is band 4L + j
    Float4 delaySamples[4];
    Float4 mixes[4];

    /** Sizes the lines (allocation) and sets a one-sample delay with mix 1. */
    void init();

    /** Puts the current delaySamples on both taps at once and restarts the lines, which
        are silent since init. */
    void applyDelays() noexcept;

    void resetDelaySamples() noexcept;

    /** Recomputes the delays from delayTimes and sampleRate and crossfades to them. */
    void refresh() noexcept;

    /** Recomputes the delays and takes them at once, the lines as they are. */
    void switchDelays() noexcept;

    /** Takes another stage's settings and state (lines of the same size): this one plays on
        as that one would. */
    void copyStateFrom (const StereoDelayStage& other) noexcept;

    /** In place on numSamples frames of eight Float4 (the engine's layout). */
    void process (Float4* frames, int numSamples) noexcept;

private:
    Float4 delaySamplesOf (int j) const noexcept { return (delayTimes[j] + Float4 (2.7e-5f)) * sampleRate; }
};

} // namespace quelm
