#include "pedals/board/PedalBoard.h"

#include "pedals/board/NormalisedValue.h"
#include "pedals/board/SampleRate.h"

#include "dsp/Crossfade.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <thread>
#include <utility>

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
        for (auto& copy : pedals[(size_t) slot])
            for (int type = 0; type < numPedalTypes; ++type)
            {
                copy[(size_t) type] = createPedal (type);
                copy[(size_t) type]->init();
            }
        selectedType[slot].store (0);
    }
}

PedalBoard::~PedalBoard() = default;

Pedal* PedalBoard::getPedal (int slot, PedalType type) const noexcept
{
    if (slot < 0 || slot >= numSlots)
        return nullptr;
    type = storedType (type);
    return &pedalAt (slot, currentId (slot, type));
}

PedalType PedalBoard::getSelectedType (int slot) const noexcept
{
    return slot >= 0 && slot < numSlots ? selectedType[slot].load (std::memory_order_acquire) : 0;
}

void PedalBoard::setParameter (int index, float value) noexcept
{
    if (index < 0 || index >= numParameters)
        return;

    pushedValues[(size_t) index] = clampNormalised (value);
    pushedMask |= 1u << index;
}

template <typename Take>
void PedalBoard::forEachPushedKnob (int slot, Take take) noexcept
{
    for (int knob = 0; knob < knobsPerSlot; ++knob)
    {
        const int index = slot * knobsPerSlot + knob;
        const std::uint32_t bit = 1u << index;
        if ((pushedMask & bit) != 0)
        {
            pushedMask &= ~bit;
            take (knob, index, pushedValues[(size_t) index]);
        }
    }
}

void PedalBoard::takePushedKnobs (int slot, PedalId id, bool apply) noexcept
{
    forEachPushedKnob (slot, [&] (int knob, int index, float value)
    {
        if (! apply)
            return;
        Pedal& pedal = pedalAt (slot, id);
        pedal.setParameter (knob, value);
        knobValues[(size_t) index].store (pedal.getParameter (knob), std::memory_order_relaxed);
        askedKnobs[(size_t) slot][(size_t) id][(size_t) knob].store (value, std::memory_order_relaxed);
    });
}

void PedalBoard::glideToPushedKnobs (int slot, SlotSound& sound, Pedal& pedal, int frames) noexcept
{
    const bool gliding = sound.glidePosition < sound.glideLength;
    std::uint32_t moving = 0;
    forEachPushedKnob (slot, [&] (int knob, int index, float value)
    {
        knobValues[(size_t) index].store (value, std::memory_order_relaxed);
        askedKnobs[(size_t) slot][(size_t) sound.followed][(size_t) knob].store (value, std::memory_order_relaxed);
        if (gliding)
        {
            // A value that moves meanwhile moves the glide's end; one that was not gliding goes in.
            if ((sound.glideMask & (1u << knob)) != 0)
                sound.glideTo[knob] = value;
            else
                pedal.setParameter (knob, value);
        }
        else if (pedal.getParameter (knob) != value)
        {
            sound.glideFrom[knob] = pedal.getParameter (knob);
            sound.glideTo[knob] = value;
            moving |= 1u << knob;
        }
    });

    // A glide starts from the knobs as they are, over what is left of the change.
    if (! gliding && moving != 0)
    {
        sound.glideMask = moving;
        sound.glidePosition = 0;
        sound.glideLength = std::max (frames, 1);
    }
}

void PedalBoard::playGliding (SlotSound& sound, Pedal& pedal, Float4* frames, int numFrames) noexcept
{
    // In short steps, each with the knob values of its end: the pedal's own smoothing joins
    // them into one ramp.
    constexpr int step = 32;
    int done = 0;
    while (done < numFrames && sound.glidePosition < sound.glideLength)
    {
        const int n = std::min ({ step, numFrames - done, sound.glideLength - sound.glidePosition });
        sound.glidePosition += n;
        const float t = (float) sound.glidePosition / (float) sound.glideLength;
        for (int knob = 0; knob < knobsPerSlot; ++knob)
            if ((sound.glideMask & (1u << knob)) != 0)
                pedal.setParameter (knob, t >= 1.0f ? sound.glideTo[knob] : sound.glideFrom[knob] + t * (sound.glideTo[knob] - sound.glideFrom[knob]));
        pedal.process (frames + done, n);
        done += n;
    }

    if (done < numFrames)
        pedal.process (frames + done, numFrames - done);
}

