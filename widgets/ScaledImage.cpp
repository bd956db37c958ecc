#include "widgets/ScaledImage.h"

#include "resources/ResourceLookup.h"

namespace quelm
{

namespace
{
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

        const auto transform = juce::AffineTransform::rotation (angle, W * 0.5f, H * 0.5f)
                                   .scaled (w / W, h / H)
                                   .translated (x, y);

        g.drawImageTransformed (image, transform);
    }
} // namespace

juce::Image loadScaledImage (const juce::String& name)
{
    const auto resourceName = name + (readMainDisplayScale() > 1.0 ? "2x_png" : "_png");
    const auto resource = findResource (resourceName.toRawUTF8());

    if (resource.data == nullptr || resource.size == 0)
        return {};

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
