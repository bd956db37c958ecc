/*
 * Chooses between the single and double density copy of an embedded image by the main display's
 * scale, decodes it through JUCE's image cache, and draws images sized back down by that scale. A
 * list of pending decodes, filled by prefetchScaledImages and fed by one worker thread, sits in
 * front of the cache: loadScaledImage takes a pending decode before falling back to the cache, and
 * finishImagePrefetch empties the list and joins the worker. The list and the scale override are
 * file-level state used from the message thread only.
 */
#include "widgets/ScaledImage.h"

#include "embedded/ResourceLookup.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <utility>
#include <vector>

namespace quelm
{

namespace
{
    // A positive value replaces the display's scale; 0 or less means the displays are read.
    double scaleOverride = 0.0;

    double readMainDisplayScale()
    {
        if (scaleOverride > 0.0)
            return scaleOverride;

        const auto& displays = juce::Desktop::getInstance().getDisplays().displays;

        for (const auto& display : displays)
            if (display.isMain)
                return display.scale;

        return displays.isEmpty() ? 1.0 : displays.getReference (0).scale;
    }

    // The image's whole pixel rectangle drawn through a transform that turns
    // it by angle about its middle, scales it to w x h and puts its top-left
    // at (x, y).
    void drawTransformed (juce::Graphics& g, const juce::Image& image, float x, float y, float w, float h, float angle)
    {
        const auto W = (float) image.getWidth();
        const auto H = (float) image.getHeight();

        // Rotation comes first, about the centre in image pixels, then scaling and translation; a
        // 100 x 50 image drawn at 50 x 25 turns about (50, 25) and is then halved.
        const auto transform = juce::AffineTransform::rotation (angle, W * 0.5f, H * 0.5f)
                                   .scaled (w / W, h / H)
                                   .translated (x, y);

        g.drawImageTransformed (image, transform);
    }

    ResourceData findScaledResource (const juce::String& name)
    {
        const auto resourceName = name + (readMainDisplayScale() > 1.0 ? "2x_png" : "_png");
        const auto resource = findResource (resourceName.toRawUTF8());
        // A zero-size resource is handed back as an empty one, so callers treat it as missing.
        return resource.size > 0 ? resource : ResourceData {};
    }

    // The image cache keys an image decoded from memory by the data's address.
    juce::int64 cacheKey (const ResourceData& resource)
    {
        // An image put in the cache under this key is the one loadScaledImage's getFromMemory on
        // the same bytes finds later.
        return (juce::int64) (juce::pointer_sized_int) resource.data;
    }

    /** An image being decoded on the worker thread, until the message thread takes it. */
    struct PrefetchedImage
    {
        ResourceData resource;
        std::future<juce::Image> decoded;
    };

    // Message thread only; the worker sees nothing but its own list of promises.
    std::vector<PrefetchedImage> prefetched;
    std::future<void> prefetchWorker;

    std::vector<PrefetchedImage>::iterator findPrefetched (const ResourceData& resource)
    {
        return std::find_if (prefetched.begin(), prefetched.end(),
                             [&] (const PrefetchedImage& p) { return p.resource.data == resource.data; });
    }

