#include "pedals/board/PedalBoard.h"

#include "pedals/board/NormalisedValue.h"
#include "pedals/board/SampleRate.h"

#include "dsp/Crossfade.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <thread>

namespace quelm
{

class PedalBoard::WriterGuard
{
public:
    explicit WriterGuard (std::atomic_flag& flagToHold) : flag (flagToHold)
    {
        while (flag.test_and_set (std::memory_order_acquire))
            std::this_thread::yield();
    }

    ~WriterGuard() { flag.clear (std::memory_order_release); }

private:
    std::atomic_flag& flag;
};

namespace
{
    PedalType storedType (PedalType type) noexcept { return isValidPedalType (type) ? type : 0; }

    std::int32_t readInt32LittleEndian (const std::uint8_t* p) noexcept
    {
        const std::uint32_t u = (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8)
                              | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
        return (std::int32_t) u;
    }
}

PedalBoard::PedalBoard()
    : fadeFrames (makeAlignedArray<Float4> (Crossfade::maxFrames)),
      outgoingFrames (makeAlignedArray<Float4> (Crossfade::maxFrames))
{
    if (fadeFrames == nullptr || outgoingFrames == nullptr)
        throw std::bad_alloc();

    for (int slot = 0; slot < numSlots; ++slot)
    {
        for (int type = 0; type < numPedalTypes; ++type)
        {
            pedals[slot][type] = createPedal (type);
            pedals[slot][type]->init();
        }
        selectedType[slot].store (0);
    }
}

PedalBoard::~PedalBoard() = default;

Pedal* PedalBoard::getPedal (int slot, PedalType type) const noexcept
{
    if (slot < 0 || slot >= numSlots)
        return nullptr;
    return pedals[slot][storedType (type)].get();
}

PedalType PedalBoard::getSelectedType (int slot) const noexcept
{
    return slot >= 0 && slot < numSlots ? selectedType[slot].load (std::memory_order_acquire) : 0;
}

void PedalBoard::setParameter (int index, float value) noexcept
{
    if (index < 0 || index >= numParameters)
        return;

    const float x = clampNormalised (value);
    const bool isKnob = index < numSlots * knobsPerSlot;
    const int slot = isKnob ? index / knobsPerSlot : index - numSlots * knobsPerSlot;

    // A slot a writer is working on hands out the empty pedal, which holds no state: the
    // writer owns the readable copy meanwhile.
    const PedalType acquired = handOver[slot].acquireKnobTarget();
    Pedal& pedal = *pedals[slot][acquired];

    if (isKnob)
    {
        pedal.setParameter (index % knobsPerSlot, x);
        if (acquired != 0)
            knobValues[(size_t) index].store (pedal.getParameter (index % knobsPerSlot), std::memory_order_relaxed);
    }
    else
        pedal.setBypassed (x > 0.5f);

    if (acquired != 0)
        handOver[slot].release();
}

float PedalBoard::getParameter (int index) const noexcept
{
    if (index < 0 || index >= numParameters)
        return 0.0f;

    if (index < numSlots * knobsPerSlot)
        return knobValues[(size_t) index].load (std::memory_order_relaxed);

    return getSelectedPedal (index - numSlots * knobsPerSlot)->isBypassed() ? 1.0f : 0.0f;
}

std::string PedalBoard::getParameterName (int index) const
{
    if (index < 0 || index >= numParameters)
        return {};

    if (index < numSlots * knobsPerSlot)
        return "Slot " + std::to_string (index / knobsPerSlot + 1)
             + " param " + std::to_string (index % knobsPerSlot + 1);

    return "Slot " + std::to_string (index - numSlots * knobsPerSlot + 1) + " bypass";
}

void PedalBoard::setState (const void* data, int size)
{
    if (size != stateSize || data == nullptr)
    {
        std::fputs ("Pedal board state size does not match. No state set.\n", stdout);
        return;
    }

    const WriterGuard guard (writerBusy);
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        // Ids outside the table read as the empty pedal.
        const PedalType type = storedType (readInt32LittleEndian (bytes + 4 * slot));
        selectedType[slot].store (type, std::memory_order_release);

        handOver[slot].claim (type);
        handOver[slot].waitUntilIdle();
        pedals[slot][type]->reset();
        copyKnobValues (slot, *pedals[slot][type]);
        handOver[slot].publish (type);
    }
}

void PedalBoard::holdSlots (const PedalType (&types)[numSlots])
{
    const WriterGuard guard (writerBusy);
    for (int slot = 0; slot < numSlots; ++slot)
        if (storedType (types[slot]) != selectedType[slot].load (std::memory_order_acquire))
            handOver[slot].hold();
}

