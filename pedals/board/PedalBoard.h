// The four-slot pedal board that runs first in every block.
//
// Every slot owns two pre-built pedals of every type, so choosing a type only changes
// which of them plays: one may play the sound going out of a change while the other,
// prepared afresh, plays the sound coming in. The board maps its 28 parameters (six
// knobs and one bypass flag per slot) onto the playing pedals, saves the chosen types
// as a 16-byte block and processes the slots in order.
//
// A slot that changes its sound (another pedal, a bypass switched) crossfades from
// the outgoing sound to the incoming one over 10 ms (Crossfade.h). When the chain
// after the board changes at the same moment (a preset: new amplifier, new pedals),
// that change carries the slots that switch: the board then gives two sounds, the one
// its slots made before and the one they make now, so that the outgoing amplifier
// never hears the incoming pedals and the incoming amplifier never the outgoing ones.
// The outgoing sound keeps its pedals to the change's end, also when a slot switches
// again meanwhile. A preset that keeps a slot's pedal with the same knob values keeps
// the very pedal, which plays on unbroken; with other values it gets the pedal's twin,
// prepared with them. A pedal that both sounds keep can play only one of them: it plays
// their crossfade (the outgoing sound through the change's lead) with the outgoing
// sound's knob values until the crossfade starts, then glides to the incoming ones.
//
// A preset's pedals (restoreSlots) wait for the chain change that brings the rest of the
// preset: the board follows them only when its owner adopts that change
// (adoptChainSlots), so that a preset never plays its pedals through another preset's
// amplifier. Requests may follow each other faster than changes end: a restore prepares
// only pedals that play nowhere (where both pedals of a type play, the incoming sound's
// takes the new values), and a step back inside a change plays on with the outgoing
// sound's pedal where it has the same knob values.
//
// Threads: process() and setParameter() run on the audio thread and never
// wait. setPedalType() and parkSlot() (message thread), setState() and
// restoreSlots() (the host's state thread) and prepare() may run alongside them:
// each prepares a pedal only while its slot is handed over (see SlotHandOver.h), and
// never one the audio thread may be playing. getParameter() may be called from any
// thread: it reads a relaxed-atomic copy of the knob values, never the pedal fields
// the audio thread writes.
#pragma once

#include "pedals/board/Pedal.h"
#include "pedals/board/PedalTypes.h"
#include "pedals/board/SlotHandOver.h"

