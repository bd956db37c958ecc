#include "editor/pedals/PedalView.h"

namespace quelm
{

void PedalView::setBypassedLook (bool bypassed)
{
    bypassedLook = bypassed;
    setAlpha (bypassed ? 0.5f : 1.0f);
}

juce::Point<float> PedalView::dragPoint (const juce::MouseEvent& e) const
{
    // The view moves with a drag, so the point is taken in the board view's frame.
    const auto* boardView = getParentComponent();
    const auto board = boardView != nullptr ? boardView->getPosition() : juce::Point<int>();
    return { (float) (board.x - getX() - e.x), (float) (board.y - getY() - e.y) };
}

void PedalView::mouseDown (const juce::MouseEvent& e)
{
    delegate->pedalMouseDown (slot, dragPoint (e));
}

void PedalView::mouseDrag (const juce::MouseEvent& e)
{
    delegate->pedalMouseDrag (slot, dragPoint (e));
}

void PedalView::mouseUp (const juce::MouseEvent& e)
{
    delegate->pedalMouseUp (slot, dragPoint (e));
}

} // namespace quelm
