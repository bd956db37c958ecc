// What the processor asks of every editor open on it, so that the processor needs
// nothing of the editor but this, and the list of those editors.
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

namespace quelm
{

class EditorLink
{
public:
    virtual ~EditorLink() = default;

    /** The processor's state was restored: show every value, choice and pedal again.
        Called on the message thread only. */
    virtual void processorStateRestored() = 0;

    /** The processor is being destroyed (a host may do that before it closes the editor):
        from now on the editor must not touch it. */
    virtual void processorGoing() = 0;
};

/** The editors open on one processor. Editors come and go on the message thread; the
    list is guarded all the same, since a host may destroy the processor elsewhere. */
class EditorLinks
{
public:
    void add (EditorLink* editor)
    {
        const std::lock_guard<std::mutex> guard (lock);
        links.push_back (editor);
    }

    void remove (EditorLink* editor)
    {
        const std::lock_guard<std::mutex> guard (lock);
        links.erase (std::remove (links.begin(), links.end(), editor), links.end());
    }

    /** Calls f on every open editor, outside the lock, so f may add or remove editors. */
    template <typename Function>
    void forEach (Function&& f)
    {
        for (auto* editor : copy())
            f (*editor);
    }

    /** Tells every open editor that the processor is going, and forgets them all. */
    void processorGoing()
    {
        std::vector<EditorLink*> going;
        {
            const std::lock_guard<std::mutex> guard (lock);
            going.swap (links);
        }
        for (auto* editor : going)
            editor->processorGoing();
    }

private:
    std::vector<EditorLink*> copy()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return links;
    }

    std::mutex lock;
    std::vector<EditorLink*> links;
};

} // namespace quelm
