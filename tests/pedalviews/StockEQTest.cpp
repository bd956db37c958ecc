// The equaliser panel: its layout, its callback on the equaliser's values,
// and the response curve and grid it draws.
#include "editor/eq/StockEQ.h"
#include "engine/eq/EQProcessor.h"
#include "tests/widgets/WidgetTestSupport.h"

using namespace quelm;
using namespace quelm::test;

namespace
{
/** The mean row of the pixels the curve drew in column x, or -1 when none. */
double curveRowAt (const juce::Image& image, int x)
{
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y).getAlpha() > 0)
        {
            sum += y + 0.5;
            ++n;
        }
    return n > 0 ? sum / n : -1.0;
}

class EQPanel : public testing::Test
{
protected:
    EQPanel()
    {
        panel.setEqualiser (&eq);
        panel.setBounds (0, 0, 860, 300);
    }

    /** Output Gain in dB, through the panel's callback. */
    void setOutputGain (float db) { panel.valueChanged (nullptr, 30, (db + 24.0f) / 48.0f); }

    EQProcessor eq;
    StockEQ panel;
};
}

TEST_F (EQPanel, LayoutOfSwitchesTextRowsAndViews)
{
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (panel.bandSwitches[(size_t) i].getBounds(), juce::Rectangle<int> (42 + 100 * i, 4, 44, 22)) << i;
        EXPECT_EQ (panel.topTextRow[(size_t) i].getBounds(), juce::Rectangle<int> (20 + 100 * i, 225, 100, 25)) << i;
        EXPECT_EQ (panel.bottomTextRow[(size_t) i].getBounds(), juce::Rectangle<int> (20 + 100 * i, 275, 100, 25)) << i;
    }
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ (panel.middleTextRow[(size_t) j].getBounds(), juce::Rectangle<int> (120 + 100 * j, 250, 100, 25)) << j;

    EXPECT_EQ (panel.gridView.getBounds(), juce::Rectangle<int> (0, 30, 860, 190));
    EXPECT_EQ (panel.curveView.getBounds(), juce::Rectangle<int> (20, 30, 800, 190));
    EXPECT_FLOAT_EQ (panel.gridView.plotWidth, 800.0f);
    EXPECT_EQ (panel.getNumChildComponents(), 0);
}

TEST_F (EQPanel, CallbackReadsAndWritesTheEqualisersValues)
{
    EXPECT_EQ (panel.getName (8), "P1 F");
    EXPECT_FLOAT_EQ (panel.getDefaultValue (8), (100.0f - 20.0f) / 19980.0f);
    EXPECT_FLOAT_EQ (panel.getDefaultValue (23), 1.0f);

    panel.valueChanged (nullptr, 16, 0.75f);
    EXPECT_FLOAT_EQ (eq.parameters[16], 0.75f);
    EXPECT_FLOAT_EQ (panel.getValue (16), 0.75f);
    EXPECT_EQ (panel.getValueText (16), juce::String (eq.getParameterText (16)));

    // Indices outside the table are ignored.
    panel.valueChanged (nullptr, 32, 0.5f);
    panel.valueChanged (nullptr, -1, 0.5f);
    EXPECT_EQ (panel.getValue (32), 0.0f);
}

TEST (FrequencyScale, SpansTwentyHertzToTwentyKilohertz)
{
    EXPECT_NEAR (FrequencyScale::proportionToFrequency (0.0), 20.0, 1e-9);
    EXPECT_NEAR (FrequencyScale::proportionToFrequency (1.0), 20000.0, 1e-6);
    EXPECT_LT (FrequencyScale::proportionToFrequency (799.0 / 800.0), 20000.0);
    EXPECT_NEAR (FrequencyScale::frequencyToProportion (632.455532), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ (FrequencyScale::levelToProportion (6.0) - 0.5, 6.0 / 65.0);
}

TEST_F (EQPanel, FlatCurveRunsAlongTheMiddleAndOutputGainLiftsIt)
{
    const double h = panel.curveView.getHeight();
    const auto flat = render (panel.curveView);
    for (int x : { 0, 200, 400, 799 })
        EXPECT_NEAR (curveRowAt (flat, x), h * 0.5, 0.6) << x;

    setOutputGain (6.0f);
    const auto lifted = render (panel.curveView);
    for (int x : { 0, 400, 799 })
        EXPECT_NEAR (curveRowAt (lifted, x), h * 0.5 - h * 6.0 / 65.0, 0.6) << x;

    // A response far below -32.5 dB leaves the view.
    setOutputGain (-24.0f);
    panel.valueChanged (nullptr, 16, 0.0f);   // P1 Gain -24 dB on top
    eq.updateDisplayFilter();
    EXPECT_LT (panel.curveView.magnitudeToPosition (100.0f), 0.0f);
}

TEST_F (EQPanel, GridDrawsItsLinesInsideThePlotArea)
{
    const auto grid = render (panel.gridView);
    // The centre line spans the plot area, from the left margin to the right one.
    EXPECT_GT (grid.getPixelAt (400, 95).getAlpha(), 0);
    EXPECT_EQ (grid.getPixelAt (19, 95).getAlpha(), 0);
    EXPECT_EQ (grid.getPixelAt (830, 95).getAlpha(), 0);

    // 1 kHz lies at (log10 1000 - log10 20) / 3 of the plot width.
    const int x1k = (int) (FrequencyScale::frequencyToProportion (1000.0) * 800.0 + 20.0);
    EXPECT_GT (grid.getPixelAt (x1k, 10).getAlpha(), 0);
    EXPECT_EQ (grid.getPixelAt (x1k + 3, 10).getAlpha(), 0);
}
