/*
 * Views for the tremolo and vibrato pedals that plot their LFO wave from the four knob values the
 * host holds. Each constructor picks the face, the plot's baseline and the pedal's mapping from
 * duty to exponent. The curves are recomputed on every edit and on refresh when syncControls
 * reports a moved knob or none exist yet. paint draws the background first and both curves over
 * it.
 */
#include "editor/pedals/TimeModulationViews.h"

#include "pedals/board/NormalisedValue.h"
#include "pedals/modulation/ShapedLfo.h"
#include "pedals/modulation/TremoloPedal.h"
#include "pedals/modulation/VibratoPedal.h"

namespace quelm
{

ShapedLfoPedalView::ShapedLfoPedalView (Delegate& d, int faceType, float base, ExponentMapping mapping)
    : FacePedalView (d, faceType), curveBase (base), exponentFor (mapping)
{
}

PVVibrato::PVVibrato (Delegate& d) : ShapedLfoPedalView (d, 6, layout::vibratoCurveBase, PDLVibrato::exponentFor) {}

PVTremolo::PVTremolo (Delegate& d) : ShapedLfoPedalView (d, 7, layout::tremoloCurveBase, PDLTremolo::exponentFor) {}

void ShapedLfoPedalView::computeCurves()
{
    // Set first so refresh stops forcing a recompute once curves exist.
    curvesMade = true;
    // Knobs 0 to 3 are read as depth, frequency, duty and phase, each clamped before use.
    const float depth = clampNormalised (value (0));
    const float frequency = clampNormalised (value (1));
    const float duty = clampNormalised (value (2));
    const float phase = clampNormalised (value (3));

    computeShapedLfoCurves (shapedLfoRateHz (frequency), phase, exponentFor (duty), depth,
                            leftCurve.data(), rightCurve.data());
}

void ShapedLfoPedalView::valueChanged (EComponent* sender, int index, float newValue)
{
    // The base forwards the edit to the delegate before the curves are rebuilt.
    FacePedalView::valueChanged (sender, index, newValue);
    computeCurves();
    repaint();
}

void ShapedLfoPedalView::refresh()
{
    // The curves follow the knob values alone: made again only when one moved.
    if (syncControls() || ! curvesMade)
    {
        computeCurves();
        repaint();
    }
}

void ShapedLfoPedalView::paint (juce::Graphics& g)
{
    FacePedalView::paint (g);

    constexpr int plotPoints = 70;
    auto plot = [this] (const Curve& curve)
    {
        juce::Path path;
        // Screen y grows downward, so a larger curve value is drawn higher above the baseline.
        path.startNewSubPath (layout::curveLeft, curveBase - curve[0] * layout::curveHeight);
        for (int k = 1; k < plotPoints; ++k)
        {
            // The plot is 70 points, one unit apart, sampling the curve evenly: with a 140-point
            // curve, k = 35 reads entry 70.
            const int index = k * (int) curve.size() / plotPoints;
            path.lineTo (layout::curveLeft + (float) k, curveBase - curve[(size_t) index] * layout::curveHeight);
        }
        return path;
    };

    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    // Colours are ARGB with low alpha, so both curves stay translucent over the artwork.
    g.setColour (juce::Colour (0x4CFF0000));
    g.strokePath (plot (leftCurve), stroke);
    g.setColour (juce::Colour (0x6600B300));
    g.strokePath (plot (rightCurve), stroke);
}

} // namespace quelm
