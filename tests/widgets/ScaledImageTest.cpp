/*
 * Checks the density-aware image helpers. loadScaledImage picks the single or the double resource
 * according to the main display scale that a ScopedDisplayScale pins, and the draw helpers turn
 * pixel size into logical size by dividing by that scale. Decoded images are shared through the
 * image cache. Each test pins its scale before loading, because the density loaded depends on the
 * scale at load time. It then renders through renderDrawing at the same density a window would
 * use, and reads the result through coveredBounds, so edges are compared to within a device pixel.
 */
#include "WidgetTestSupport.h"

#include "widgets/ScaledImage.h"

#include "embedded/ResourceLookup.h"

namespace quelm::test
{
namespace
{

// One row per display scale: what loadScaledImage returns for "wtest_block" at that scale, and the
// logical size each centred or top-left draw helper should give it.
struct DensityCase
{
    double scale;
    int loadedWidth;            // of "wtest_block": 12 x 8 single, 24 x 16 double
    float centredW, centredH;   // logical size drawn by drawImageCentred: pixel size / scale
    float atScaleW, atScaleH;   // by drawImageAtScale: the same above 1, unscaled otherwise
};

// At 0.8 the centred single image is enlarged, at 1.5 the double one is drawn
// at four thirds of the single one's size.
const DensityCase densities[] = {
    { 0.8, 12, 15.0f, 10.0f, 12.0f, 8.0f },
    { 1.0, 12, 12.0f, 8.0f, 12.0f, 8.0f },
    { 1.5, 24, 16.0f, 16.0f / 1.5f, 16.0f, 10.0f },
    { 2.0, 24, 12.0f, 8.0f, 12.0f, 8.0f },
};

/** Whether each edge of a rendered area (device pixels) lies within one
    device pixel of a logical rectangle drawn at that density. */
void expectCovers (juce::Rectangle<int> actual, juce::Rectangle<float> logical, float scale)
{
    // Logical bounds are scaled to device pixels before comparing. For example, at 1.5 the box {5,
    // 7, 16, 10} becomes x 7.5 to 31.5, so a rendered left edge of 7 or 8 and a right edge of 31
    // or 32 both pass.
    const auto expected = logical * scale;
    EXPECT_NEAR (actual.getX(), expected.getX(), 1.0) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getY(), expected.getY(), 1.0) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getRight(), expected.getRight(), 1.0) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getBottom(), expected.getBottom(), 1.0) << actual.toString() << " vs " << expected.toString();
}

// At every scale the loaded image keeps the 12:8 ratio, so a width of 24 implies a height of 24 *
// 8 / 12 = 16.
TEST (ScaledImage, LoadsTheDensityTheMainDisplayScaleAsksFor)
{
    for (const auto& c : densities)
    {
        SCOPED_TRACE (c.scale);
        const ScopedDisplayScale scale (c.scale);

        // The scale is checked before the load, so a wrong width below points at the load rather
        // than at the override.
        EXPECT_FLOAT_EQ (getMainDisplayScale(), (float) c.scale);
        const auto image = loadScaledImage ("wtest_block");
        EXPECT_EQ (image.getWidth(), c.loadedWidth);
        EXPECT_EQ (image.getHeight(), c.loadedWidth * 8 / 12);
    }
}

// No ScopedDisplayScale is alive here, so the scale must come from the desktop's primary display.
// This relies on each earlier ScopedDisplayScale having reset the override to 0 in its destructor.
TEST (ScaledImage, FollowsTheVirtualDisplayWithoutAnOverride)
{
    const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (main, nullptr);
    EXPECT_FLOAT_EQ (getMainDisplayScale(), (float) main->scale);
}

// Two loads at the same density share one pixel buffer, so equal getPixelData pointers show that
// the second load did not decode again.
TEST (ScaledImage, DecodesEachResourceOnceAndSharesIt)
{
    const ScopedDisplayScale scale (1.0);
    const auto a = loadScaledImage ("wtest_block");
    const auto b = loadScaledImage ("wtest_block");
    ASSERT_TRUE (a.isValid());
    EXPECT_EQ (a.getPixelData(), b.getPixelData());
}

