// Linear ramp from the current value to a target over a number of samples.
#pragma once

namespace quelm
{

struct ParamSmoother
{
    float current = 0.0f;    // value at the last sample produced
    float target = 0.0f;     // where the ramp is heading, and the value once it ended
    float step = 0.0f;
    int countdown = 0;       // samples the running ramp still has to go; <= 0: no ramp
    int rampLength = 256;    // length used by the next retarget

    /** Jumps to value with no ramp. */
    void snap (float value) noexcept
    {
        current = value;
        target = value;
        step = 0.0f;
        countdown = 0;
        rampLength = 256;
    }

    /** Starts a ramp over rampLength when value differs from the target (or either is NaN). */
    void setTarget (float value) noexcept
    {
        if (! (value == target))
        {
            target = value;
            countdown = rampLength;
            // A length of 0 gives a meaningless step with no ramp: next() returns the target at once.
            step = (value - current) / (float) rampLength;
        }
    }

    /** The per-block form: a changed value is reached by the end of the block. */
    void setTargetForBlock (float value, int numSamples) noexcept
    {
        rampLength = numSamples;
        setTarget (value);
    }

    float next() noexcept
    {
        if (countdown > 0)
        {
            current += step;
            --countdown;
            return current;
        }
        return target;
    }

    bool isRamping() const noexcept { return countdown > 0; }
};

} // namespace quelm
