#include "engine/processor/DeferredStorage.h"

#include <map>
#include <mutex>
#include <new>

namespace quelm
{

namespace
{
    struct Holds
    {
        struct Entry
        {
            int count = 0;
            bool deleted = false;   // the object is gone; its storage waits for the last hold
        };

        std::mutex lock;
        std::map<const void*, Entry> entries;
    };

    // Never destroyed: an object may be deleted while static objects are torn down.
    Holds& holds()
    {
        static Holds* const instance = new Holds();
        return *instance;
    }
}

void deferred_storage::freeOrDefer (void* object) noexcept
{
    {
        Holds& h = holds();
        const std::lock_guard<std::mutex> guard (h.lock);
        const auto entry = h.entries.find (object);
        if (entry != h.entries.end())
        {
            entry->second.deleted = true;
            return;
        }
    }

    ::operator delete (object);
}

bool deferred_storage::isWaiting (const void* object)
{
    Holds& h = holds();
    const std::lock_guard<std::mutex> guard (h.lock);
    const auto entry = h.entries.find (object);
    return entry != h.entries.end() && entry->second.deleted;
}

StorageHold::StorageHold (const void* objectToHold) : object (objectToHold)
{
    Holds& h = holds();
    const std::lock_guard<std::mutex> guard (h.lock);
    ++h.entries[object].count;
}

StorageHold::~StorageHold()
{
    bool freeNow = false;
    {
        Holds& h = holds();
        const std::lock_guard<std::mutex> guard (h.lock);
        const auto entry = h.entries.find (object);
        if (entry == h.entries.end() || --entry->second.count > 0)
            return;

        freeNow = entry->second.deleted;
        h.entries.erase (entry);
    }

    if (freeNow)
        ::operator delete (const_cast<void*> (object));
}

} // namespace quelm
