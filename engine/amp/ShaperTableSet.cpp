#include "ShaperTableSet.h"

#include "AmpBandLayout.h"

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

    /** Storage for one set's tables. The tables fill 4 MiB, written once and then read at
        random by the audio thread: on 2 MiB boundaries and offered as huge pages, a new set
        costs two page faults instead of a thousand (on some virtual machines 15 ms of its
        load), and its lookups far fewer address-translation misses. */
    AlignedArray<float> allocateBandTables() noexcept
    {
        constexpr std::size_t bytes = bandFloats * sizeof (float);
        constexpr std::size_t hugePageBytes = 2u << 20;
        void* tables = alignedAlloc (bytes, hugePageBytes);
#if defined (__linux__) && defined (MADV_HUGEPAGE)
        if (tables != nullptr)
            madvise (tables, bytes, MADV_HUGEPAGE);   // a hint: without huge pages nothing changes
#endif
        return AlignedArray<float> (static_cast<float*> (tables));
    }
}

ShaperTableSetBuilder::ShaperTableSetBuilder()
    : set (new (std::nothrow) ShaperTableSet())
{
    if (set != nullptr)
        set->bandTables = allocateBandTables();
}

void ShaperTableSetBuilder::append (const unsigned char* bytes, std::size_t size) noexcept
{
    if (! isValid())
        return;

    float* const tables = set->bandTables.get();

    while (size > 0 && received < shaperTableSetBytes)
    {
        const std::size_t inEntry = received % 16;
        const std::size_t take = std::min (size, 16 - inEntry);
        std::memcpy (partial + inEntry, bytes, take);
        bytes += take;
        size -= take;
        received += take;

        if (received % 16 != 0)
            continue;

        // A whole Float4 entry: table t, entry i; lane L goes to band 4L + t.
        const std::size_t entryStart = received - 16;
        if (entryStart < tableSectionBytes)
        {
            const std::size_t t = entryStart / tableBytes;
            const std::size_t i = (entryStart % tableBytes) / 16;
            for (std::size_t lane = 0; lane < 4; ++lane)
                tables[(4 * lane + t) * powerTableSize + i] = readFloat (partial + 4 * lane);
        }
        else
        {
            const std::size_t row = (entryStart - tableSectionBytes) / 16;
            set->bandOffsets[row] = Float4 (readFloat (partial), readFloat (partial + 4),
                                            readFloat (partial + 8), readFloat (partial + 12));
        }

        // Whole entries that follow go straight from the piece.
        while (size >= 16 && received + 16 <= tableSectionBytes)
        {
            const std::size_t t = received / tableBytes;
            const std::size_t i = (received % tableBytes) / 16;
            for (std::size_t lane = 0; lane < 4; ++lane)
                tables[(4 * lane + t) * powerTableSize + i] = readFloat (bytes + 4 * lane);
            bytes += 16;
            size -= 16;
            received += 16;
        }
    }

    if (size > 0)
        received = shaperTableSetBytes + 1;   // more bytes than a set holds
}

SharedShaperTables ShaperTableSetBuilder::finish() noexcept
{
    if (! isValid() || received != shaperTableSetBytes)
        return nullptr;

    applyStartRamps (set->bandTables.get());
    return SharedShaperTables (set.release());
}

SharedShaperTables makeShaperTableSet (const unsigned char* inflated, std::size_t size) noexcept
{
    if (inflated == nullptr || size != shaperTableSetBytes)
        return nullptr;

    ShaperTableSetBuilder builder;
    builder.append (inflated, size);
    return builder.finish();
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
        return SharedShaperTables (set.release());
    });
}

} // namespace quelm
