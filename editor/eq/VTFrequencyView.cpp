/*
 * Draws the equaliser's frequency response and the labelled grid behind it. FrequencyScale maps
 * frequency to a log-scaled proportion of the width and level to a proportion of the height, and
 * both components use it. The curve asks the equaliser to update its display filter, then plots
 * one short dot per pixel column from that filter's magnitude plus the output gain. The grid draws
 * the frequency lines across its plot width, which it computes on resize, and the level lines
 * across the plot between its margins.
 */
#include "editor/eq/VTFrequencyView.h"

#include "engine/eq/EQProcessor.h"

#include <cmath>

namespace quelm
{

double FrequencyScale::frequencyToProportion (double hz)
{
    // Dividing both logs by log10(maxHz) makes this (log10 hz - log10 20) / (log10 20000 - log10
    // 20): 1 kHz gives (3 - 1.301) / 3 ≈ 0.566.
    const double r = std::log10 (minHz) / std::log10 (maxHz);
    return (std::log10 (hz) / std::log10 (maxHz) - r) * (1.0 / (1.0 - r));
}

double FrequencyScale::proportionToFrequency (double x)
{
    const double r = std::log10 (minHz) / std::log10 (maxHz);
    // This is the inverse mapping: x = 0.5 gives 20 * 1000^0.5 ≈ 632 Hz.
    return std::pow (10.0, (x * (1.0 - r) + r) * std::log10 (maxHz));
}

double FrequencyScale::levelToProportion (double db)
{
    // Each side is scaled by its own bound: +10 dB gives 0.5 + 5 / 32.5 ≈ 0.654, and -10 dB gives
    // 0.5 - 0.5 * (-10 / -32.5) ≈ 0.346.
    if (db > 0.0)
        return 0.5 + 0.5 * db / maxDb;
    if (db < 0.0)
        return 0.5 - 0.5 * db / minDb;
    return 0.5;
}

float VTFrequencyView::magnitudeToPosition (float f) const
{
    const float m = eq->displayFilter.getMagnitudeForFrequency (f);
    // Magnitudes at or below 0.00001 are treated as -100 dB, which keeps log10 away from zero; the
    // output gain then shifts the whole curve.
    const float db = m <= 0.00001f ? -100.0f : 20.0f * std::log10 (m);
    return (float) FrequencyScale::levelToProportion ((double) (db + eq->outputGainDb));
}

void VTFrequencyView::paint (juce::Graphics& g)
{
    if (eq == nullptr)
        return;

    g.setColour (juce::Colour (0x99FFFF00));
    // The display filter is refreshed on every paint, so the curve follows parameter changes
    // without any separate notification.
    eq->updateDisplayFilter();

    const int w = getWidth();
    const float h = (float) getHeight();
    for (int x = 0; x < w; ++x)
    {
        // Column 0 samples 20 Hz, and the last column stops just short of 20 kHz, because x / w
        // never reaches 1.
        const auto f = (float) FrequencyScale::proportionToFrequency ((double) x / (double) w);
        const float y = h - h * magnitudeToPosition (f);
        // Each column gets a 2-px-tall dot centred on y.
        g.fillRect (juce::Rectangle<float> ((float) x, y - 1.0f, 1.0f, 2.0f));
    }
}

void VTFrequencyViewBackground::resized()
{
    // plotWidth is only updated here, so paint uses the width from the most recent resize.
    plotWidth = (float) getWidth() - leftMargin - rightMargin;
}

void VTFrequencyViewBackground::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const int h = getHeight();
    const float left = leftMargin, right = rightMargin;
    // When the margins are wider than the component, the horizontal lines are skipped but the
    // labels are still drawn.
    const bool hasPlot = w - right > left;

    g.setColour (juce::Colour (0x4CFFFFFF));
    if (hasPlot)
        g.fillRect (juce::Rectangle<float> (left, (float) (int) ((float) h * 0.5f), w - right - left, 1.0f));

    static const double frequencies[] = { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };
    static const char* const frequencyLabels[] = { "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k" };
    constexpr int numFrequencies = 10;

    for (int i = 0; i < numFrequencies; ++i)
    {
        const float p = (float) (FrequencyScale::frequencyToProportion (frequencies[i]) * plotWidth);

        // The 20 Hz and 20 kHz ends get labels only, with no vertical line.
        if (i > 0 && i < numFrequencies - 1 && h > 0)
        {
            g.setColour (juce::Colour (0x19FFFFFF));
            g.fillRect ((int) (p + left), 0, 1, h);
        }

        g.setFont (9.0f);
        g.setColour (juce::Colour (0xB3FFFFFF));
        const int labelY = (int) ((float) h * 0.5f + 1.0f);
        // The end labels are aligned inward, the first to the right of its mark and the last to
        // the left, so both stay within the plot.
        if (i == 0)
            g.drawText (frequencyLabels[i], (int) (p + left + 2.0f), labelY, 40, 12, juce::Justification::centredLeft, false);
        else if (i == numFrequencies - 1)
            g.drawText (frequencyLabels[i], (int) (p + left - 42.0f), labelY, 40, 12, juce::Justification::centredRight, false);
        else
            g.drawText (frequencyLabels[i], (int) (p + left - 20.0f), labelY, 40, 12, juce::Justification::centred, false);
    }

    static const char* const leftLabels[] = { "60", "55", "50", "45", "40", "35", "30", "25", "20", "15", "10", "5", "0" };
    static const char* const rightLabels[] = { "30", "25", "20", "15", "10", "5", "0", "5", "10", "15", "20", "25", "30" };

    for (int i = 0; i < 13; ++i)
    {
        // The levels run from +30 down to -30 dB in 5 dB steps: i = 0 gives 0.5 + 15 / 32.5 ≈ 0.96
        // of the height, close to the bottom.
        const double level = 30.0 - 5.0 * i;
        const float y = (float) ((double) h * FrequencyScale::levelToProportion (level));

        g.setColour (juce::Colour (0x19FFFFFF));
        if (hasPlot)
            g.fillRect (juce::Rectangle<float> (left, (float) (int) y, w - right - left, 1.0f));

        g.setFont (9.0f);
        g.setColour (juce::Colour (0xB3FFFFFF));
        const int textY = (int) (y - 6.0f);
        g.drawText (leftLabels[i], 0, textY, 16, 12, juce::Justification::centredRight, false);
        g.drawText (rightLabels[i], (int) (w - right), textY, 20, 12, juce::Justification::centred, false);
    }
}

} // namespace quelm
