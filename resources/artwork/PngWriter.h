// PNG files that decode quickly: every row unfiltered and the data deflated at
// the highest level. The editor decodes its largest images while it opens,
// and undoing the row filters a general-purpose writer picks took most of that
// time; for this artwork (flat plates, a four-level grain) unfiltered rows
// also deflate smaller. The pixels are those the framework's writer stores.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quelm::artwork
{

/** The image as PNG bytes: RGB for an image without alpha, otherwise
    straight (not premultiplied) RGBA; empty when encoding fails. */
juce::MemoryBlock encodePng (const juce::Image& image);

} // namespace quelm::artwork