TEST (ScaledImage, PrefetchedImagesAreTheOnesLoadedAndCached)
{
    const ScopedDisplayScale scale (2.0);
    // Unused cached images are dropped first, so that what the loads below find comes from this
    // prefetch rather than from an earlier test.
    juce::ImageCache::releaseUnusedImages();

    // An unknown name sits among the real ones; the end of the test checks that it still loads as
    // an invalid image.
    prefetchScaledImages ({ "wtest_knob", "wtest_switch", "no_such_image" });

    // Taken by a load: the same decode as ever, at the density, then shared.
    const auto knob = loadScaledImage ("wtest_knob");
    // At scale 2 the loaded knob should match the "2x" resource, which is decoded here directly as
    // the reference.
    const auto resource = findResource ("wtest_knob2x_png");
    const auto decoded = juce::ImageFileFormat::loadFrom (resource.data, resource.size);
    ASSERT_TRUE (knob.isValid());
    ASSERT_EQ (knob.getBounds(), decoded.getBounds());
    for (int y = 0; y < knob.getHeight(); ++y)
        for (int x = 0; x < knob.getWidth(); ++x)
            ASSERT_EQ (knob.getPixelAt (x, y), decoded.getPixelAt (x, y)) << x << ", " << y;
    // A second load returns the same buffer, so the prefetched image is now the shared one.
    EXPECT_EQ (loadScaledImage ("wtest_knob").getPixelData(), knob.getPixelData());

    // Never taken: the finish puts it into the cache, where loads find it.
    finishImagePrefetch();
    // The switch image's cache entry is looked up from the same resource bytes; equal pixel
    // pointers show that the finished prefetch stored it there.
    const auto switchResource = findResource ("wtest_switch2x_png");
    EXPECT_EQ (juce::ImageCache::getFromMemory (switchResource.data, (int) switchResource.size).getPixelData(),
               loadScaledImage ("wtest_switch").getPixelData());
    EXPECT_FALSE (loadScaledImage ("no_such_image").isValid());
}

// Every draw helper accepts an invalid image and leaves the canvas fully transparent.
TEST (ScaledImage, UnknownNameGivesAnEmptyImageThatDrawsNothing)
{
    const auto image = loadScaledImage ("no_such_image");
    EXPECT_FALSE (image.isValid());

    const auto canvas = renderDrawing (40, 40, 1.0f, [&] (juce::Graphics& g)
    {
        drawImageAtScale (g, image, 0, 0, 1.0f);
        drawImageCentred (g, image, 20.0f, 20.0f, 1.0f, 1.0f, 0.5f);
        drawImageFitted (g, image, { 0.0f, 0.0f, 30.0f, 30.0f }, 1.0f, 0.5f);
        drawImageStretched (g, image, { 0.0f, 0.0f, 30.0f, 30.0f });
    });
    EXPECT_FALSE (anythingDrawn (canvas));
}

// Each helper draws on a canvas at the display density, and the covered area is compared with the
// table's logical size times that density.
TEST (ScaledImage, DrawsAtPixelSizeOverTheDisplayScale)
{
    for (const auto& c : densities)
    {
        SCOPED_TRACE (c.scale);
        const ScopedDisplayScale scale (c.scale);
        const auto image = loadScaledImage ("wtest_block");
        const auto s = (float) c.scale;

        // Rendered at the display's own density, as the window would be.
        const auto atScale = renderDrawing (60, 40, s, [&] (juce::Graphics& g) { drawImageAtScale (g, image, 5, 7, 1.0f); });
        const auto centred = renderDrawing (60, 40, s, [&] (juce::Graphics& g)
                                            { drawImageCentred (g, image, 30.0f, 20.0f, 1.0f, 1.0f, 0.0f); });

        // drawImageAtScale places the image's top-left corner at (5, 7) in logical units.
        expectCovers (coveredBounds (atScale), { 5.0f, 7.0f, c.atScaleW, c.atScaleH }, s);
        // drawImageCentred centres the box on (30, 20). For example, at 0.8 the 15 x 10 logical
        // box spans 22.5 to 37.5 by 15 to 25, which is 18 to 30 by 12 to 20 in device pixels.
        expectCovers (coveredBounds (centred), juce::Rectangle<float> (c.centredW, c.centredH).withCentre ({ 30.0f, 20.0f }), s);
    }
}

TEST (ScaledImage, DoubleImageAtScaleTwoMatchesSingleImageAtScaleOne)
{
    juce::Image single, twice;
    {
        const ScopedDisplayScale scale (1.0);
        const auto image = loadScaledImage ("wtest_pointer");
        single = renderDrawing (40, 40, 1.0f, [&] (juce::Graphics& g) { drawImageCentred (g, image, 20.0f, 20.0f, 1.0f, 1.0f, 0.0f); });
    }
    {
        const ScopedDisplayScale scale (2.0);
        const auto image = loadScaledImage ("wtest_pointer");
        // The double resource is 40 pixels wide, so at scale 2 it is 20 logical pixels wide.
        EXPECT_EQ (image.getWidth(), 40);
        twice = renderDrawing (40, 40, 2.0f, [&] (juce::Graphics& g) { drawImageCentred (g, image, 20.0f, 20.0f, 1.0f, 1.0f, 0.0f); });
    }

    // Rectangle * 2 scales position and size, so the double image must cover the same logical area
    // as the single one.
    EXPECT_EQ (coveredBounds (twice), coveredBounds (single) * 2);
}