#include "dsp/AlignedMemory.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace quelm
{

class PedalBoard
{
public:
    static constexpr int numSlots = 4;
    static constexpr int knobsPerSlot = 6;
    static constexpr int numParameters = numSlots * (knobsPerSlot + 1);
    static constexpr int stateSize = numSlots * 4;

    /** The knob values and bypass flag a pedal takes before it first plays in a slot. */
    struct SlotSettings
    {
        float knobs[knobsPerSlot] {};
        bool bypassed = false;
    };

    /** Builds and initialises every pedal; an allocation failure propagates. */
    PedalBoard();
    ~PedalBoard();

    PedalBoard (const PedalBoard&) = delete;
    PedalBoard& operator= (const PedalBoard&) = delete;

    /** Knob index → the slot's pedal's parameter; bypass index → its flag (value > 0.5),
        taken up by the next process call (a pedal that both sounds of a chain change play
        takes its knob values when the change's crossfade starts). Values are clamped to
        0..1; indices outside 0..27 are ignored. Audio thread. */
    void setParameter (int index, float value) noexcept;

    /** The chosen pedal's value, or 1/0 for a bypass index; 0 outside 0..27. Any thread. */
    float getParameter (int index) const noexcept;

    /** "Slot 1 param 1" .. "Slot 4 param 6", "Slot 1 bypass" .. "Slot 4 bypass"; "" outside 0..27. */
    std::string getParameterName (int index) const;

    /** Chooses the slot's types from a type block; any other size prints a message and changes nothing. */
    void setState (const void* data, int size);

    /** A restore, for a change of the whole chain: a slot that keeps its type and its knob
        values keeps its pedal and its sound; any other slot gets a freshly prepared pedal of
        the type (one of the two the audio thread does not play) that plays the settings from
        its first frame. The slots follow only at the next adoptChainSlots(). Ids outside
        0..14 read as the empty pedal. */
    void restoreSlots (const PedalType (&types)[numSlots], const SlotSettings (&settings)[numSlots]);

    /** Audio side: the next process call follows the slots' restores (a chain change is
        adopted with it). atOnce: they switch without a fade (nothing sounds). */
    void adoptChainSlots (bool atOnce = false) noexcept;

    /** Audio side: a restore waits for adoptChainSlots(). */
    bool hasSlotsAwaitingChain() const noexcept;

    /** The chosen types as stateSize bytes (little-endian int32 per slot), valid until the next call. */
    const std::uint8_t* getState();

    /** Switches a slot to a freshly initialised pedal of the type (ids outside 0..14: the empty
        pedal), one that does not play now where the slot has one. */
    void setPedalType (int slot, PedalType type);

    /** As above, but the pedal also takes the settings (and its ramps end there) before it plays. */
    void setPedalType (int slot, PedalType type, const SlotSettings& settings);

    /** The slot passes frames unchanged until the next setPedalType for it. Lets the caller
        update the values the audio thread pushes before the new pedal plays. */
    void parkSlot (int slot);

    /** The host's prepare step: every pedal gets the rate, the chosen ones are reset, all are snapped. */
    void prepare (float newSampleRate);

    /** Runs the slots in order on the frames, in place; at most maxPedalFrames frames. The
        first call after construction or prepare() takes every slot as it is, with no fade. */
    void process (Float4* frames, int numFrames) noexcept;

    /** The same inside a change of the chain after the board (a lead of `lead` frames, then
        a crossfade of `length`, Crossfade.h), at frame `position` of it with the first of
        these frames. Slots that switch as that change starts (position 0) are left to it:
        frames get the incoming sound of the slots and getOutgoingFrames() the outgoing
        sound, for the first min(numFrames, lead + length - position, Crossfade::maxFrames)
        frames. A slot that keeps its pedal where the two sounds differ plays their
        crossfade, and both sounds go on from it. */
    void processInChange (Float4* frames, int numFrames, int position, int length, int lead = 0) noexcept;

    /** The outgoing sound of the last processInChange. */
    const Float4* getOutgoingFrames() const noexcept { return outgoingFrames.get(); }

    /** The type chosen for the slot (what the views show and the state stores). */
    PedalType getSelectedType (int slot) const noexcept;

    /** The slot's pedal of the type: the one of its two chosen last. */
    Pedal* getPedal (int slot, PedalType type) const noexcept;
    Pedal* getSelectedPedal (int slot) const noexcept { return getPedal (slot, getSelectedType (slot)); }

    float getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

private:
    /** Serialises the threads that rearrange slots; the audio thread never takes it. */
    class WriterGuard;

    // A slot's pedals by id: type | copy << 4 (copy 0 or 1; the empty pedal is id 0 only).
    // The hand-over, the sounds and the counts below all name pedals by id.
    using PedalId = int;
    static constexpr int numIds = 32;
    static constexpr PedalType typeOf (PedalId id) noexcept { return id & 15; }
    static constexpr PedalId idOf (PedalType type, int copy) noexcept { return type == 0 ? 0 : type | (copy << 4); }

    std::atomic<float> sampleRate { 44100.0f };
    std::array<std::array<std::array<std::unique_ptr<Pedal>, numPedalTypes>, 2>, numSlots> pedals;
    // Which of its two pedals of each type a slot chose last (what the views and knobs show).
    std::array<std::array<std::atomic<std::uint8_t>, numPedalTypes>, numSlots> currentCopy {};

    Pedal& pedalAt (int slot, PedalId id) const noexcept { return *pedals[(size_t) slot][(size_t) (id >> 4)][(size_t) typeOf (id)]; }
    PedalId currentId (int slot, PedalType type) const noexcept
    {
        return idOf (type, currentCopy[(size_t) slot][(size_t) type].load (std::memory_order_acquire));
    }
    std::array<std::atomic<PedalType>, numSlots> selectedType {};
    // What the chosen pedals hold, for readers on other threads. Written by whoever
    // owns the slot's pedal at the time: the audio thread while it plays, a writer
    // while the slot is handed over.
    std::array<std::atomic<float>, numSlots * knobsPerSlot> knobValues {};
    std::array<SlotHandOver, numSlots> handOver;
    // Per slot, the pedals the audio side may be playing (bit id), for the writers: a pedal
    // that may play is never prepared.
    std::array<std::atomic<std::uint32_t>, numSlots> idsInUse {};
    // Per slot and pedal, how often a writer has prepared it afresh (it counts up before
    // the publish that follows).
    std::array<std::array<std::atomic<std::uint32_t>, numIds>, numSlots> preparations {};
    // Per slot and pedal, the knob values asked of it last (by a writer or a push), to tell
    // a restore that keeps them from one that changes them.
    std::array<std::array<std::array<std::atomic<float>, knobsPerSlot>, numIds>, numSlots> askedKnobs {};
    std::array<std::uint8_t, stateSize> stateBuffer {};
    std::atomic_flag writerBusy = ATOMIC_FLAG_INIT;

    static constexpr std::array<std::uint32_t, numIds> makePlayedAt() noexcept
    {
        std::array<std::uint32_t, numIds> a {};
        for (auto& x : a)
            x = ~0u;   // never played
        return a;
    }

    /** What a slot sounds like, audio thread only: the pedal it plays and, while a fade
        runs, the one fading out (type 0: the frames pass dry). A slot that switched as a
        chain change started is carried by that change: its outgoing sound goes on with the
        pedal it had until the change ends, whatever the slot does meanwhile. */
    struct SlotSound
    {
        PedalId followed = 0;           // the published pedal the slot follows
        std::uint32_t followedGeneration = 0;
        PedalId playing = 0;
        PedalId fading = 0;
        int fadePosition = 0;
        int fadeLength = 0;             // 0: no fade of the board's own runs
        bool carried = false;           // a chain change carries the slot (processInChange)
        PedalId outgoing = 0;           // the pedal of the outgoing sound while carried
        int inputRampLeft = 0;          // frames of the carried pedal's input still fading in
        int inputRampLength = 0;
        // The followed pedal's knobs gliding to the incoming sound's values in a crossfade.
        int glidePosition = 0, glideLength = 0;
        std::uint32_t glideMask = 0;    // bit k: knob k glides
        float glideFrom[knobsPerSlot] {}, glideTo[knobsPerSlot] {};
        std::array<std::uint32_t, numIds> preparedSeen {};   // preparations of each pedal when last seen
        std::array<std::uint32_t, numIds> playedAt = makePlayedAt();   // preparation each pedal last played in
    };

    /** A crossfade of the chain after the board, for the present call. */
    struct ChainChange
    {
        int position = 0, length = 1;   // from the lead's start; the lead and the fade
        int lead = 0;
        int frames = 0;                 // frames of the call inside it
        bool differs = false;           // outgoingFrames hold a sound other than the frames
    };
    std::array<SlotSound, numSlots> sounds {};
    AlignedArray<Float4> fadeFrames;                // the outgoing sound of the fading slot
    AlignedArray<Float4> outgoingFrames;            // the board's outgoing sound in a chain change
    std::atomic<bool> startAfresh { true };         // set by prepare(), taken by process()

    // Audio side: the values pushed by setParameter, taken by the next process call (a knob
    // value for a pedal the outgoing sound plays through a change's lead waits longer).
    std::array<float, numParameters> pushedValues {};
    std::uint32_t pushedMask = 0;                   // bit i: value i waits to be taken
    bool adoptChain = false;                        // adoptChainSlots() before the next call
    bool adoptAtOnce = false;

    /** Audio side: the knob values (or the bypass flag) pushed for a slot since they were
        last taken, into the pedal (dropped when it is not to take them). */
    void takePushedKnobs (int slot, PedalId id, bool apply) noexcept;

    /** Audio side: take (knob, index, value) for each knob value pushed for the slot since
        the last call, which it takes away. */
    template <typename Take>
    void forEachPushedKnob (int slot, Take take) noexcept;
    void takePushedBypass (int slot, Pedal* pedal) noexcept;

    /** Audio side: the knob values pushed for a pedal that both sounds of a change play, as
        the end of a glide over `frames` frames (or of the glide under way). */
    void glideToPushedKnobs (int slot, SlotSound& sound, Pedal& pedal, int frames) noexcept;

    /** Audio side: the pedal on the frames while its knobs glide. */
    static void playGliding (SlotSound& sound, Pedal& pedal, Float4* frames, int numFrames) noexcept;

    /** Audio side: the pedals a slot's sound may play, for idsInUse. */
    static std::uint32_t idsOf (const SlotSound& sound) noexcept;

    /** Writer side: a pedal of the type in the slot that the audio side cannot be playing,
        the one chosen last where both can be prepared; -1 when both may play. */
    PedalId preparablePedal (int slot, PedalType type) const noexcept;

    /** The settings are what the slot's pedal was asked to play last (any thread). */
    bool asksTheSame (int slot, PedalId id, const SlotSettings& settings) const noexcept;

    /** Writer side: a pedal of the type that the audio side plays now (in either sound of a
        change) and was asked for these knob values last, or -1. */
    PedalId playingAsAsked (int slot, PedalType type, const SlotSettings& settings) const noexcept;

    /** Writer side: the settings' knob values as the readable copy and as asked of the pedal. */
    void showKnobs (int slot, PedalId id, const SlotSettings& settings) noexcept;

    /** Two of the slot's pedals (of one type) were asked for the same knob values last. */
    bool asksTheSame (int slot, PedalId a, PedalId b) const noexcept;

    /** Audio side: the slot's sound after what a writer may have done since the last block;
        true when a new fade starts. */
    bool followSlot (SlotSound& sound, const SlotHandOver::Use& use, const std::uint32_t* prepared, PedalId chosen,
                     int fadeLength) noexcept;

    /** Audio side: every slot in order; change is null outside a chain change. */
    void processSlots (Float4* frames, int numFrames, ChainChange* change) noexcept;

    /** Audio side: the slot's pedals on the frames, crossfaded while a fade runs. */
    void playSlot (int slot, SlotSound& sound, Float4* frames, int numFrames) noexcept;

    /** Audio side: a slot the chain change carries: its outgoing pedal on the outgoing
        sound, the slot as it plays now on the frames, no crossfade between them. */
    void playCarried (int slot, SlotSound& sound, Float4* frames, int numFrames, ChainChange& change) noexcept;

    /** Audio side: where the two sounds differ, the frames take their crossfade. */
    void joinSounds (Float4* frames, ChainChange& change) noexcept;

    /** Audio side, after the slots played (PedalBoardMending.cpp): when the board hands on a
        non-finite value, the pedals its slots played are cleared and the value becomes silence. */
    void mendSlots (Float4* frames, int numFrames, const ChainChange* change) noexcept;

    /** Writer side, slot handed over: the chosen pedal's knob values become readable. */
    void copyKnobValues (int slot, Pedal& pedal) noexcept;

    /** Writer side: claims the type, prepares its pedal (with the settings, if given) and publishes it. */
    void switchSlot (int slot, PedalType type, const SlotSettings* settings);

    /** For a writer that holds the board: claims the pedal, prepares it (with the settings,
        if given) and publishes it, for a chain change when awaitsChain. */
    void prepareHeldSlot (int slot, PedalId id, const SlotSettings* settings, bool awaitsChain);
};

} // namespace quelm
