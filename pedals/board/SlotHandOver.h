// Hands a board slot's pedals between the audio thread and the threads that
// switch, restore or prepare them.
//
// The audio thread uses pedals of the slot between acquire and release; it never
// waits. It may play several of them at once (one fading into another, or one for each
// sound of a chain change). A writer that wants to (re)initialise a pedal first claims
// it, waits until no audio-side use is in flight, works on the pedal and publishes it
// last, which ends the claim. While a pedal is claimed the audio side uses every pedal
// of the slot but that one, and takes no knob values into it (they belong to the pedal
// being prepared); a park claims every pedal: the slot then plays nothing. The slot's
// owner names pedals by small ids (below 0xfd), one per pedal of the slot.
//
// The audio side announces its use before it reads the claim, and a writer claims
// before it checks for uses (all sequentially consistent), so at least one side sees
// the other: either the writer waits for the use to end, or the audio side sees the
// claim. Every publish advances a generation, from which the audio side learns that
// there is a publish it has not followed yet (the owner counts which pedals were
// prepared afresh). A publish for a change of the whole chain (a preset) says so: the
// audio side follows it only when that change starts.
//
// Writers may come from several threads (the editor parks a slot while a host restore
// publishes one), so every change of the word is one compare-and-swap: a change made
// between another writer's read and its write is never undone by that write. The word's
// type is a parameter only so that a test can stop a writer between the two.
#pragma once


#include <atomic>
#include <cstdint>
#include <thread>

namespace quelm
{

template <typename Word>
class SlotHandOverOn
{
public:
    /** What a writer is doing to the slot. */
    enum Claim : int
    {
        noClaim = 0xff,     // nothing: every pedal plays, knob values go in
        allPedals = 0xfd    // nothing plays, knob values stay out
                            // any other value: that pedal is being prepared
    };

    /** What the audio side may use until release(). */
    struct Use
    {
        int published = 0;          // the id of the pedal published last
        int claim = noClaim;
        std::uint32_t generation = 0;
        bool awaitsChain = false;   // the publish waits for a change of the whole chain

        /** The pedal with this id may play (id 0, the empty pedal, never needs to). */
        bool mayPlay (int id) const noexcept { return id != 0 && claim != allPedals && claim != id; }
    };

    // Audio side ------------------------------------------------------------------
    /** Begins a use of the slot's pedals as the word allows; pair with release(). */
    Use acquire() noexcept
    {
        activeUses.fetch_add (1, std::memory_order_seq_cst);
        return decode (word.load (std::memory_order_seq_cst));
    }

    /** Ends a use that acquire() began. */
    void release() noexcept
    {
        activeUses.fetch_sub (1, std::memory_order_release);
    }

    // Writer side -----------------------------------------------------------------
    /** No new use of the pedal begins after this returns (see waitUntilIdle). */
    void claim (int id) noexcept { setClaim (id); }

    /** No pedal of the slot plays until the next publish. */
    void park() noexcept { setClaim (allPedals); }

    /** After a claim or park, returns once every use in flight has ended. */
    void waitUntilIdle() const noexcept
    {
        while (activeUses.load (std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
    }

    /** Makes a pedal the slot's (fully prepared, or one that plays as it is) and ends any claim. */
    void publish (int id, bool awaitsChain = false) noexcept
    {
        change ([id, awaitsChain] (Use now) { return Use { id, noClaim, now.generation + 1, awaitsChain }; });
    }

    int publishedId() const noexcept { return decode (word.load (std::memory_order_acquire)).published; }

    /** The word as it is, without a use (what the audio side would see next). */
    Use peek() const noexcept { return decode (word.load (std::memory_order_acquire)); }

private:
    // Bits 0-7 the published pedal, 8-15 the claim, 16-30 the generation, 31 the publish
    // awaits a chain change. Only the writers change the word.
    static constexpr std::uint32_t generationMask = 0x7fff;
    static constexpr std::uint32_t chainBit = 1u << 31;

    static std::uint32_t encode (Use u) noexcept
    {
        return (std::uint32_t) (u.published & 0xff) | ((std::uint32_t) (u.claim & 0xff) << 8)
             | ((u.generation & generationMask) << 16) | (u.awaitsChain ? chainBit : 0u);
    }

    static Use decode (std::uint32_t w) noexcept
    {
        return { (int) (w & 0xff), (int) ((w >> 8) & 0xff), (w >> 16) & generationMask, (w & chainBit) != 0 };
    }

    void setClaim (int claim) noexcept
    {
        change ([claim] (Use now) { return Use { now.published, claim, now.generation, now.awaitsChain }; });
    }

    /** Replaces the word with next (what it is now), in one swap. */
    template <typename Next>
    void change (Next next) noexcept
    {
        std::uint32_t now = word.load (std::memory_order_relaxed);
        while (! word.compare_exchange_weak (now, encode (next (decode (now))), std::memory_order_seq_cst,
                                             std::memory_order_relaxed))
        {
        }
    }

    Word word { encode ({ 0, noClaim, 0, false }) };
    std::atomic<int> activeUses { 0 };
};

using SlotHandOver = SlotHandOverOn<std::atomic<std::uint32_t>>;

} // namespace quelm
