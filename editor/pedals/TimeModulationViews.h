// The faces of the time, modulation and tone pedals.
#pragma once

#include "editor/pedals/FacePedalView.h"
#include "pedals/modulation/ShapedLfo.h"

#include <array>

namespace quelm
{

class PVDelay : public FacePedalView
{
public:
    explicit PVDelay (Delegate& d) : FacePedalView (d, 1) {}
};

class PVChorus : public FacePedalView
{
public:
    explicit PVChorus (Delegate& d) : FacePedalView (d, 2) {}
};

class PVFlanger : public FacePedalView
{
public:
    explicit PVFlanger (Delegate& d) : FacePedalView (d, 3) {}
};

class PVPhaser : public FacePedalView
{
public:
    explicit PVPhaser (Delegate& d) : FacePedalView (d, 4) {}
};

class PVReverb : public FacePedalView
{
public:
    explicit PVReverb (Delegate& d) : FacePedalView (d, 5) {}
};

/** Tremolo and vibrato: the four shaped-LFO knobs and a plot of the wave they make. */
class ShapedLfoPedalView : public FacePedalView
{
public:
    using Curve = std::array<float, shapedLfoCurvePoints>;

    void valueChanged (EComponent* sender, int index, float value) override;
    void refresh() override;
    void paint (juce::Graphics& g) override;

    const Curve& getLeftCurve() const noexcept { return leftCurve; }
    const Curve& getRightCurve() const noexcept { return rightCurve; }

protected:
    using ExponentMapping = float (*) (float dutyValue) noexcept;

    ShapedLfoPedalView (Delegate& d, int faceType, float curveBase, ExponentMapping exponentFor);

private:
    /** The curves from the knob values the host holds: the audio thread's pedal fields
        are never read, and an edit shows at once, before the pedal receives it. */
    void computeCurves();

    const float curveBase;
    const ExponentMapping exponentFor;
    Curve leftCurve {}, rightCurve {};
    bool curvesMade = false;
};

class PVVibrato : public ShapedLfoPedalView
{
public:
    explicit PVVibrato (Delegate& d);
};

class PVTremolo : public ShapedLfoPedalView
{
public:
    explicit PVTremolo (Delegate& d);
};

class PVEqualizer : public FacePedalView
{
public:
    explicit PVEqualizer (Delegate& d) : FacePedalView (d, 8) {}
};

} // namespace quelm
