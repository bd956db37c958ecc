// The two plainest pedal views: the empty slot, and the fallback with one
// plain knob per parameter.
#pragma once

#include "editor/pedals/TypedPedalView.h"

namespace quelm
{

/** An empty slot: a press opens the pedal-type list; nothing is dragged. */
class PVBypass : public PedalView
{
public:
    explicit PVBypass (Delegate& delegateToUse);

    EComponent* getKnob (int) override { return nullptr; }
    void attach (int type, int slotToShow, PedalBoard* boardToUse) override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

private:
    PedalBoard* board = nullptr;
    int pedalType = 0;
    juce::Image image;
};

/** One labelled knob per parameter in a plain grid; for a type without a face of its own. */
class PVGeneric : public TypedPedalView
{
public:
    using TypedPedalView::TypedPedalView;

    void attach (int type, int slotToShow, PedalBoard* boardToUse) override;
    void refresh() override { setAllControls(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
};

} // namespace quelm
