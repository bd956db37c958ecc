/*
 * Gives PedalBoardView's attach, rebuild and refresh calls empty bodies, and makes its value
 * pop-up queries return a default point and an empty string.
 */
#include "editor/board/PedalBoardView.h"
namespace quelm {
void PedalBoardView::attach (PedalBoard*, Delegate*, juce::Component*) {}
void PedalBoardView::rebuildPedalViews() {}
void PedalBoardView::refreshFromBoard() {}
juce::Point<float> PedalBoardView::getValuePopupPosition (int) { return {}; }
juce::String PedalBoardView::getValueText (int) { return {}; }
}
