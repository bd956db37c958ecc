// A pedal that hands on a NaN or an infinity would carry it in its filters and feedback
// lines for good, and every stage after the board with it. The processor never feeds the
// board such values, so this is a net for a pedal that makes one itself: the board's
// pedals are cleared at the end of the block it happened in, and the value goes on as
// silence. One check of the board's output serves every slot.

#include "pedals/board/PedalBoard.h"

#include "dsp/SampleGuard.h"

#include <algorithm>

namespace quelm
{

void PedalBoard::mendSlots (Float4* frames, int numFrames, const ChainChange* change) noexcept
{
    // A board that plays nothing hands on what it was given. (A pedal whose fade ended in
    // this very block is not looked at: it no longer plays, and what it handed on meets the
    // processor's own check.)
    const auto isSounding = [] (const SlotSound& s) { return s.playing != 0 || s.fadeLength > 0 || s.carried; };
    if (std::none_of (sounds.begin(), sounds.end(), isSounding))
        return;

    Float4* const outgoing = change != nullptr && change->differs ? outgoingFrames.get() : nullptr;
    const int outgoingCount = outgoing != nullptr ? change->frames : 0;
    if (sampleguard::allFinite (frames, numFrames) && sampleguard::allFinite (outgoing, outgoingCount))
        return;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        // Every pedal the slot plays, as far as the audio side may still use it: one that a
        // writer prepares meanwhile is cleared by the writer.
        const std::uint32_t ids = idsOf (sounds[(size_t) slot]);
        const SlotHandOver::Use use = handOver[slot].acquire();
        for (PedalId id = 1; id < numIds; ++id)
            if ((ids & (1u << id)) != 0 && use.mayPlay (id))
                pedalAt (slot, id).reset();
        handOver[slot].release();
    }

    sampleguard::silenceNonFinite (frames, numFrames);
    sampleguard::silenceNonFinite (outgoing, outgoingCount);
}

} // namespace quelm
