/*
 * Builds the image catalogue once, on first use, from the main panel, knob, small-part and
 * pedal-face families in that order. It finds an entry by name, returning null if none matches,
 * and renders an entry into a new image at an integer density.
 */
#include "Artwork.h"

namespace quelm::artwork
{
const Catalogue& catalogue()
{
    static const Catalogue all = [] {
        Catalogue images;
        addMainPanel (images);
        addKnobs (images);
        addSmallParts (images);
        addPedalFaces (images);
        return images;
    }();
    return all;
}

const Artwork* findArtwork (const std::string& name)
{
    // Linear search where the first match wins; pointers stay valid because the catalogue is built
    // once and never changes.
    for (const auto& artwork : catalogue())
        if (artwork.name == name)
            return &artwork;
    return nullptr;
}

juce::Image render (const Artwork& artwork, int scale)
{
    // At scale 2 a 100 by 100 entry becomes a cleared 200 by 200 image, RGB when opaque and ARGB
    // otherwise.
    juce::Image image (artwork.opaque ? juce::Image::RGB : juce::Image::ARGB, artwork.width * scale,
                       artwork.height * scale, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    Canvas canvas { g, (float) scale };
    artwork.draw (canvas);
    return image;
}
} // namespace quelm::artwork
