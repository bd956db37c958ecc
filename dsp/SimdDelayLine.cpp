#include "SimdDelayLine.h"

#include "AlignedMemory.h"

#include <algorithm>

namespace quelm
{

SimdDelayLine::~SimdDelayLine()
{
    alignedFree (ring);
}

void SimdDelayLine::resize (int frames)
{
    frames = std::max (frames, 1);

    if (ring == nullptr || size != frames)
    {
        releaseAlignedBuffer (&ring);
        size = frames;
        sizeF = Float4 ((float) (unsigned int) frames);
        ring = allocFloat4Array ((std::size_t) frames);
        delay = delayHeldInside (delay);

        if (ring == nullptr)
            return;
    }

    clear();
}

void SimdDelayLine::clear() noexcept
{
    if (ring == nullptr)
        return;

    std::fill (ring, ring + size, Float4());
    restart();
}

void SimdDelayLine::restart() noexcept
{
    if (ring == nullptr)
        return;

    writeIndex = 0;
    lastOutput = Float4();
    setDelay (delay);
}

} // namespace quelm
