/*
 * Runs tickLanes' four independent all-passes over a block in place, walking the ring in wrap-free
 * runs so each lane's read is a load at a fixed offset rather than a gather. The line's positions,
 * previousRead and lastOutput are written back, so tickLanes or tickCascade can continue
 * seamlessly afterwards.
 */
#include "ReverbAllPass.h"

#include "RingWalk.h"

namespace quelm
{

void ReverbAllPass::processLanes (Float4* io, int numSamples) noexcept
{
    // The same arithmetic as tickLanes, with the reads walked in runs.
    RingWalk walk;
    walk.start (line);
    const Float4 fraction = line.fraction, oneMinusFraction = line.oneMinusFraction, c = line.feedback;
    // All-ones in lanes whose delay is 0 or less: those lanes use their own input as t instead of
    // the ring read.
    const Float4 readsOwnInput = _mm_cmple_ps (line.delay, _mm_setzero_ps());
    Float4 previous = line.previousRead, out = lastOutput;

    for (int done = 0; done < numSamples;)
    {
        const int run = walk.runLength (numSamples - done);
        Float4* ring = walk.writeFrames();

        for (int j = 0; j < run; ++j)
        {
            const Float4 frame = walk.frame (j);
            const Float4 read = fraction * previous + oneMinusFraction * frame;
            previous = frame;

            const Float4 in = io[done + j];
            const Float4 t = simdSelect (readsOwnInput, in, read);
            // w goes into the ring and out = t - c w, so each lane passes all frequencies at unit
            // gain with the coefficient c.
            const Float4 w = c * t + in;
            ring[j] = w;
            out = t - c * w;
            io[done + j] = out;
        }

        walk.advance (run);
        done += run;
    }

    walk.store();
    line.previousRead = previous;
    // tickCascade chains its lanes from lastOutput, so it must hold the block's last output.
    lastOutput = out;
}

} // namespace quelm
