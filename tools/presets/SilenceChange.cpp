/*
 * Plays notes through presets with playRequests and compares the outputs. silenceAfterNote finds
 * how long one preset rings after a note. measureChangesInSilence uses such a pause to place a
 * preset change in silence, plays four runs on the same input and scores the second note's start
 * with errorDb.
 */
#include "SilenceChange.h"

#include "PresetLevels.h"
#include "PresetRuns.h"
#include "PresetStreams.h"

#include <algorithm>
#include <cmath>

namespace quelm::presets
{
namespace
{

constexpr double rate = levelSampleRate;
constexpr double heardSeconds = 0.05;   // the note's start that is compared
constexpr int alignment = 512;          // the largest block size measured: a request lands where it is made

} // namespace

double silenceAfterNote (const PresetRow& row, const std::vector<float>& note, int blockSize, double longest)
{
    const std::size_t length = note.size() + (std::size_t) (longest * rate);
    const PlayedRun run = playRequests (row, {}, note, blockSize, length);

    // Each channel is searched backward for its last sample at or above silentOutput. Because the
    // loop stops at lastSounding, the second channel is searched only down to the first channel's
    // result.
    std::size_t lastSounding = 0;
    for (const auto* channel : { &run.left, &run.right })
        for (std::size_t n = channel->size(); n > lastSounding; --n)
            if (std::abs ((*channel)[n - 1]) >= silentOutput)
            {
                lastSounding = n;
                break;
            }

    // Still sounding in the run's last tenth of a second: it may never fall silent.
    if (lastSounding + (std::size_t) (0.1 * rate) > length)
        return -1.0;
    // Time counts from the note's end. A tail that falls silent before the note ends gives 0.
    return (double) (lastSounding > note.size() ? lastSounding - note.size() : 0) / rate;
}

std::pair<NoteAfterSilence, NoteAfterSilence> measureChangesInSilence (const PresetRow& a, const PresetRow& b,
                                                                       const std::vector<float>& note, double pause,
                                                                       double noteDelay, int blockSize)
{
    // The request lands on a boundary of every block size, so it lands where it is made.
    const std::size_t preRoll = (std::size_t) (runPreRollSeconds * rate);
    // This is the first sample, counted with the pre-roll, at which the pause has fully passed
    // after the note.
    const std::size_t earliest = preRoll + note.size() + (std::size_t) std::ceil (pause * rate);
    // The position with the pre-roll is rounded up to a multiple of 512 and then the pre-roll is
    // taken off. Example: a position of 1000 becomes 1024. The request is then a block boundary
    // for each block size dividing 512.
    const std::size_t request = (earliest + alignment - 1) / alignment * alignment - preRoll;
    const std::size_t noteAgain = request + (std::size_t) std::lround (noteDelay * rate);
    const std::size_t end = noteAgain + (std::size_t) (heardSeconds * rate);

    std::vector<float> input (end, 0.0f);
    std::copy (note.begin(), note.end(), input.begin());
    // The second copy is cut to what fits before end, which is at most the 50 ms that is compared.
    std::copy (note.begin(), note.begin() + (long) std::min (note.size(), end - noteAgain), input.begin() + (long) noteAgain);

    // All four runs get the same input, length and request position, so they differ only in the
    // preset and the change.
    const PlayedRun aAlone = playRequests (a, {}, input, blockSize, end, request);
    const PlayedRun bAlone = playRequests (b, {}, input, blockSize, end, request);
    const PlayedRun aToB = playRequests (a, { { request, &b } }, input, blockSize, end, request);
    const PlayedRun bToA = playRequests (b, { { request, &a } }, input, blockSize, end, request);

    const double requestSeconds = (double) request / rate;
    // For a → b, the goal error is taken against b alone and the second error against a alone. For
    // b → a the roles are reversed.
    return { { errorDb (aToB, bAlone, noteAgain, end), errorDb (aToB, aAlone, noteAgain, end), requestSeconds },
             { errorDb (bToA, aAlone, noteAgain, end), errorDb (bToA, bAlone, noteAgain, end), requestSeconds } };
}

} // namespace quelm::presets
