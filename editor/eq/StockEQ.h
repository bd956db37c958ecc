// A panel for the amplifier equaliser's 32 parameters: eight band switches,
// three rows of text fields, the response curve and its grid. The editor
// keeps one without showing it.
//
// Its callback writes the equaliser it is given directly, so it must be given
// an equaliser that only the message thread touches, never one that is
// processing audio.
#pragma once

#include "editor/eq/VTFrequencyView.h"
#include "widgets/VTSwitchImage.h"
#include "widgets/VTTextParameter.h"
#include "widgets/VTUICallback.h"

#include <array>
#include <vector>

namespace quelm
{

class EQProcessor;

class StockEQ : public juce::Component, public VTUICallback
{
public:
    StockEQ() = default;
    ~StockEQ() override = default;

    /** The equaliser the panel and its curve show. */
    void setEqualiser (EQProcessor* equaliser);

    void paint (juce::Graphics& g) override;
    void resized() override;

    void valueChanged (EComponent* sender, int index, float value) override;
    juce::String getValueText (int index) override;
    juce::String getName (int index) override;
    float getDefaultValue (int index) override;
    float getValue (int index) override;

    EQProcessor* eq = nullptr;
    std::vector<juce::Component*> extraComponents;
    std::array<VTSwitchImage, 8> bandSwitches;
    std::array<VTTextParameter, 8> topTextRow;
    std::array<VTTextParameter, 8> bottomTextRow;
    std::array<VTTextParameter, 6> middleTextRow;
    VTFrequencyView curveView;
    VTFrequencyViewBackground gridView;
};

} // namespace quelm
