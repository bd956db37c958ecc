// Counts the heap calls (allocations and frees) the calling thread makes while it counts,
// whoever makes them: the test, the framework or a plug-in loaded into the process. The
// counting hooks live in the test program and are seen by everything it loads.
#pragma once

namespace quelm::test
{

void startCountingHeapCalls() noexcept;

/** Stops counting on this thread; returns the heap calls made since the start. */
long stopCountingHeapCalls() noexcept;

} // namespace quelm::test
