// What a stream of preset requests (scrolling, a step back inside a change, a single
// change) adds to the sound, against each preset involved playing the same input alone
// from the same start: the overshoot of the level, a burst above 4 kHz (a click), a dip,
// and how far the output strays from the outgoing preset before its crossfade.
#pragma once

#include "PresetRuns.h"

#include <cstddef>
#include <vector>

namespace quelm::presets
{

/** A run and its running energy above 4 kHz (both channels), for windows taken from it. */
struct BandedRun
{
    PlayedRun played;
    std::vector<double> bandSums;   // bandSums[k]: energy of the kept samples before k
    std::vector<float> bandPeaks;   // the larger |band sample| of the two channels, per sample

    BandedRun() = default;
    explicit BandedRun (const PlayedRun& run) { assign (run); }

    /** Room for a run of `n` kept samples. Runs kept while many processors come and go are
        best given their room before the first one: made between them, it splits the memory
        the next processor would reuse, and the heap grows by a processor a run. */
    void reserve (std::size_t n);

    /** Takes a copy of the run and its band, in the room reserved. */
    void assign (const PlayedRun& run);

    /** Energy above 4 kHz in [first, first + n), samples after the signal's start. */
    double bandEnergy (std::size_t first, std::size_t n) const;

    /** Largest |band sample| in [first, first + n). */
    double bandPeak (std::size_t first, std::size_t n) const;

    /** Largest |sample| of either channel in [first, end()), samples after the signal's start. */
    double peakFrom (std::size_t first) const;
};

struct StreamFigures
{
    /** Output peak from the first request to the run's end against the loudest involved
        preset's peak over the same span, dB. */
    double overshootDb = 0.0;

    /** The worst 30 ms window (1 ms apart) of the span: energy above 4 kHz against the
        loudest involved preset's energy in the same window, dB; at most 0 where the
        window's band peaks below -60 dBFS. */
    double burstDb = 0.0;

    /** The same over 5 ms windows: a tick that 30 ms would spread out. */
    double shortBurstDb = 0.0;

    double peakDbfs = 0.0;           // the output's peak over the span
    double loudestAloneDbfs = 0.0;   // the loudest involved preset's peak over the span

    /** How far the lowest 5 ms level of the span falls below the lowest any involved preset
        comes to there by itself, dB (levels below -60 dBFS count as -60 dBFS). */
    double dipDb = 0.0;

    /** From the first request to the lead's end after its landing (the incoming chain plays
        unheard until then): the energy of the output less the first preset's alone, against
        the latter's, dB. */
    double leadErrorDb = 0.0;
};

/** The length of a run whose last request is made `lastRequest` samples after the signal's
    start: the largest block, the change's lead and crossfade and 100 ms after them. */
std::size_t streamLength (std::size_t lastRequest);

/** Where a run's kept output starts: 10 ms before its first request, for the 4 kHz
    high-pass to settle on the same samples in every run. */
std::size_t streamKeepFrom (std::size_t firstRequest);

/** Where the lead of a change requested at `at` ends: its landing and 40 ms. */
std::size_t leadEndOf (std::size_t at, int blockSize);

/** The requests for presets[1], presets[2], ... at `firstRequest` plus each offset (samples). */
std::vector<PresetRequest> streamRequests (const std::vector<const PresetRow*>& presets,
                                           const std::vector<std::size_t>& offsets, std::size_t firstRequest);

/** Each preset once, the first one first. */
std::vector<const PresetRow*> distinctPresets (const std::vector<const PresetRow*>& presets);

/** One case on its own: presets[0] plays, presets[k] is requested at firstRequest +
    offsets[k - 1], and each distinct preset plays alone on the same input; runs of
    streamLength (firstRequest + the last offset) samples. */
StreamFigures measureRequestStream (const std::vector<const PresetRow*>& presets, const std::vector<std::size_t>& offsets,
                                    const std::vector<float>& signal, int blockSize, std::size_t firstRequest);

/** Measures a run that started on `alone[0]`'s preset and took requests from `firstRequest`
    (samples after the signal's start) on, against `alone`: each involved preset's run
    alone on the same input, block size, length and kept span. The lead's end is
    `leadEnd`, samples after the signal's start. */
StreamFigures measureStream (const BandedRun& changed, const std::vector<const BandedRun*>& alone,
                             std::size_t firstRequest, std::size_t leadEnd);

/** Energy of `run` less `reference` over [first, end), against `reference`'s energy there, dB
    (-200 where both are silent). */
double errorDb (const PlayedRun& run, const PlayedRun& reference, std::size_t first, std::size_t end);

/** 20 log10 of a level, -200 for silence. */
double levelDbfs (double level);

} // namespace quelm::presets
