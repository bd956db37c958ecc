// The faces of the dynamics and drive pedals.
#pragma once

#include "editor/pedals/FacePedalView.h"

namespace quelm
{

class PVCompressor : public FacePedalView
{
public:
    explicit PVCompressor (Delegate& d) : FacePedalView (d, 9) {}

    /** The Type switch has no knob: its pop-up stands at the view's own position. */
    EComponent* getKnob (int param) override { return param == 2 ? nullptr : FacePedalView::getKnob (param); }
};

class PVBooster : public FacePedalView
{
public:
    explicit PVBooster (Delegate& d) : FacePedalView (d, 10) {}
};

class PVDistortion : public FacePedalView
{
public:
    explicit PVDistortion (Delegate& d) : FacePedalView (d, 11) {}
};

class PVSuperDistortion : public FacePedalView
{
public:
    explicit PVSuperDistortion (Delegate& d) : FacePedalView (d, 12) {}
};

/** A gate face with lights that show how far each gate is closed (0 open .. 1 closed). */
class GateLightsView : public FacePedalView
{
public:
    using FacePedalView::FacePedalView;

    void refresh() override;
    void paint (juce::Graphics& g) override;

    /** The colour of a light at closure c: green when open, red when closed. */
    static juce::Colour lightColour (float c);

    /** The closures last read, one per light. */
    float getLightLevel (int light) const noexcept { return levels[light]; }

    /** The whole pixels a light covers: all that a change of its colour repaints. */
    juce::Rectangle<int> getLightArea (int light) const;

protected:
    /** The closures the pedal published after its last block, one per light. */
    virtual void readLevels (float* closures) = 0;

private:
    float levels[4] {};
};

class PVGate : public GateLightsView
{
public:
    explicit PVGate (Delegate& d) : GateLightsView (d, 13) {}

protected:
    void readLevels (float* closures) override;
};

class PVMBGate : public GateLightsView
{
public:
    explicit PVMBGate (Delegate& d) : GateLightsView (d, 14) {}

protected:
    void readLevels (float* closures) override;
};

} // namespace quelm
