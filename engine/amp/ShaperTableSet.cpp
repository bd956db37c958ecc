#include "ShaperTableSet.h"

#include "AmpBandLayout.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#if defined (__linux__)
 #include <sys/mman.h>
#endif

namespace quelm
{

namespace
{
    constexpr std::size_t tableBytes = (std::size_t) powerTableSize * sizeof (Float4);
    constexpr std::size_t tableSectionBytes = 4 * tableBytes;
    constexpr std::size_t bandFloats = (std::size_t) AmpBandLayout::numBands * powerTableSize;

    /** The table index up to which lane 0 of table t is made linear after loading. */
    constexpr int lane0FadeLength[4] = { 30000, 20000, 5000, 1000 };
    constexpr int startRampLength = 150;

    /** Entries 0 .. length - 1 become 0, step, 2·step, ... (repeated addition), step = entry[length] / length. */
    void rampColumn (float* column, int length) noexcept
    {
        const float step = column[length] / (float) length;
        float value = 0.0f;
        for (int i = 0; i < length; ++i)
        {
            column[i] = value;
            value += step;
        }
    }

    /** Every band starts with a straight ramp; the lowest band of each row (lane 0 of its
        table) is then linear much further up. */
    void applyStartRamps (float* bandTables) noexcept
    {
        for (int band = 0; band < AmpBandLayout::numBands; ++band)
            rampColumn (bandTables + (std::size_t) band * powerTableSize, startRampLength);

        for (int row = 0; row < 4; ++row)
            rampColumn (bandTables + (std::size_t) row * powerTableSize, lane0FadeLength[row]);
    }

    float readFloat (const unsigned char* p) noexcept
    {
        float f;
        std::memcpy (&f, p, sizeof f);
        return f;
    }

    constexpr int linearSlot = AmpBandLayout::numTableSets;

    /** Every set an engine holds is shared; the few used last are also kept when no engine
        holds them any more, so that going back to a recent amplifier loads nothing. */
    class SetCache
    {
    public:
        SharedShaperTables find (int slot, SharedShaperTables (*make) (int))
        {
            SharedShaperTables dropped;   // released after the lock: freeing 4 MiB takes a while
            {
                const std::lock_guard<std::mutex> lock (mutex);
                if (auto set = sets[slot].lock())
                {
                    dropped = remember (slot, set);
                    return set;
                }
            }

            // Made outside the lock: another instance's load does not wait for this one.
            SharedShaperTables made = make (slot);
            if (made == nullptr)
                return made;

            const std::lock_guard<std::mutex> lock (mutex);
            if (auto set = sets[slot].lock())
                made = set;   // another thread made it meanwhile
            else
                sets[slot] = made;
            dropped = remember (slot, made);
            return made;
        }

    private:
        std::mutex mutex;
        std::weak_ptr<const ShaperTableSet> sets[AmpBandLayout::numTableSets + 1];

        // The embedded sets used last, most recent first (the linear tables are not kept).
        SharedShaperTables recent[recentShaperTableSets];
        int recentSlots[recentShaperTableSets] {};
        int numRecent = 0;

        /** Puts the set first among the recent ones; returns the one that dropped out, if any. */
        SharedShaperTables remember (int slot, const SharedShaperTables& set)
        {
            if (slot == linearSlot)
                return nullptr;

            int i = 0;
            while (i < numRecent && recentSlots[i] != slot)
                ++i;

            SharedShaperTables dropped;
            if (i == numRecent)
            {
                if (numRecent < recentShaperTableSets)
                    ++numRecent;
                i = numRecent - 1;
                dropped = std::move (recent[i]);
            }

            for (; i > 0; --i)
            {
                recent[i] = std::move (recent[i - 1]);
                recentSlots[i] = recentSlots[i - 1];
            }
            recent[0] = set;
            recentSlots[0] = slot;
            return dropped;
        }
    };

    SetCache& setCache()
    {
        static SetCache cache;
        return cache;
    }

    /** The tables of the set that went last, kept for the next set made. A set's 4 MiB of new
        memory are zeroed by the kernel page by page as the decode first writes them, which
        takes about as long as the decode itself; memory written before costs nothing of the
        kind. Constant-initialised, so it goes after every other static that may hold a set. */
    struct SpareTables
    {
        std::atomic<float*> tables { nullptr };
        ~SpareTables() { alignedFree (tables.exchange (nullptr)); }
    };
    SpareTables spareTables;