TEST (ScaledImage, PlainBlitTruncatesTowardsZero)
{
    // A 12-pixel-wide image centred at x = 0.5 starts at trunc(-5.5) = -5, so
    // 7 of its columns land on the canvas (6 if it were floored to -6).
    const ScopedDisplayScale scale (1.0);
    const auto image = loadScaledImage ("wtest_block");
    const auto canvas = renderDrawing (20, 20, 1.0f, [&] (juce::Graphics& g)
                                       { drawImageCentred (g, image, 0.5f, 10.5f, 1.0f, 1.0f, 0.0f); });

    // For the rows, centring at 10.5 gives a top of 10.5 - 4 = 6.5, truncated to 6, so 8 rows
    // start at row 6. For the columns, the image starts at -5, which leaves columns 0 to 6 on the
    // canvas.
    EXPECT_EQ (coveredBounds (canvas), juce::Rectangle<int> (0, 6, 7, 8));
}

// The 2 passed before the angle doubles the drawn size, so the 12 x 8 image becomes 24 x 16
// centred on (30, 20), spanning 18 to 42 and 12 to 28.
TEST (ScaledImage, SizeDivisorEnlargesTheCentredImage)
{
    const ScopedDisplayScale scale (1.0);
    const auto image = loadScaledImage ("wtest_block");
    const auto canvas = renderDrawing (60, 40, 1.0f, [&] (juce::Graphics& g)
                                       { drawImageCentred (g, image, 30.0f, 20.0f, 1.0f, 2.0f, 0.0f); });

    EXPECT_EQ (coveredBounds (canvas), juce::Rectangle<int> (18, 12, 24, 16));
}

TEST (ScaledImage, FittedImageKeepsItsAspectAndIgnoresTheDisplayScale)
{
    struct Case { double scale; juce::Rectangle<float> target; juce::Rectangle<int> expected; };
    // Every case scales the image to the target's width and keeps the 12:8 aspect, at the target's
    // top-left corner. The target height never limits it, so a 24-wide, 5-high box still gets 24 x
    // 16.
    const Case cases[] = {
        { 1.0, { 3.0f, 4.0f, 6.0f, 30.0f }, { 3, 4, 6, 4 } },      // narrower: both sides halved
        { 1.0, { 3.7f, 4.9f, 12.0f, 1.0f }, { 3, 4, 12, 8 } },     // exact width: plain blit at trunc
        { 1.0, { 2.0f, 2.0f, 24.0f, 5.0f }, { 2, 2, 24, 16 } },    // wider: enlarged
        { 2.0, { 2.0f, 2.0f, 24.0f, 5.0f }, { 2, 2, 24, 16 } },    // the double image, same logical size
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.target.toString());
        const ScopedDisplayScale scale (c.scale);
        const auto image = loadScaledImage ("wtest_block");
        const auto s = (float) c.scale;
        const auto canvas = renderDrawing (40, 40, s, [&] (juce::Graphics& g) { drawImageFitted (g, image, c.target, 1.0f, 0.0f); });
        // Expected logical boxes are scaled to device pixels, so the double image at scale 2 must
        // land on the same logical box as the single image at scale 1.
        EXPECT_EQ (coveredBounds (canvas), (c.expected.toFloat() * s).toNearestInt());
    }
}

TEST (ScaledImage, AngleTurnsClockwiseAboutTheImageMiddle)
{
    const ScopedDisplayScale scale (1.0);
    const auto image = loadScaledImage ("wtest_pointer");
    const auto red = [] (juce::Colour c) { return c.getRed() > 128 && c.getGreen() < 64 && c.getAlpha() > 128; };

    // Upright the pointer is above the middle; a quarter turn puts it to the right.
    const auto canvas = renderDrawing (40, 40, 1.0f, [&] (juce::Graphics& g)
                                       { drawImageCentred (g, image, 20.0f, 20.0f, 1.0f, 1.0f, juce::MathConstants<float>::halfPi); });
    // This is the centroid of the red pixels. After a quarter turn about (20, 20), it must lie
    // right of x = 23 and level with the middle to within a pixel.
    const auto centre = centroidWhere (canvas, red);
    ASSERT_TRUE (centre.has_value());
    EXPECT_GT (centre->x, 23.0);
    EXPECT_NEAR (centre->y, 20.0, 1.0);
}

TEST (ScaledImage, OpacityScalesAlpha)
{
    const ScopedDisplayScale scale (1.0);
    const auto image = loadScaledImage ("wtest_block");
    const auto canvas = renderDrawing (20, 20, 1.0f, [&] (juce::Graphics& g) { drawImageAtScale (g, image, 0, 0, 0.3f); });
    // The block's pixel at (2, 2) is drawn over transparency, so the canvas alpha should equal the
    // 0.3 opacity, within 8-bit rounding.
    EXPECT_NEAR (canvas.getPixelAt (2, 2).getFloatAlpha(), 0.3f, 0.01f);
}

} // namespace
} // namespace quelm::test
