#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "pedals/board/PedalBoard.h"
namespace quelm {
class PedalBoardView : public juce::Component {
public:
  class Delegate { public: virtual ~Delegate() = default;
    virtual void beginGesture (int i) = 0; virtual void endGesture (int i) = 0; virtual void valueChanged (int i, float v) = 0;
    virtual void updateValueText (int i) = 0; virtual void hideValue() = 0; virtual void showValue (int i, float v) = 0; virtual float getValue (int i) = 0; };
  void attach (PedalBoard*, Delegate*, juce::Component*);
  void rebuildPedalViews(); void refreshFromBoard();
  juce::Point<float> getValuePopupPosition (int i); juce::String getValueText (int i);
};
}