    /** The deleter of every set: its tables become the spare unless there is one already. */
    void releaseSet (const ShaperTableSet* set) noexcept
    {
        auto* owned = const_cast<ShaperTableSet*> (set);
        float* const tables = owned->bandTables.release();
        float* none = nullptr;
        if (tables != nullptr && ! spareTables.tables.compare_exchange_strong (none, tables, std::memory_order_acq_rel))
            alignedFree (tables);
        delete owned;
    }

    /** Storage for one set's tables. The tables fill 4 MiB, written once and then read at
        random by the audio thread: on 2 MiB boundaries and offered as huge pages, a new set
        costs two page faults instead of a thousand (on some virtual machines 15 ms of its
        load), and its lookups far fewer address-translation misses. Behind the tables lies
        room for the set's offsets, where its decode writes them. */
    AlignedArray<float> allocateBandTables() noexcept
    {
        static_assert (shaperTableSetBytes == bandFloats * sizeof (float) + sizeof (ShaperTableSet::bandOffsets));
        if (float* const spare = spareTables.tables.exchange (nullptr, std::memory_order_acq_rel))
            return AlignedArray<float> (spare);

        constexpr std::size_t bytes = shaperTableSetBytes;
        constexpr std::size_t hugePageBytes = 2u << 20;
        void* tables = alignedAlloc (bytes, hugePageBytes);
#if defined (__linux__) && defined (MADV_HUGEPAGE)
        if (tables != nullptr)
            madvise (tables, bytes, MADV_HUGEPAGE);   // a hint: without huge pages nothing changes
#endif
        return AlignedArray<float> (static_cast<float*> (tables));
    }

    /** A new set whose tables (as stored, before the start ramps) and offsets fill writes,
        returning true; null when it returns false or memory runs out. */
    template <typename Fill>
    SharedShaperTables makeSet (Fill&& fill) noexcept
    {
        try
        {
            std::unique_ptr<ShaperTableSet> set (new ShaperTableSet());
            set->bandTables = allocateBandTables();
            float* const tables = set->bandTables.get();
            if (tables == nullptr || ! fill (tables, set->bandOffsets))
                return nullptr;

            applyStartRamps (tables);
            return SharedShaperTables (set.release(), releaseSet);
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }

    Float4 readFloat4 (const unsigned char* p) noexcept
    {
        return Float4 (readFloat (p), readFloat (p + 4), readFloat (p + 8), readFloat (p + 12));
    }
}

SharedShaperTables makeShaperTableSet (const unsigned char* inflated, std::size_t size) noexcept
{
    if (inflated == nullptr || size != shaperTableSetBytes)
        return nullptr;

    return makeSet ([inflated] (float* tables, Float4 (&offsets)[4])
    {
        // Entry i of table t: lane L goes to band 4L + t.
        for (std::size_t t = 0; t < 4; ++t)
            for (std::size_t i = 0; i < (std::size_t) powerTableSize; ++i)
            {
                const unsigned char* entry = inflated + t * tableBytes + 16 * i;
                for (std::size_t lane = 0; lane < 4; ++lane)
                    tables[(4 * lane + t) * powerTableSize + i] = readFloat (entry + 4 * lane);
            }
        for (std::size_t row = 0; row < 4; ++row)
            offsets[row] = readFloat4 (inflated + tableSectionBytes + 16 * row);
        return true;
    });
}

SharedShaperTables loadPackedShaperTableSet (const void* packed, std::size_t size) noexcept
{
    return makeSet ([packed, size] (float* tables, Float4 (&offsets)[4])
    {
        if (! unpackShaperTableSet (packed, size, tables))
            return false;
        const auto* stored = reinterpret_cast<const unsigned char*> (tables + bandFloats);
        for (std::size_t row = 0; row < 4; ++row)
            offsets[row] = readFloat4 (stored + 16 * row);
        return true;
    });
}

SharedShaperTables findOrMakeSharedShaperTables (int key, SharedShaperTables (*make) (int))
{
    if (key < 0 || key > linearSlot)
        return nullptr;
    return setCache().find (key, make);
}

SharedShaperTables sharedLinearShaperTables()
{
    return setCache().find (linearSlot, [] (int) -> SharedShaperTables
    {
        auto linear = buildPowerTable (Float4 (1.0f));
        std::unique_ptr<ShaperTableSet> set (new (std::nothrow) ShaperTableSet());
        if (linear == nullptr || set == nullptr)
            return nullptr;

        set->bandTables = allocateBandTables();
        if (set->bandTables == nullptr)
            return nullptr;

        const Float4* const four[4] = { linear.get(), linear.get(), linear.get(), linear.get() };
        storeBandMajor (four, set->bandTables.get());
        return SharedShaperTables (set.release(), releaseSet);
    });
}

} // namespace quelm
