// The common part of every pedal view with controls: the board binding, the
// controls by parameter index and the callback that forwards their edits.
#pragma once

#include "editor/pedals/PedalView.h"
#include "widgets/VTUICallback.h"

#include <array>
#include <memory>

namespace quelm
{

class Pedal;

class TypedPedalView : public PedalView, public VTUICallback
{
public:
    static constexpr int maxControls = 6;

    using PedalView::PedalView;
    ~TypedPedalView() override;

    EComponent* getKnob (int param) override;
    void refresh() override;

    /** One override serves both bases: the pop-up text of the knob, which the controls
        never ask for, in this pedal type's units. */
    juce::String getValueText (int param) override;

    // Edits of the controls go to the board view.
    void valueChanged (EComponent* sender, int index, float value) override;
    juce::String getName (int index) override;
    float getDefaultValue (int index) override;
    float getValue (int index) override;
    void beginGesture (EComponent* sender, int index) override;
    void endGesture (EComponent* sender, int index) override;

protected:
    /** Stores the binding; the subclass then makes its controls. */
    void bind (int type, int slotToShow, PedalBoard* boardToUse);

    /** Adds a control for the parameter, visible, as a child of the view. */
    void addControl (int param, std::unique_ptr<EComponent> control);

    /** This pedal type's parameter count (every slot holds one pedal of each type). */
    int getNumParameters() const;

    /** The value the host holds for the parameter. */
    float value (int param) { return delegate->getValue (slot, param); }

    /** Every control whose value differs from the host's takes it; true when any did. */
    bool syncControls();

    /** Every control takes its value, changed or not. */
    void setAllControls();

    /** The pedal of this view's type in its slot: names, defaults and published levels only. */
    Pedal* typePedal() const;

    PedalBoard* board = nullptr;
    int pedalType = 0;
    std::array<std::unique_ptr<EComponent>, maxControls> knobs;
};

} // namespace quelm