void PedalBoard::takePushedBypass (int slot, Pedal* pedal) noexcept
{
    const int index = numSlots * knobsPerSlot + slot;
    const std::uint32_t bit = 1u << index;
    if ((pushedMask & bit) == 0)
        return;

    pushedMask &= ~bit;
    if (pedal != nullptr)
        pedal->setBypassed (pushedValues[(size_t) index] > 0.5f);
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

        // The slot's own pedal of the type, reset: it keeps its knob values.
        const PedalId id = currentId (slot, type);
        handOver[slot].claim (id);
        handOver[slot].waitUntilIdle();
        Pedal& pedal = pedalAt (slot, id);
        pedal.reset();
        copyKnobValues (slot, pedal);
        currentCopy[(size_t) slot][(size_t) type].store ((std::uint8_t) (id >> 4), std::memory_order_release);
        preparations[(size_t) slot][(size_t) id].fetch_add (1, std::memory_order_release);
        handOver[slot].publish (id);
    }
}

void PedalBoard::restoreSlots (const PedalType (&types)[numSlots], const SlotSettings (&settings)[numSlots])
{
    const WriterGuard guard (writerBusy);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const PedalType type = storedType (types[slot]);
        const PedalId published = handOver[slot].publishedId();
        selectedType[slot].store (type, std::memory_order_release);

        // The same pedal with the same knob values plays on (the one a restore before this
        // chose); anything else gets a pedal of its own, prepared where the audio side
        // cannot be playing it.
        if (typeOf (published) == type && asksTheSame (slot, published, settings[slot]))
            continue;

        // A pedal of the type that plays now (the slot's, or the outgoing sound's of a change,
        // as when a preset is chosen and then the one before it again) with the same knob
        // values plays on as it is: it is the sound asked for, ringing as it rings.
        const PedalId playing = playingAsAsked (slot, type, settings[slot]);
        if (playing >= 0)
        {
            currentCopy[(size_t) slot][(size_t) type].store ((std::uint8_t) (playing >> 4), std::memory_order_release);
            showKnobs (slot, playing, settings[slot]);
            handOver[slot].publish (playing, true);
            continue;
        }

        const PedalId free = preparablePedal (slot, type);
        if (free >= 0)
        {
            prepareHeldSlot (slot, free, &settings[slot], true);
            continue;
        }

        // Both pedals of the type may play (one in each sound of a change whose incoming
        // sound has the type): the incoming one, not heard yet, takes the new values.
        const PedalId incoming = typeOf (published) == type ? published
                                                             : currentId (slot, type);
        currentCopy[(size_t) slot][(size_t) type].store ((std::uint8_t) (incoming >> 4), std::memory_order_release);
        handOver[slot].publish (incoming, true);

        // Until the knob values reach the pedal, the readable copy shows them as it will hold them.
        showKnobs (slot, incoming, settings[slot]);
    }
}

PedalBoard::PedalId PedalBoard::playingAsAsked (int slot, PedalType type, const SlotSettings& settings) const noexcept
{
    if (type == 0)
        return -1;

    const std::uint32_t inUse = idsInUse[(size_t) slot].load (std::memory_order_acquire);
    for (int copy = 0; copy < 2; ++copy)
    {
        const PedalId id = idOf (type, copy);
        if ((inUse & (1u << id)) != 0 && asksTheSame (slot, id, settings))
            return id;
    }
    return -1;
}

