// The equaliser panel's response curve and the grid behind it. Both map
// 20 Hz .. 20 kHz logarithmically across their width and -32.5 .. +32.5 dB
// across their height (positive levels toward the bottom, as the grid's
// labels read).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelm
{

class EQProcessor;

/** The frequency and level scales shared by the curve and the grid. */
struct FrequencyScale
{
    static constexpr double minDb = -32.5, maxDb = 32.5;
    static constexpr double minHz = 20.0, maxHz = 20000.0;

    /** 0 at 20 Hz, 1 at 20 kHz. */
    static double frequencyToProportion (double hz);

    /** The frequency at a proportion of the width: 20 * 1000^x Hz. */
    static double proportionToFrequency (double x);

    /** 0.5 at 0 dB, 0.5 + 0.5 * dB / 32.5 elsewhere (not limited to 0..1). */
    static double levelToProportion (double db);
};

/** The equaliser's response, sampled once per pixel column. */
class VTFrequencyView : public juce::Component
{
public:
    /** 0..1 from the bottom for frequency f; outside 0..1 beyond +-32.5 dB. */
    float magnitudeToPosition (float f) const;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    EQProcessor* eq = nullptr;
};

/** The grid: a centre line, frequency lines with labels, level lines with labels on both sides. */
class VTFrequencyViewBackground : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Where the plot lies inside the grid; the panel's curve spans x 20 .. width - 40.
    float leftMargin = 20.0f;
    float rightMargin = 40.0f;
    float plotWidth = 0.0f;
};

} // namespace quelm