void PedalBoard::restoreSlots (const PedalType (&types)[numSlots], const SlotSettings (&settings)[numSlots])
{
    const WriterGuard guard (writerBusy);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const PedalType type = storedType (types[slot]);
        if (type != selectedType[slot].load (std::memory_order_acquire) || handOver[slot].publishedType() != type)
        {
            switchHeldSlot (slot, type, &settings[slot]);
            continue;
        }

        // The playing pedal stays; the audio thread hands it the settings with the knob values
        // of its next block. Until then the readable copy shows them as that pedal will hold them.
        const int count = pedals[slot][type]->getNumParameters();
        for (int knob = 0; knob < knobsPerSlot; ++knob)
            knobValues[(size_t) (slot * knobsPerSlot + knob)].store (knob < count ? clampNormalised (settings[slot].knobs[knob]) : 0.0f,
                                                                     std::memory_order_relaxed);
    }
}

const std::uint8_t* PedalBoard::getState()
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto u = (std::uint32_t) selectedType[slot].load (std::memory_order_acquire);
        for (int byte = 0; byte < 4; ++byte)
            stateBuffer[(std::size_t) (4 * slot + byte)] = (std::uint8_t) (u >> (8 * byte));
    }
    return stateBuffer.data();
}

void PedalBoard::setPedalType (int slot, PedalType type)
{
    switchSlot (slot, type, nullptr);
}

void PedalBoard::setPedalType (int slot, PedalType type, const SlotSettings& settings)
{
    switchSlot (slot, type, &settings);
}

void PedalBoard::parkSlot (int slot)
{
    if (slot < 0 || slot >= numSlots)
        return;

    // After any switch or restore in progress, never inside one: its publish would end
    // the park before the pedal this park waits for is prepared.
    const WriterGuard guard (writerBusy);
    handOver[slot].park();
}

void PedalBoard::copyKnobValues (int slot, Pedal& pedal) noexcept
{
    for (int knob = 0; knob < knobsPerSlot; ++knob)
        knobValues[(size_t) (slot * knobsPerSlot + knob)].store (pedal.getParameter (knob), std::memory_order_relaxed);
}

void PedalBoard::switchSlot (int slot, PedalType type, const SlotSettings* settings)
{
    if (slot < 0 || slot >= numSlots)
        return;

    const WriterGuard guard (writerBusy);
    switchHeldSlot (slot, type, settings);
}

void PedalBoard::switchHeldSlot (int slot, PedalType type, const SlotSettings* settings)
{
    type = storedType (type);
    selectedType[slot].store (type, std::memory_order_release);

    // The pedal may still be playing (or fading out) from an earlier choice of this type,
    // so it is prepared only once the audio thread has let go of it; the slot's other
    // pedals play on meanwhile.
    handOver[slot].claim (type);
    handOver[slot].waitUntilIdle();

    Pedal& pedal = *pedals[slot][type];
    pedal.init();
    pedal.setSampleRate (getSampleRate());
    pedal.reset();

    if (settings != nullptr)
    {
        for (int knob = 0; knob < knobsPerSlot; ++knob)
            pedal.setParameter (knob, clampNormalised (settings->knobs[knob]));
        pedal.setBypassed (settings->bypassed);
    }

    // Snapped after the settings, so the first block plays them without a ramp.
    pedal.snapSmoothing();
    copyKnobValues (slot, pedal);

    handOver[slot].publish (type);
}

void PedalBoard::prepare (float newSampleRate)
{
    const WriterGuard guard (writerBusy);
    const float rate = sanePedalSampleRate (newSampleRate);
    sampleRate.store (rate, std::memory_order_relaxed);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        handOver[slot].park();
        handOver[slot].waitUntilIdle();

        for (auto& pedal : pedals[slot])
            pedal->setSampleRate (rate);

        const PedalType chosen = selectedType[slot].load (std::memory_order_acquire);
        pedals[slot][chosen]->reset();

        for (auto& pedal : pedals[slot])
            pedal->snapSmoothing();

        handOver[slot].publish (chosen);
    }

    // Every pedal starts from silence: there is nothing to fade from.
    startAfresh.store (true, std::memory_order_release);
}

void PedalBoard::process (Float4* frames, int numFrames) noexcept
{
    processSlots (frames, numFrames, nullptr);
}

void PedalBoard::processInChange (Float4* frames, int numFrames, int position, int length, int lead) noexcept
{
    length = std::clamp (length, 1, Crossfade::maxFrames);
    lead = std::clamp (lead, 0, Crossfade::maxLeadFrames);
    const int total = lead + length;
    position = std::clamp (position, 0, total);
    ChainChange change { position, total, lead, std::min ({ std::max (numFrames, 0), total - position, Crossfade::maxFrames }), false };
    processSlots (frames, numFrames, &change);

    if (! change.differs)
        std::copy (frames, frames + change.frames, outgoingFrames.get());
}

