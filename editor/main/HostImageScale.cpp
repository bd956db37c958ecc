/*
 * Keeps the scale a host last asked for and, just before an editor loads its images with no other
 * editor open, sets or clears the main display scale override from it.
 */
#include "editor/main/HostImageScale.h"

#include "widgets/ScaledImage.h"

namespace quelm
{

namespace
{
    float hostScale = 1.0f;
    bool densityPinnedByHost = false;
}

void noteHostScale (float scale)
{
    hostScale = scale;
}

void chooseImageDensity (bool otherEditorsOpen)
{
    if (otherEditorsOpen)
        return;

    if (hostScale > 1.0f)
    {
        setMainDisplayScaleOverride (hostScale);
        // Remembered so that a later scale of 1 or less undoes only an override set here.
        densityPinnedByHost = true;
    }
    else if (densityPinnedByHost)
    {
        setMainDisplayScaleOverride (0.0);
        densityPinnedByHost = false;
    }
}

} // namespace quelm