void PedalBoard::showKnobs (int slot, PedalId id, const SlotSettings& settings) noexcept
{
    // From the settings, not the pedal: the audio side may be playing it.
    const int count = pedalAt (slot, id).getNumParameters();
    for (int knob = 0; knob < knobsPerSlot; ++knob)
    {
        const float value = knob < count ? clampNormalised (settings.knobs[knob]) : 0.0f;
        knobValues[(size_t) (slot * knobsPerSlot + knob)].store (value, std::memory_order_relaxed);
        askedKnobs[(size_t) slot][(size_t) id][(size_t) knob].store (value, std::memory_order_relaxed);
    }
}

PedalBoard::PedalId PedalBoard::preparablePedal (int slot, PedalType type) const noexcept
{
    if (type == 0)
        return 0;   // the empty pedal holds nothing to prepare

    // The pedal published last may be followed at any moment; the others only once published.
    const std::uint32_t busy = idsInUse[(size_t) slot].load (std::memory_order_acquire)
                             | (1u << handOver[slot].publishedId());
    const int current = currentCopy[(size_t) slot][(size_t) type].load (std::memory_order_relaxed);
    for (const int copy : { current, 1 - current })
        if ((busy & (1u << idOf (type, copy))) == 0)
            return idOf (type, copy);
    return -1;
}

bool PedalBoard::asksTheSame (int slot, PedalId a, PedalId b) const noexcept
{
    const int count = pedalAt (slot, a).getNumParameters();
    for (int knob = 0; knob < count && knob < knobsPerSlot; ++knob)
        if (askedKnobs[(size_t) slot][(size_t) a][(size_t) knob].load (std::memory_order_relaxed)
            != askedKnobs[(size_t) slot][(size_t) b][(size_t) knob].load (std::memory_order_relaxed))
            return false;
    return true;
}

bool PedalBoard::asksTheSame (int slot, PedalId id, const SlotSettings& settings) const noexcept
{
    const int count = pedalAt (slot, id).getNumParameters();
    for (int knob = 0; knob < count && knob < knobsPerSlot; ++knob)
        if (askedKnobs[(size_t) slot][(size_t) id][(size_t) knob].load (std::memory_order_relaxed) != clampNormalised (settings.knobs[knob]))
            return false;
    return true;
}

void PedalBoard::adoptChainSlots (bool atOnce) noexcept
{
    adoptChain = true;
    adoptAtOnce = atOnce;
}

bool PedalBoard::hasSlotsAwaitingChain() const noexcept
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const SlotHandOver::Use use = handOver[slot].peek();
        const SlotSound& sound = sounds[(size_t) slot];
        if (use.awaitsChain && use.generation != sound.followedGeneration)
            return true;
    }
    return false;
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
    type = storedType (type);
    selectedType[slot].store (type, std::memory_order_release);

    // A pedal of the type that does not play where the slot has one; else the slot's own,
    // which drops out while it is prepared.
    const PedalId free = preparablePedal (slot, type);
    prepareHeldSlot (slot, free >= 0 ? free : currentId (slot, type),
                     settings, false);
}

