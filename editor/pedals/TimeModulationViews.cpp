#include "editor/pedals/TimeModulationViews.h"

#include "editor/pedals/PedalValueText.h"
#include "pedals/board/NormalisedValue.h"
#include "pedals/delay/DelayPedal.h"
#include "pedals/modulation/ShapedLfo.h"
#include "pedals/modulation/TremoloPedal.h"
#include "pedals/modulation/VibratoPedal.h"

#include <cmath>

namespace quelm
{

using namespace valuetext;

juce::String PVDelay::getValueText (int param)
{
    const float v = value (param);
    switch (param)
    {
        case 0:
        {
            // The pedal's own delay for this Time, counted at 1000 samples a second.
            const float ms = PDLDelay::delaySamplesForTime (v, 1000.0f);
            return juce::String ((int) std::round (ms)) + " ms";
        }
        case 1: return fixed (v * 90.0f, 1) + "%";
        case 2: return frequency (v * v * 5000.0f + 20.0f);
        case 3: return frequency (v * v * 10000.0f + 100.0f);
        case 4:
        {
            const juce::String ms ((int) (std::abs (v - 0.5f) * 0.05f * 1000.0f));
            if (v < 0.5f)
                return "L: " + ms + " ms";
            return v > 0.5f ? "R: " + ms + " ms" : juce::String ("0 ms");
        }
        default: return percent (v);
    }
}

juce::String PVChorus::getValueText (int param)
{
    const float v = value (param);
    return param == 0 ? fixed (v * 5.0f, 3) + " Hz" : percent (v);
}

juce::String PVFlanger::getValueText (int param)
{
    const float v = value (param);
    switch (param)
    {
        case 0: return fixed (v, 2) + " Hz";
        case 2: return juce::String ((int) (v * 0.7f * 100.0f)) + "%";
        case 3: return frequency (v * v * 14800.0f + 200.0f);
        default: return percent (v);
    }
}

juce::String PVPhaser::getValueText (int param)
{
    const float v = value (param);
    switch (param)
    {
        case 0: return fixed (v * 2.0f, 2) + " Hz";
        case 2: return frequency (v * v * 3000.0f + 200.0f);
        case 3: return juce::String ((int) (v * 95.0f)) + "%";
        case 5: return juce::String ((int) (v * 7.0f + 1.0f));
        default: return percent (v);
    }
}

juce::String PVReverb::getValueText (int param)
{
    return percent (value (param));
}

juce::String PVEqualizer::getValueText (int param)
{
    return fixed (((double) value (param) - 0.5) * 24.0, 2) + " dB";
}

ShapedLfoPedalView::ShapedLfoPedalView (Delegate& d, int faceType, float base, ExponentMapping mapping)
    : FacePedalView (d, faceType), curveBase (base), exponentFor (mapping)
{
}

PVVibrato::PVVibrato (Delegate& d) : ShapedLfoPedalView (d, 6, layout::vibratoCurveBase, PDLVibrato::exponentFor) {}

PVTremolo::PVTremolo (Delegate& d) : ShapedLfoPedalView (d, 7, layout::tremoloCurveBase, PDLTremolo::exponentFor) {}

juce::String ShapedLfoPedalView::getValueText (int param)
{
    const float v = value (param);
    switch (param)
    {
        case 1: return fixed (shapedLfoRateHz (v), 1) + " Hz";
        case 2: return fixed ((2.0f * v - 1.0f) * 100.0f, 1) + "%";
        case 3: return juce::String ((int) (v * 360.0f)) + " deg";
        default: return percent (v);
    }
}

void ShapedLfoPedalView::computeCurves()
{
    const float depth = clampNormalised (value (0));
    const float frequency = clampNormalised (value (1));
    const float duty = clampNormalised (value (2));
    const float phase = clampNormalised (value (3));

    computeShapedLfoCurves (shapedLfoRateHz (frequency), phase, exponentFor (duty), depth,
                            leftCurve.data(), rightCurve.data());
}

void ShapedLfoPedalView::valueChanged (EComponent* sender, int index, float newValue)
{
    FacePedalView::valueChanged (sender, index, newValue);
    computeCurves();
    repaint();
}

void ShapedLfoPedalView::refresh()
{
    computeCurves();
    if (syncControls())
        repaint();
}

void ShapedLfoPedalView::paint (juce::Graphics& g)
{
    FacePedalView::paint (g);

    constexpr int plotPoints = 70;
    auto plot = [this] (const Curve& curve)
    {
        juce::Path path;
        path.startNewSubPath (layout::curveLeft, curveBase - curve[0] * layout::curveHeight);
        for (int k = 1; k < plotPoints; ++k)
        {
            const int index = k * (int) curve.size() / plotPoints;
            path.lineTo (layout::curveLeft + (float) k, curveBase - curve[(size_t) index] * layout::curveHeight);
        }
        return path;
    };

    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (juce::Colour (0x4CFF0000));
    g.strokePath (plot (leftCurve), stroke);
    g.setColour (juce::Colour (0x6600B300));
    g.strokePath (plot (rightCurve), stroke);
}

} // namespace quelm
