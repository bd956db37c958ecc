// Zeroes a set of buffers a bounded share at a time, so that silencing every line of a
// large reverb never costs one audio block more than its share.
#pragma once

#include <algorithm>
#include <cstddef>

namespace quelm
{

class GradualClear
{
public:
    static constexpr int maxSpans = 24;

    /** Forgets every buffer and any clear in progress. */
    void reset() noexcept
    {
        numSpans = 0;
        span = 0;
        offset = 0;
    }

    /** Adds count floats at data to the buffers to clear (null or empty ones are skipped). */
    void add (float* data, std::size_t count) noexcept
    {
        if (data != nullptr && count > 0 && numSpans < maxSpans)
            spans[numSpans++] = { data, count };
    }

    /** True while some buffer is not cleared yet. */
    bool isRunning() const noexcept { return span < numSpans; }

    /** Zeroes at most budget more floats; true once every buffer is zero. */
    bool advance (std::size_t budget) noexcept
    {
        while (span < numSpans && budget > 0)
        {
            const Span& s = spans[span];
            const std::size_t n = std::min (budget, s.count - offset);
            std::fill (s.data + offset, s.data + offset + n, 0.0f);
            budget -= n;
            offset += n;

            if (offset == s.count)
            {
                ++span;
                offset = 0;
            }
        }

        return ! isRunning();
    }

private:
    struct Span
    {
        float* data;
        std::size_t count;
    };

    Span spans[maxSpans] {};
    int numSpans = 0;
    int span = 0;               // the buffer being cleared
    std::size_t offset = 0;     // floats of it already zero
};

} // namespace quelm
