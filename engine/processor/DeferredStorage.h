// Keeps an object's storage after its destructor has run, until the last hold on it
// is released.
//
// A host may destroy the processor while its editor is still open. The editor lets go
// of the processor at once (the processor tells it), but the framework's editor base
// and format wrapper still reach the processor's storage when the editor is deleted
// later. The processor's operator delete therefore hands its storage here, and every
// editor holds it for its whole life.
//
// The holds themselves are the only record (a list through them, under one lock): no
// allocation, and nothing stays behind once the last editor has gone, so the module
// can be unloaded at any time no editor is open.
#pragma once

namespace quelm
{

/** A hold on an object's storage for the life of the holder. */
class StorageHold
{
public:
    explicit StorageHold (const void* object);
    ~StorageHold();

    StorageHold (const StorageHold&) = delete;
    StorageHold& operator= (const StorageHold&) = delete;

private:
    friend struct StorageHolds;

    const void* object;
    bool objectDeleted = false;   // the object is gone; its storage waits for its last hold
    StorageHold* previous = nullptr;
    StorageHold* next = nullptr;
};

namespace deferred_storage
{
    /** Frees object's storage now, or when the last hold on it is released. For the
        operator delete of a class whose storage may be held. */
    void freeOrDefer (void* object) noexcept;

    /** Whether object's storage waits for a hold to be released (for tests). */
    bool isWaiting (const void* object);
}

} // namespace quelm
