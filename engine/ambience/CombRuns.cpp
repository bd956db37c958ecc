// Comb-major processing of a block: every sample gets exactly tick ()'s arithmetic,
// and the line's positions are left as tick () would leave them.
#include "ModulatedComb.h"
#include "RingWalk.h"

#include <algorithm>
#include <cstdint>

namespace quelm
{

// Works on local copies of the line's positions, the last frame read and the damping state, and
// writes them all back at the end, so a later tick () continues exactly where the block stopped.
void DampedComb::accumulate (const Float4* in, Float4* sum, Float4 weight, int numSamples) noexcept
{
    RingWalk walk;
    walk.start (line);
    const Float4 fraction = line.fraction, oneMinusFraction = line.oneMinusFraction;
    const Float4 g = feedbackGain, a = dampingCoefficient, gain = dampingGain;
    Float4 previous = line.previousRead, y = dampingState;

    for (int done = 0; done < numSamples;)
    {
        // A run ends where the write index or any lane's read index reaches the ring's end. For
        // example, with size 100, write 90 and reads at 95, the run is min (limit, 10, 5) = 5.
        const int run = walk.runLength (numSamples - done);
        Float4* out = walk.writeFrames();

        for (int j = 0; j < run; ++j)
        {
            const Float4 c = walk.frame (j);
            // previous is the frame read one sample earlier, carried across run boundaries, so the
            // interpolation never needs a second load.
            const Float4 t = fraction * previous + oneMinusFraction * c;
            previous = c;
            y = gain * t - a * y;
            // As in tick (), the line takes g (in + y), and the damped y is what goes to the sum.
            out[j] = g * (in[done + j] + y);
            sum[done + j] += weight * y;
        }

        // Positions can only land exactly on size here, because runLength stopped there, so
        // advance's reset to 0 is the whole wrap.
        walk.advance (run);
        done += run;
    }

    walk.store();
    line.previousRead = previous;
    dampingState = y;
}

void ModulatedComb::accumulate (const Float4* in, Float4* sum, Float4 weight, int numSamples) noexcept
{
    // The sweep and the swept taps do not depend on the signal: they are worked out first,
    // so the loop over the ring has only the loads left.
    constexpr int chunk = 256;
    // The 256-sample chunk bounds these stack tables to about 12 KB, while the LFO work still runs
    // apart from the ring loop.
    alignas (16) int32_t position[chunk][4], older[chunk][4];
    Float4 fraction[chunk];

    SimdDelayLine& line = comb.line;
    const float* frames = reinterpret_cast<const float*> (line.ring);

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int count = std::min (chunk, numSamples - start);
        // A local copy of the loop's read position, stepped one frame per sample with a wrap, so
        // each sample's swept tap is found from where tick () would read.
        Float4 readPosition = line.readPosition;

        for (int i = 0; i < count; ++i)
        {
            // sweep () steps the LFO once per sample, as tick () does, so its phase stays in step
            // whichever path runs.
            const Tap tap = tapAt (readPosition, sweep());
            _mm_store_si128 (reinterpret_cast<__m128i*> (position[i]), _mm_cvttps_epi32 (tap.position.v));
            _mm_store_si128 (reinterpret_cast<__m128i*> (older[i]), _mm_cvttps_epi32 (tap.older.v));
            fraction[i] = tap.fraction;
            readPosition = Float4::wrapAbove (readPosition + Float4 (1.0f), line.sizeF);
        }

        RingWalk walk;
        walk.start (line);
        const Float4 loopFraction = line.fraction, loopOneMinusFraction = line.oneMinusFraction;
        const Float4 g = comb.feedbackGain, a = comb.dampingCoefficient, gain = comb.dampingGain;
        Float4 previous = line.previousRead, y = comb.dampingState;

        for (int done = 0; done < count;)
        {
            const int run = walk.runLength (count - done);
            Float4* out = walk.writeFrames();

            for (int j = 0; j < run; ++j)
            {
                const int i = done + j;
                const Float4 c = walk.frame (j);
                const Float4 t = loopFraction * previous + loopOneMinusFraction * c;
                previous = c;
                y = gain * t - a * y;

                const int32_t* p = position[i];
                const int32_t* q = older[i];
                // Lane k reads float k of frame p[k]: the per-lane gather of read (), done with
                // the precomputed indices.
                const Float4 at (frames[4 * p[0]], frames[4 * p[1] + 1], frames[4 * p[2] + 2], frames[4 * p[3] + 3]);
                const Float4 before (frames[4 * q[0]], frames[4 * q[1] + 1], frames[4 * q[2] + 2], frames[4 * q[3] + 3]);
                const Float4 modulated = (Float4 (1.0f) - fraction[i]) * at + fraction[i] * before;

                // Unlike DampedComb, the loop writes g y + in, and the sum takes the swept tap
                // rather than y.
                out[j] = g * y + in[start + i];
                sum[start + i] += weight * modulated;
            }

            walk.advance (run);
            done += run;
        }

        // Stored per chunk, so the next chunk's readPosition copy starts from this chunk's final
        // position.
        walk.store();
        line.previousRead = previous;
        comb.dampingState = y;
    }
}

} // namespace quelm
