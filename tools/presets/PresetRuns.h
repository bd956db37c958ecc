// A run of the processor as a host plays it while presets are chosen: one preset loaded
// before the first block, a quarter second of silence for it to settle, then the signal,
// with preset restores landing between blocks as a host restores states from another
// thread. Shared by the preset change figures and their tests.
#pragma once

#include "PresetTable.h"

#include <cstddef>
#include <vector>

namespace quelm::presets
{

/** Silence played before the signal: the loaded models and ramps settle in it. */
constexpr double runPreRollSeconds = 0.25;

/** A restore asked for `at` samples after the signal's start; it lands at the first block
    boundary at or after that moment. */
struct PresetRequest
{
    std::size_t at = 0;
    const PresetRow* row = nullptr;
};

/** Both output channels of a run, from `from` samples after the signal's start on. */
struct PlayedRun
{
    std::vector<float> left, right;
    std::size_t from = 0;

    std::size_t end() const { return from + left.size(); }
};

/** Plays `signal` (in both input channels, after runPreRollSeconds of silence) on a new
    processor prepared at 48 kHz with blocks of `blockSize`, `first` loaded before any
    block. Each request is restored on a thread of its own between two blocks; requests
    that land at the same boundary are restored one after the other, in order. The run
    lasts `length` samples from the signal's start (silence after the signal), and keeps
    the output from `keepFrom` on. Runs that start the same agree sample for sample up to
    their first difference. */
PlayedRun playRequests (const PresetRow& first, const std::vector<PresetRequest>& requests,
                        const std::vector<float>& signal, int blockSize, std::size_t length, std::size_t keepFrom = 0);

/** Where a request made `at` samples after the signal's start lands: the first block
    boundary at or after it, in samples after the signal's start. */
std::size_t landingOf (std::size_t at, int blockSize);

/** The run's channel through an eighth-order Butterworth high-pass at 4 kHz. */
std::vector<double> aboveFourKilohertz (const std::vector<float>& x);

} // namespace quelm::presets