void PedalBoard::prepareHeldSlot (int slot, PedalId id, const SlotSettings* settings, bool awaitsChain)
{
    // The pedal may still be playing (or fading out) from an earlier choice of this type,
    // so it is prepared only once the audio thread has let go of it; the slot's other
    // pedals play on meanwhile.
    handOver[slot].claim (id);
    handOver[slot].waitUntilIdle();

    Pedal& pedal = pedalAt (slot, id);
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

    for (int knob = 0; knob < knobsPerSlot; ++knob)
        askedKnobs[(size_t) slot][(size_t) id][(size_t) knob].store (settings != nullptr ? clampNormalised (settings->knobs[knob])
                                                                                         : pedal.getParameter (knob),
                                                                     std::memory_order_relaxed);

    currentCopy[(size_t) slot][(size_t) typeOf (id)].store ((std::uint8_t) (id >> 4), std::memory_order_release);
    preparations[(size_t) slot][(size_t) id].fetch_add (1, std::memory_order_release);
    handOver[slot].publish (id, awaitsChain);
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

        for (auto& copy : pedals[(size_t) slot])
            for (auto& pedal : copy)
                pedal->setSampleRate (rate);

        const PedalType chosenType = selectedType[slot].load (std::memory_order_acquire);
        const PedalId chosen = currentId (slot, chosenType);
        pedalAt (slot, chosen).reset();

        for (auto& copy : pedals[(size_t) slot])
            for (auto& pedal : copy)
                pedal->snapSmoothing();

        handOver[slot].publish (chosen);
    }

    // The buffers of the fades and the chain changes, in memory before a block needs them.
    touchPages (fadeFrames.get(), sizeof (Float4) * Crossfade::maxFrames);
    touchPages (outgoingFrames.get(), sizeof (Float4) * Crossfade::maxFrames);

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
    const bool adopting = std::exchange (adoptChain, false);
    const bool atOnce = std::exchange (adoptAtOnce, false) && adopting;
    const int fadeLength = Crossfade::lengthAt (getSampleRate());

    // Slots that switch as a chain change starts are carried by it; through its lead a pedal
    // that the outgoing sound plays keeps that sound's knob values.
    const bool inChange = change != nullptr && change->frames > 0;
    const bool changeStarts = inChange && change->position == 0;
    const bool inLead = inChange && change->position < change->lead;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const SlotHandOver::Use use = handOver[slot].acquire();
        SlotSound& sound = sounds[(size_t) slot];

        // How often each pedal was prepared: one prepared since the last call has lost its sound.
        std::uint32_t prepared[numIds];
        for (int id = 0; id < numIds; ++id)
            prepared[id] = preparations[(size_t) slot][(size_t) id].load (std::memory_order_acquire);

        // A restore's publish waits for the chain change that brings the rest of its preset.
        if (! use.awaitsChain || adopting || afresh)
        {
            sound.followed = use.published;
            sound.followedGeneration = use.generation;

            // A request that changes a change's incoming sound inside its lead may ask for
            // what the outgoing sound plays in the slot, knob for knob (a step back, A -> B
            // -> A): that pedal plays on for both, unbroken, in place of one prepared afresh.
            if (adopting && changeStarts && sound.followed != 0)
            {
                const PedalId out = sound.carried ? sound.outgoing : sound.playing;
                if (out != 0 && out != sound.followed && typeOf (out) == typeOf (sound.followed)
                    && asksTheSame (slot, out, sound.followed))
                {
                    sound.followed = out;
                    currentCopy[(size_t) slot][(size_t) typeOf (out)].store ((std::uint8_t) (out >> 4), std::memory_order_release);
                }
            }
        }

        // Values pushed while a writer works on the slot's pedal belong to no pedal: they go.
        // No pedal overrides processBypassed, so a bypassed slot passes the frames unchanged.
        Pedal& pedal = pedalAt (slot, sound.followed);
        const bool takesValues = use.claim != SlotHandOver::allPedals && use.claim != sound.followed;
        takePushedBypass (slot, takesValues ? &pedal : nullptr);
        if (! takesValues)
            takePushedKnobs (slot, sound.followed, false);
        const PedalId chosen = use.mayPlay (sound.followed) && ! pedal.isBypassed() ? sound.followed : 0;

        if (afresh || atOnce)
        {
            sound.inputRampLeft = 0;
            sound.glidePosition = sound.glideLength = 0;
            sound.playing = chosen;
            sound.fading = 0;
            sound.fadePosition = sound.fadeLength = 0;
            sound.carried = false;
            sound.outgoing = 0;
        }
        else
        {
            const PedalId was = sound.playing;
            const bool wasCarried = sound.carried;
            if (followSlot (sound, use, prepared, chosen, fadeLength) && changeStarts)
            {
                // The change carries the switch: the outgoing sound keeps the pedal it had (a
                // change that starts again keeps the one it carried), the incoming one takes
                // the new pedal at once.
                sound.fadeLength = 0;
                sound.carried = true;
                if (! wasCarried)
                    sound.outgoing = was;

                // A pedal that starts on a sound already under way would take it in as a
                // step, which a reverb or an echo rings with long after the change: the
                // sound fades into it instead, unheard in the change's lead.
                sound.inputRampLeft = sound.playing != 0 && sound.playedAt[(size_t) sound.playing] != prepared[sound.playing] ? fadeLength : 0;
                sound.inputRampLength = fadeLength;
            }
        }

        // A pedal the outgoing sound of a change plays keeps its knob values: through the
        // change when only that sound plays it, through the lead when both do, and then it
        // glides to the incoming ones over the crossfade.
        const bool outgoingPlaysIt = inChange && sound.followed != 0
                                  && (sound.carried ? sound.outgoing == sound.followed
                                                    : sound.playing == sound.followed || (sound.fadeLength > 0 && sound.fading == sound.followed));
        if (takesValues && ! (outgoingPlaysIt && (inLead || sound.carried)))
        {
            if (outgoingPlaysIt || sound.glidePosition < sound.glideLength)
                glideToPushedKnobs (slot, sound, pedal, inChange ? change->length - change->position : 0);
            else
                takePushedKnobs (slot, sound.followed, true);
        }

        if (sound.carried && inChange)
            playCarried (slot, sound, frames, numFrames, *change);
        else
        {
            sound.carried = false;
            if (change != nullptr && change->differs && (sound.playing != 0 || sound.fadeLength > 0))
                joinSounds (frames, *change);
            playSlot (slot, sound, frames, numFrames);
        }

        std::copy (std::begin (prepared), std::end (prepared), sound.preparedSeen.begin());
        for (const PedalId id : { sound.playing, sound.fadeLength > 0 ? sound.fading : 0, sound.carried ? sound.outgoing : 0 })
            sound.playedAt[(size_t) id] = prepared[id];
        idsInUse[(size_t) slot].store (idsOf (sound), std::memory_order_release);
        handOver[slot].release();
    }

    mendSlots (frames, numFrames, change);
}

