// Small readings of mouse events shared by the kit's widgets.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace quelm::mouse
{

/** Where the button went down, each coordinate rounded to the nearest
    integer, halves to even. */
inline juce::Point<int> downPosition (const juce::MouseEvent& e)
{
    return { (int) std::lrint (e.mouseDownPosition.x), (int) std::lrint (e.mouseDownPosition.y) };
}

/** Whether the event lies on the component: 0 <= x < width, 0 <= y < height. */
inline bool isInside (const juce::MouseEvent& e, const juce::Component& c)
{
    const auto p = e.getPosition();
    return p.x >= 0 && p.x < c.getWidth() && p.y >= 0 && p.y < c.getHeight();
}

/** The same with the right and bottom edges counted as inside. */
inline bool isInsideOrOnEdge (const juce::MouseEvent& e, const juce::Component& c)
{
    const auto p = e.getPosition();
    return p.x >= 0 && p.x <= c.getWidth() && p.y >= 0 && p.y <= c.getHeight();
}

} // namespace quelm::mouse