    juce::Image takeIntoCache (PrefetchedImage& item)
    {
        // A future's get may be called only once, so each item must be taken once and then dropped
        // from the list.
        const auto image = item.decoded.get();
        juce::ImageCache::addImageToCache (image, cacheKey (item.resource));
        return image;
    }
} // namespace

void prefetchScaledImages (const juce::StringArray& names)
{
    // Settling the previous batch first keeps at most one worker and one batch alive at a time.
    finishImagePrefetch();

    std::vector<std::pair<ResourceData, std::promise<juce::Image>>> work;
    for (const auto& name : names)
    {
        const auto resource = findScaledResource (name);
        // A name is skipped when it has no resource, is already pending or is already cached, so a
        // name repeated in one call queues only one decode.
        if (resource.data == nullptr || findPrefetched (resource) != prefetched.end()
            || juce::ImageCache::getFromHashCode (cacheKey (resource)).isValid())
            continue;

        work.emplace_back (resource, std::promise<juce::Image>());
        prefetched.push_back ({ resource, work.back().second.get_future() });
    }

    if (work.empty())
        return;

    // One thread decodes them in the order given. Decoding touches nothing but the
    // bytes and the new image; the cache is only ever changed on the message thread.
    try
    {
        // The worker owns the promises; each future left in prefetched is fulfilled when its image
        // is decoded, in list order.
        prefetchWorker = std::async (std::launch::async, [work = std::move (work)]() mutable {
            for (auto& [resource, image] : work)
                image.set_value (juce::ImageFileFormat::loadFrom (resource.data, resource.size));
        });
    }
    catch (const std::system_error&)
    {
        prefetched.clear();   // without a thread each image decodes when it is loaded
    }
}

void finishImagePrefetch()
{
    for (auto& item : prefetched)
        takeIntoCache (item);
    prefetched.clear();

    if (prefetchWorker.valid())
        prefetchWorker.get();
}

juce::Image loadScaledImage (const juce::String& name)
{
    const auto resource = findScaledResource (name);

    if (resource.data == nullptr)
        return {};

    const auto pending = findPrefetched (resource);
    if (pending != prefetched.end())
    {
        auto image = takeIntoCache (*pending);
        // Erased after the take because its future is now spent; later loads of this name hit the
        // cache.
        prefetched.erase (pending);
        return image;
    }

    return juce::ImageCache::getFromMemory (resource.data, (int) resource.size);
}

float getMainDisplayScale()
{
    return (float) readMainDisplayScale();
}

void setMainDisplayScaleOverride (double scale)
{
    scaleOverride = scale;
}

void drawImageAtScale (juce::Graphics& g, const juce::Image& image, int x, int y, float opacity)
{
    g.setOpacity (opacity);

    if (! image.isValid())
        return;

    const auto s = getMainDisplayScale();
    const auto w = image.getWidth();
    const auto h = image.getHeight();

    // At scale 2 a 200 x 100 image is drawn into 100 x 50 logical units; at 1 or below it is
    // blitted at its pixel size.
    if (s > 1.0f)
        g.drawImage (image, x, y, (int) ((float) w / s), (int) ((float) h / s), 0, 0, w, h);
    else
        g.drawImageAt (image, x, y);
}

void drawImageCentred (juce::Graphics& g, const juce::Image& image, float centreX, float centreY,
                       float opacity, float sizeDivisor, float angle)
{
    g.setOpacity (opacity);

    if (! image.isValid())
        return;

    // At display scale 2 and sizeDivisor 1 an 80 pixel wide image is 40 units wide with its left
    // edge at centreX - 20; sizeDivisor 2 brings s back to 1.
    const auto s = getMainDisplayScale() * (1.0f / sizeDivisor);
    const auto w = (float) image.getWidth() / s;
    const auto h = (float) image.getHeight() / s;

    if (s == 1.0f && angle == 0.0f)
        g.drawImageAt (image, (int) (centreX - w * 0.5f), (int) (centreY - h * 0.5f));
    else
        drawTransformed (g, image, centreX - w * 0.5f, centreY - h * 0.5f, w, h, angle);
}

void drawImageFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target,
                      float opacity, float angle)
{
    g.setOpacity (opacity);

    if (! image.isValid() || target.getWidth() <= 0.0f)
        return;

    // A 120 x 60 image into a target 40 wide gives s = 3, so it draws at 40 x 20 whatever the
    // target's height.
    const auto s = (float) image.getWidth() / target.getWidth();
    const auto w = (float) image.getWidth() / s;
    const auto h = (float) image.getHeight() / s;

    if (s == 1.0f && angle == 0.0f)
        g.drawImageAt (image, (int) target.getX(), (int) target.getY());
    else
        drawTransformed (g, image, target.getX(), target.getY(), w, h, angle);
}

void drawImageStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target)
{
    if (image.isValid())
        g.drawImage (image, target, juce::RectanglePlacement::stretchToFit);
}

} // namespace quelm
