// Remembers what a filter was last designed from, so that a per-frame design whose
// inputs did not move is skipped: designs are pure functions of their inputs and the
// filter keeps its coefficients, so skipping one leaves the output bit for bit the same.
#pragma once

#include <limits>

namespace quelm
{

template <int numInputs>
class DesignInputs
{
public:
    DesignInputs() noexcept { forget(); }

    /** True (and the inputs are remembered) when any differs from the last design's;
        always true after forget(). */
    bool changed (const float (&inputs)[numInputs]) noexcept
    {
        bool moved = false;
        for (int i = 0; i < numInputs; ++i)
            moved = moved || ! (inputs[i] == last[i]);

        if (moved)
            for (int i = 0; i < numInputs; ++i)
                last[i] = inputs[i];
        return moved;
    }

    /** The next design must happen (e.g. the sample rate changed). */
    void forget() noexcept
    {
        for (auto& value : last)
            value = std::numeric_limits<float>::quiet_NaN();   // equal to nothing
    }

private:
    float last[numInputs];
};

} // namespace quelm
