// Embedded images at the main display's density.
//
// Every image exists twice among the embedded resources: NAME_png at single
// density and NAME2x_png with twice the pixel width and height. The main
// display's scale factor decides which one is loaded, and the drawing helpers
// divide the pixel size by the same factor again, so an image covers the same
// logical area at any density. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelm
{

/** The image NAME at the main display's density: "NAME2x_png" when the scale
    is above 1, else "NAME_png". Decoded once through the image cache; a name
    without a resource gives an empty image, which draws nothing. */
juce::Image loadScaledImage (const juce::String& name);

/** Starts decoding the images NAME, in this order and at the density
    loadScaledImage would take now, on a worker thread, so that an editor's
    largest images decode while it builds its controls. A later loadScaledImage
    of one of them waits for that decode instead of starting its own. Images
    already cached are skipped. */
void prefetchScaledImages (const juce::StringArray& names);

/** Waits for the prefetched images no loadScaledImage has taken yet and puts
    them into the image cache; after it the worker thread is gone. */
void finishImagePrefetch();

/** The main display's scale (physical pixels per logical pixel), read afresh
    on every call: the first display flagged as main, else the first one. */
float getMainDisplayScale();

/** Pins the scale getMainDisplayScale() reports, for tests that need a
    density the machine's display does not have. 0 follows the display again. */
void setMainDisplayScaleOverride (double scale);

/** Draws the image with its top-left at (x, y) and its pixel size divided by
    the display scale (unscaled at a scale of 1 or less). */
void drawImageAtScale (juce::Graphics& g, const juce::Image& image, int x, int y, float opacity);

/** Draws the image centred on (centreX, centreY) at its pixel size divided by
    (display scale / sizeDivisor), turned by angle radians (clockwise) about its
    middle. Unscaled and unturned, it is a plain blit at whole pixels. */
void drawImageCentred (juce::Graphics& g, const juce::Image& image, float centreX, float centreY,
                       float opacity, float sizeDivisor, float angle);

/** Draws the image scaled to target's width with its aspect kept, top-left at
    target's position, turned by angle radians about its middle. The target's
    height and the display scale play no part. */
void drawImageFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target,
                      float opacity, float angle);

/** Draws the whole image stretched into target (aspect not kept); nothing for
    an empty image or an empty clip. */
void drawImageStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target);

} // namespace quelm