std::uint32_t PedalBoard::idsOf (const SlotSound& sound) noexcept
{
    std::uint32_t types = (1u << sound.followed) | (1u << sound.playing);
    if (sound.fadeLength > 0)
        types |= 1u << sound.fading;
    if (sound.carried)
        types |= 1u << sound.outgoing;
    return types;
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
        pedalAt (slot, sound.outgoing).process (outgoing, change.frames);

    if (sound.inputRampLeft > 0)
    {
        const int n = std::min (numFrames, sound.inputRampLeft);
        const int start = sound.inputRampLength - sound.inputRampLeft;
        for (int i = 0; i < n; ++i)
            frames[i] = frames[i] * Float4 (Crossfade::incomingGain (start + i, sound.inputRampLength));
        sound.inputRampLeft -= n;
    }
    playSlot (slot, sound, frames, numFrames);

    if (change.position + change.frames >= change.length)
        sound.carried = false;   // the change ends with these frames
}

void PedalBoard::joinSounds (Float4* frames, ChainChange& change) noexcept
{
    Crossfade::blend (frames, outgoingFrames.get(), change.frames, change.position, change.length - change.lead, change.lead);
    change.differs = false;
}

bool PedalBoard::followSlot (SlotSound& sound, const SlotHandOver::Use& use, const std::uint32_t* prepared, PedalId chosen,
                             int fadeLength) noexcept
{
    // A pedal that may no longer play, or that a writer has prepared afresh, has lost its
    // sound: it drops out at once (a slot switched twice within a fade).
    const auto lost = [&] (PedalId t) { return t != 0 && (! use.mayPlay (t) || prepared[t] != sound.preparedSeen[t]); };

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
            pedalAt (slot, sound.fading).process (outgoing, faded);
    }

    if (sound.playing != 0)
    {
        Pedal& pedal = pedalAt (slot, sound.playing);
        if (sound.glidePosition < sound.glideLength && sound.playing == sound.followed)
            playGliding (sound, pedal, frames, numFrames);
        else
            pedal.process (frames, numFrames);
    }

    if (faded > 0)
    {
        Crossfade::blend (frames, outgoing, faded, sound.fadePosition, sound.fadeLength);

        sound.fadePosition += faded;
        if (sound.fadePosition >= sound.fadeLength)
            sound.fadeLength = 0;
    }
}

} // namespace quelm
