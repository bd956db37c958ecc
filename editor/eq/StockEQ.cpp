/*
 * Lays out the equaliser panel and serves its text fields and switches as their callback.
 * setEqualiser hands the same equaliser pointer to the panel and to its curve view. Every lookup
 * and write checks the pointer and the index first. A value change writes the parameter straight
 * into the equaliser and repaints the whole panel, which makes the curve redraw.
 */
#include "editor/eq/StockEQ.h"

#include "engine/eq/EQProcessor.h"

namespace quelm
{

void StockEQ::setEqualiser (EQProcessor* equaliser)
{
    eq = equaliser;
    // The curve reads the same equaliser, so the parameters written in valueChanged show up on its
    // next paint.
    curveView.eq = equaliser;
}

void StockEQ::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF555555));
}

void StockEQ::resized()
{
    const int w = getWidth(), h = getHeight();
    gridView.setBounds (0, 30, w, 190);
    curveView.setBounds (20, 30, w - 60, 190);

    // Switch columns use integer division: at a width of 460, (460 - 60) / 8 = 50, so the switches
    // sit at x = 42, 92, 142 and so on.
    const auto switchColumn = (float) ((w - 60) / 8);
    for (int i = 0; i < 8; ++i)
        bandSwitches[(size_t) i].setBounds ((int) ((float) i * switchColumn + 42.0f), 4, 44, 22);

    // The space below y = 225 is split into three equal text rows; the middle row has six fields,
    // set one column to the right, under columns 1 to 6.
    const float rowHeight = (float) (h - 225) / 3.0f;
    const float column = (float) (w - 60) * 0.125f;
    for (int j = 0; j < 8; ++j)
    {
        const int x = (int) ((float) j * column + 20.0f);
        topTextRow[(size_t) j].setBounds (x, 225, (int) column, (int) rowHeight);
        bottomTextRow[(size_t) j].setBounds (x, (int) (2.0f * rowHeight + 225.0f), (int) column, (int) rowHeight);
    }
    for (int j = 0; j < 6; ++j)
        middleTextRow[(size_t) j].setBounds ((int) ((float) (j + 1) * column + 20.0f), (int) (rowHeight + 225.0f),
                                            (int) column, (int) rowHeight);
}

void StockEQ::valueChanged (EComponent*, int index, float value)
{
    // A null equaliser or an index outside 0..numParameters-1 is ignored.
    if (eq == nullptr || index < 0 || index >= EQProcessor::numParameters)
        return;

    eq->parameters[index] = value;
    // The whole panel is repainted because a single parameter can change the entire curve.
    repaint (0, 0, getWidth(), getHeight());
}

juce::String StockEQ::getValueText (int index)
{
    return eq != nullptr ? juce::String (eq->getParameterText (index)) : juce::String();
}

juce::String StockEQ::getName (int index)
{
    if (eq == nullptr || index < 0 || index >= EQProcessor::numParameters)
        return {};
    return eq->parameterNames[index];
}

float StockEQ::getDefaultValue (int index)
{
    return eq != nullptr && index >= 0 && index < EQProcessor::numParameters ? eq->defaultValues[index] : 0.0f;
}

float StockEQ::getValue (int index)
{
    return eq != nullptr && index >= 0 && index < EQProcessor::numParameters ? eq->parameters[index] : 0.0f;
}

} // namespace quelm