void PedalBoard::processSlots (Float4* frames, int numFrames, ChainChange* change) noexcept
{
    if (numFrames <= 0)
        return;

    const bool afresh = startAfresh.load (std::memory_order_relaxed) && startAfresh.exchange (false, std::memory_order_acq_rel);
    const int fadeLength = Crossfade::lengthAt (getSampleRate());

    // Slots that switch as a chain change starts are carried by it.
    const bool changeStarts = change != nullptr && change->position == 0 && change->frames > 0;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const SlotHandOver::Use use = handOver[slot].acquire();

        // No pedal overrides processBypassed, so a bypassed slot passes the frames unchanged.
        const PedalType chosen = use.mayPlay (use.published) && ! pedals[slot][use.published]->isBypassed() ? use.published : 0;

        SlotSound& sound = sounds[(size_t) slot];
        if (afresh)
            sound = { chosen, 0, 0, 0, false, 0, use.generation };
        else
        {
            const PedalType was = sound.playing;
            if (followSlot (sound, use, chosen, fadeLength) && changeStarts)
            {
                // The change carries the switch: the outgoing sound keeps the pedal it had,
                // the incoming one takes the new pedal at once.
                sound.fadeLength = 0;
                sound.carried = true;
                sound.outgoing = was;
            }
        }

        if (sound.carried && change != nullptr && change->frames > 0)
            playCarried (slot, sound, frames, numFrames, *change);
        else
        {
            sound.carried = false;
            if (change != nullptr && change->differs && (sound.playing != 0 || sound.fadeLength > 0))
                joinSounds (frames, *change);
            playSlot (slot, sound, frames, numFrames);
        }
        handOver[slot].release();
    }

    mendSlots (frames, numFrames, change);
}

void PedalBoard::playCarried (int slot, SlotSound& sound, Float4* frames, int numFrames, ChainChange& change) noexcept
{
    Float4* const outgoing = outgoingFrames.get();
    if (! change.differs)
    {
        std::copy (frames, frames + change.frames, outgoing);
        change.differs = true;
    }

    if (sound.outgoing != 0)
        pedals[slot][sound.outgoing]->process (outgoing, change.frames);
    playSlot (slot, sound, frames, numFrames);

    if (change.position + change.frames >= change.length)
        sound.carried = false;   // the change ends with these frames
}

void PedalBoard::joinSounds (Float4* frames, ChainChange& change) noexcept
{
    Crossfade::blend (frames, outgoingFrames.get(), change.frames, change.position, change.length - change.lead, change.lead);
    change.differs = false;
}

bool PedalBoard::followSlot (SlotSound& sound, const SlotHandOver::Use& use, PedalType chosen, int fadeLength) noexcept
{
    // A pedal that may no longer play, or that a writer has prepared afresh, has lost its
    // sound: it drops out at once (a slot switched twice within a fade).
    const bool prepared = use.generation != sound.generation;
    sound.generation = use.generation;
    const auto lost = [&] (PedalType t) { return t != 0 && (! use.mayPlay (t) || (prepared && t == use.published)); };

    if (sound.fadeLength > 0 && lost (sound.fading))
        sound.fadeLength = 0;
    if (lost (sound.playing))
        sound.playing = 0;
    if (sound.carried && lost (sound.outgoing))
        sound.outgoing = 0;

    if (chosen == sound.playing)
        return false;

    if (sound.carried && chosen != 0 && chosen == sound.outgoing)
    {
        // Back to the outgoing sound's pedal inside its change: one pedal cannot play two
        // sounds, so it plays on as a pedal the change keeps (the incoming sound, unheard in
        // the change's lead, takes it at once).
        sound.carried = false;
        sound.playing = chosen;
        sound.fadeLength = 0;
        return false;
    }

    if (sound.fadeLength > 0 && chosen == sound.fading)
    {
        // Back to the sound that was fading out: the fade turns round where it is.
        std::swap (sound.playing, sound.fading);
        sound.fadePosition = std::max (0, sound.fadeLength - 1 - sound.fadePosition);
        return false;
    }

    sound.fading = sound.playing;
    sound.playing = chosen;
    sound.fadePosition = 0;
    sound.fadeLength = fadeLength;
    return true;
}

void PedalBoard::playSlot (int slot, SlotSound& sound, Float4* frames, int numFrames) noexcept
{
    const int faded = sound.fadeLength > 0 ? std::min (numFrames, sound.fadeLength - sound.fadePosition) : 0;
    Float4* const outgoing = fadeFrames.get();

    if (faded > 0)
    {
        std::copy (frames, frames + faded, outgoing);
        if (sound.fading != 0)
            pedals[slot][sound.fading]->process (outgoing, faded);
    }

    if (sound.playing != 0)
        pedals[slot][sound.playing]->process (frames, numFrames);

    if (faded > 0)
    {
        Crossfade::blend (frames, outgoing, faded, sound.fadePosition, sound.fadeLength);

        sound.fadePosition += faded;
        if (sound.fadePosition >= sound.fadeLength)
            sound.fadeLength = 0;
    }
}

} // namespace quelm
