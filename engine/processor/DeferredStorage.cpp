#include "engine/processor/DeferredStorage.h"

#include <mutex>
#include <new>

namespace quelm
{

/** Every hold alive, linked through the holds. Constant-initialised and trivially
    destroyed, so it works at any point of the module's life. */
struct StorageHolds
{
    static inline std::mutex lock;
    static inline StorageHold* first = nullptr;

    /** Calls f on every hold of object; the caller holds the lock. */
    template <typename Function>
    static void forEachHoldOf (const void* object, Function&& f)
    {
        for (auto* hold = first; hold != nullptr; hold = hold->next)
            if (hold->object == object)
                f (*hold);
    }

    static void link (StorageHold& hold)
    {
        hold.next = first;
        if (first != nullptr)
            first->previous = &hold;
        first = &hold;
    }

    /** Marks every hold of object: its storage now waits for them. False when none. */
    static bool markDeleted (const void* object)
    {
        bool held = false;
        forEachHoldOf (object, [&held] (StorageHold& hold) { hold.objectDeleted = held = true; });
        return held;
    }

    static bool isWaiting (const void* object)
    {
        bool waiting = false;
        forEachHoldOf (object, [&waiting] (StorageHold& hold) { waiting = waiting || hold.objectDeleted; });
        return waiting;
    }

    static void unlink (StorageHold& hold)
    {
        (hold.previous != nullptr ? hold.previous->next : first) = hold.next;
        if (hold.next != nullptr)
            hold.next->previous = hold.previous;
    }
};

StorageHold::StorageHold (const void* objectToHold) : object (objectToHold)
{
    const std::lock_guard<std::mutex> guard (StorageHolds::lock);
    StorageHolds::link (*this);
}

StorageHold::~StorageHold()
{
    bool lastHoldOfDeletedObject = false;
    {
        const std::lock_guard<std::mutex> guard (StorageHolds::lock);
        StorageHolds::unlink (*this);

        bool othersRemain = false;
        StorageHolds::forEachHoldOf (object, [&othersRemain] (StorageHold&) { othersRemain = true; });
        lastHoldOfDeletedObject = objectDeleted && ! othersRemain;
    }

    if (lastHoldOfDeletedObject)
        ::operator delete (const_cast<void*> (object));
}

void deferred_storage::freeOrDefer (void* object) noexcept
{
    bool held = false;
    {
        const std::lock_guard<std::mutex> guard (StorageHolds::lock);
        held = StorageHolds::markDeleted (object);
    }

    if (! held)
        ::operator delete (object);
}

bool deferred_storage::isWaiting (const void* object)
{
    const std::lock_guard<std::mutex> guard (StorageHolds::lock);
    return StorageHolds::isWaiting (object);
}

} // namespace quelm
