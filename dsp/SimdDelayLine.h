// Ring buffer of Float4 frames read at a per-lane fractional delay.
#pragma once

#include "Float4.h"

namespace quelm
{

struct SimdDelayLine
{
    Float4* ring = nullptr;   // size frames, 16-byte aligned, owned; null until resize
    int size = 0;
    Float4 sizeF;
    int writeIndex = 0;
    Float4 readPosition;      // per lane, the frame the next read takes
    Float4 previousRead;      // per lane, the frame one older (the interpolation partner)
    Float4 delay;             // per lane, in frames, 0 to size - 1 (delayHeldInside)
    Float4 fraction;
    Float4 oneMinusFraction;
    Float4 lastOutput;        // output of the last tickFeedback
    Float4 feedback;          // per-lane feedback of tick(), set by the owner

    SimdDelayLine() = default;
    ~SimdDelayLine();
    SimdDelayLine (const SimdDelayLine&) = delete;
    SimdDelayLine& operator= (const SimdDelayLine&) = delete;

    /** Frames for a line that gives delays up to longestDelay (>= 0): the delay rounded
        up, and a few to spare for the interpolation partner and rounding. */
    static constexpr int framesHolding (double longestDelay) noexcept
    {
        const int whole = (int) longestDelay;
        return (whole < longestDelay ? whole + 1 : whole) + 4;
    }

    /** (Re)allocates and clears the ring (a new ring comes zeroed without being written).
        Never call it from the audio thread. When the allocation fails the ring stays null
        and the line must not be ticked. */
    void resize (int frames);

    /** resize when the ring does not have that many frames already (then nothing changes):
        for an owner whose line length follows the sample rate. */
    void resizeIfNeeded (int frames);

    /** Zeroes the frames, both positions and the last output, then re-applies the delay;
        keeps the allocation, so the audio thread may call it. Does nothing without a ring. */
    void clear() noexcept;

    /** clear(), of only what was written since the ring was made or last cleared: for an
        owner that calls noteWritten for every frame it writes (a pedal, in process). A pedal
        prepared again and again then never writes a silent ring over, nor brings in the
        pages it has not run through yet. */
    void clearIfWritten() noexcept;

    /** Counts frames about to be written at the write position, one a frame. */
    void noteWritten (int frames) noexcept
    {
        if (frames > 0)
            framesWritten = frames < size - framesWritten ? framesWritten + frames : size;
    }

    int framesWritten = 0;   // since the ring was zero, from frame 0 on; size once it wrapped

    /** clear without zeroing the frames: for an owner that zeroed them itself. */
    void restart() noexcept;

    /** Calls visit (Float4* first, int frames) for the newest count frames behind the write
        position (count held to 0 .. size), oldest first: at most two contiguous spans, the
        second when they wrap round the end of the ring. */
    template <typename Visit>
    void visitNewest (int count, Visit&& visit) const noexcept
    {
        if (ring == nullptr || count <= 0)
            return;
        if (count > size)
            count = size;

        const int wrapped = count - writeIndex;   // frames at the end of the ring
        if (wrapped > 0)
        {
            visit (ring + size - wrapped, wrapped);
            if (writeIndex > 0)
                visit (ring, writeIndex);
        }
        else
            visit (ring + writeIndex - count, count);
    }

    /** A delay the line can give: 0 where d <= 0 (and for a NaN lane), size - 1 where d
        is that or more. */
    Float4 delayHeldInside (Float4 d) const noexcept { return Float4::min (Float4::max (d, Float4()), sizeF - Float4 (1.0f)); }

    /** Sets the per-lane delay in frames, held inside the line (delayHeldInside). */
    void setDelay (Float4 d) noexcept { previousRead = Float4::gatherPerLane (ring, placeRead (d)); }

    /** setDelay for a line that restarts (restart, clear) before it runs again: it reads no
        frame, so it brings in no page of a ring that has not been used yet. */
    void setDelayForRestart (Float4 d) noexcept { placeRead (d); }

    /** The interpolated read that starts every tick; owners that read inline do the same. */
    Float4 readInterpolated() noexcept { return readAt (ring, readPosition, previousRead, fraction, oneMinusFraction); }

    /** Moves the read and write positions on by one frame. */
    void advance() noexcept { advancePositions (readPosition, writeIndex, sizeF, size); }

    /** One frame; feeds back the previous tick's output scaled by g. */
    Float4 tickFeedback (Float4 in, float g) noexcept
    {
        const Float4 out = readInterpolated();
        ring[writeIndex] = Float4 (g) * lastOutput + in;
        advance();
        lastOutput = out;
        return out;
    }

    /** One frame; feeds back this tick's output scaled by the feedback field. */
    Float4 tick (Float4 in) noexcept
    {
        TickRun run (*this);
        const Float4 out = run.tick (in);
        run.finish();
        return out;
    }

    /** tick over a run of frames, with what the ticks read and move held in a copy that
        stays in registers (the line's own fields could alias the frames written). The line
        gets its positions back with finish; nothing else may use it meanwhile. */
    class TickRun
    {
    public:
        explicit TickRun (SimdDelayLine& l) noexcept
            : line (l), ring (l.ring), size (l.size), sizeF (l.sizeF), writeIndex (l.writeIndex),
              readPosition (l.readPosition), previousRead (l.previousRead), fraction (l.fraction),
              oneMinusFraction (l.oneMinusFraction), feedback (l.feedback)
        {
        }

        Float4 tick (Float4 in) noexcept
        {
            const Float4 out = readAt (ring, readPosition, previousRead, fraction, oneMinusFraction);
            ring[writeIndex] = feedback * out + in;
            advancePositions (readPosition, writeIndex, sizeF, size);
            return out;
        }

        void finish() noexcept
        {
            line.writeIndex = writeIndex;
            line.readPosition = readPosition;
            line.previousRead = previousRead;
        }

    private:
        SimdDelayLine& line;
        Float4* const ring;
        const int size;
        const Float4 sizeF;
        int writeIndex;
        Float4 readPosition, previousRead;
        const Float4 fraction, oneMinusFraction, feedback;
    };

private:
    /** setDelay but for the read of the interpolation partner, whose frame it returns. */
    Float4 placeRead (Float4 d) noexcept
    {
        delay = delayHeldInside (d);
        const Float4 whole = Float4::truncate (delay);

        readPosition = Float4::wrapBelow (Float4 ((float) writeIndex) - whole, sizeF);
        fraction = delay - whole;
        oneMinusFraction = Float4 (1.0f) - fraction;
        return Float4::wrapBelow (readPosition - Float4 (1.0f), sizeF);
    }

    static Float4 readAt (const Float4* ring, Float4 readPosition, Float4& previousRead, Float4 fraction,
                          Float4 oneMinusFraction) noexcept
    {
        const Float4 c = Float4::gatherPerLane (ring, readPosition);
        const Float4 out = fraction * previousRead + oneMinusFraction * c;
        previousRead = c;
        return out;
    }

    static void advancePositions (Float4& readPosition, int& writeIndex, Float4 sizeF, int size) noexcept
    {
        readPosition = Float4::wrapAbove (readPosition + Float4 (1.0f), sizeF);
        if (++writeIndex >= size)
            writeIndex = 0;
    }
};

} // namespace quelm
