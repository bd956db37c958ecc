#include "SimdDelayLine.h"

#include "AlignedMemory.h"

#include <algorithm>

namespace quelm
{

namespace
{
    std::size_t ringBytes (int frames) noexcept { return sizeof (Float4) * (std::size_t) frames; }
}

SimdDelayLine::~SimdDelayLine()
{
    releaseZeroed (ring, ringBytes (size));
}

void SimdDelayLine::resize (int frames)
{
    frames = std::max (frames, 1);

    if (ring != nullptr && size == frames)
    {
        clear();
        return;
    }

    // A new ring comes zeroed, and is not touched here: what is fresh from the system
    // costs nothing until the line runs through it.
    releaseZeroed (ring, ringBytes (size));
    size = frames;
    sizeF = Float4 ((float) (unsigned int) frames);
    ring = static_cast<Float4*> (allocZeroed (ringBytes (frames)));
    delay = delayHeldInside (delay);
    restart();
}

void SimdDelayLine::resizeIfNeeded (int frames)
{
    if (ring == nullptr || size != std::max (frames, 1))
        resize (frames);
}

void SimdDelayLine::clear() noexcept
{
    if (ring == nullptr)
        return;

    std::fill (ring, ring + size, Float4());
    restart();
}

void SimdDelayLine::clearIfWritten() noexcept
{
    if (ring == nullptr || framesWritten == 0)
        return;

    // Writes start at frame 0 once the ring is zero, so before they wrap only the frames
    // up to the count hold anything.
    std::fill (ring, ring + std::min (framesWritten, size), Float4());
    restart();
}

void SimdDelayLine::restart() noexcept
{
    if (ring == nullptr)
        return;

    // The frames are zero: so is the partner, and reading it would only bring in its page.
    writeIndex = 0;
    framesWritten = 0;
    lastOutput = Float4();
    placeRead (delay);
    previousRead = Float4();
}

} // namespace quelm
