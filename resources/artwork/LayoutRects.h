#pragma once

// The shared layout tables' rectangles as JUCE rectangles.

#include "editor/layout/EditorLayout.h"
#include "editor/layout/PedalFaceLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace quelm::artwork
{
inline juce::Rectangle<float> toRect (const layout::Rect& r)
{
    return { (float) r.x, (float) r.y, (float) r.w, (float) r.h };
}

inline juce::Rectangle<float> toRect (const layout::FloatRect& r)
{
    return { r.x, r.y, r.w, r.h };
}
} // namespace quelm::artwork
