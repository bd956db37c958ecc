// The four-slot pedal board that runs first in every block.
//
// Every slot owns one pre-built pedal of every type, so choosing a type only
// changes which of them plays. The board maps its 28 parameters (six knobs
// and one bypass flag per slot) onto the playing pedals, saves the chosen
// types as a 16-byte block and processes the slots in order.
//
// A slot that changes its sound (another pedal, a bypass switched) crossfades from
// the outgoing sound to the incoming one over 10 ms (Crossfade.h). When the chain
// after the board changes at the same moment (a preset: new amplifier, new pedals),
// that change carries the slots that switch: the board then gives two sounds, the one
// its slots made before and the one they make now, so that the outgoing amplifier
// never hears the incoming pedals and the incoming amplifier never the outgoing ones.
// The outgoing sound keeps its pedals to the change's end, also when a slot switches
// again meanwhile. A pedal that both sounds keep can play only one of them: it plays
// their crossfade (the outgoing sound through the change's lead), and both go on from it.
//
// Threads: process() and setParameter() run on the audio thread and never
// wait. setPedalType() and parkSlot() (message thread), setState() and
// holdSlots()/restoreSlots() (the host's state thread) and prepare() may run
// alongside them: each prepares a pedal only while its slot is handed over (see
// SlotHandOver.h). getParameter() may be called from any thread: it reads a
// relaxed-atomic copy of the knob values, never the pedal fields the audio
// thread writes.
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

    /** Knob index → the playing pedal's parameter; bypass index → its flag (value > 0.5).
        Values are clamped to 0..1; indices outside 0..27 are ignored. */
    void setParameter (int index, float value) noexcept;

    /** The chosen pedal's value, or 1/0 for a bypass index; 0 outside 0..27. Any thread. */
    float getParameter (int index) const noexcept;

    /** "Slot 1 param 1" .. "Slot 4 param 6", "Slot 1 bypass" .. "Slot 4 bypass"; "" outside 0..27. */
    std::string getParameterName (int index) const;

    /** Chooses the slot's types from a type block; any other size prints a message and changes nothing. */
    void setState (const void* data, int size);

    /** The first step of a restore that is about to change the host's knob values: the
        slots whose type will change take no knob values until restoreSlots, so their
        outgoing pedals never play the incoming pedals' values. */
    void holdSlots (const PedalType (&types)[numSlots]);

    /** A restore: a slot whose type changes gets a freshly prepared pedal of the type that
        plays the settings from its first frame; a slot that keeps its type keeps its pedal
        and its sound, and the settings reach that pedal with the next block's knob values
        (they are readable at once). Ids outside 0..14 read as the empty pedal. */
    void restoreSlots (const PedalType (&types)[numSlots], const SlotSettings (&settings)[numSlots]);

    /** The chosen types as stateSize bytes (little-endian int32 per slot), valid until the next call. */
    const std::uint8_t* getState();

    /** Switches a slot to a freshly initialised pedal of the type (ids outside 0..14: the empty pedal). */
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

    Pedal* getPedal (int slot, PedalType type) const noexcept;
    Pedal* getSelectedPedal (int slot) const noexcept { return getPedal (slot, getSelectedType (slot)); }

    float getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

private:
    /** Serialises the threads that rearrange slots; the audio thread never takes it. */
    class WriterGuard;

    std::atomic<float> sampleRate { 44100.0f };
    std::array<std::array<std::unique_ptr<Pedal>, numPedalTypes>, numSlots> pedals;
    std::array<std::atomic<PedalType>, numSlots> selectedType {};
    // What the chosen pedals hold, for readers on other threads. Written by whoever
    // owns the slot's pedal at the time: the audio thread while it plays, a writer
    // while the slot is handed over.
    std::array<std::atomic<float>, numSlots * knobsPerSlot> knobValues {};
    std::array<SlotHandOver, numSlots> handOver;
    std::array<std::uint8_t, stateSize> stateBuffer {};
    std::atomic_flag writerBusy = ATOMIC_FLAG_INIT;

    /** What a slot sounds like, audio thread only: the pedal it plays and, while a fade
        runs, the one fading out (type 0: the frames pass dry). A slot that switched as a
        chain change started is carried by that change: its outgoing sound goes on with the
        pedal it had until the change ends, whatever the slot does meanwhile. */
    struct SlotSound
    {
        PedalType playing = 0;
        PedalType fading = 0;
        int fadePosition = 0;
        int fadeLength = 0;             // 0: no fade of the board's own runs
        bool carried = false;           // a chain change carries the slot (processInChange)
        PedalType outgoing = 0;         // the pedal of the outgoing sound while carried
        std::uint32_t generation = 0;   // of the published pedal last seen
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

    /** Audio side: the slot's sound after what a writer may have done since the last block;
        true when a new fade starts. */
    bool followSlot (SlotSound& sound, const SlotHandOver::Use& use, PedalType chosen, int fadeLength) noexcept;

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

    /** switchSlot for a writer that already holds the board. */
    void switchHeldSlot (int slot, PedalType type, const SlotSettings* settings);
};

} // namespace quelm
