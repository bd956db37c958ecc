// What the processor asks of its open editor after a state restore, so that the
// processor needs nothing of the editor but this.
#pragma once

namespace quelm
{

class StateRestoreListener
{
public:
    virtual ~StateRestoreListener() = default;

    /** The processor's state was restored: show every value, choice and pedal again.
        Called on the message thread only. */
    virtual void processorStateRestored() = 0;
};

} // namespace quelm
