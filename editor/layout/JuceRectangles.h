#pragma once

// The layout tables' rectangles as the framework's, for the components that place
// themselves from them (the tables stay free of JUCE for the artwork tool).

#include "editor/layout/EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace quelm::layout
{
inline juce::Rectangle<int> toJuce (const Rect& r) noexcept { return { r.x, r.y, r.w, r.h }; }
inline juce::Rectangle<float> toJuceFloat (const Rect& r) noexcept { return toJuce (r).toFloat(); }
} // namespace quelm::layout
