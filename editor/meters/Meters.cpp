#include "editor/meters/Meters.h"

#include "editor/layout/EditorLayout.h"
#include "widgets/ScaledImage.h"

namespace quelm
{

Meters::Meters()
    : ledImages { loadScaledImage ("meter_led_green"),
                  loadScaledImage ("meter_led_yellow"),
                  loadScaledImage ("meter_led_red") },
      offImage (loadScaledImage ("meter_led_off"))
{
    setInterceptsMouseClicks (false, false);
}

Meters::~Meters() = default;

void Meters::setArc (int newLedCount, float newLedSize, bool newLeftHalf)
{
    ledCount = newLedCount;
    ledSize = newLedSize;
    leftHalf = newLeftHalf;
}

int Meters::litLedsFor (float level) const
{
    // The thresholds rise with the LED number, so the lit LEDs are always a run from 0.
    if (! (level > -99.9f))
        return 0;

    int lit = 0;
    while (lit < ledCount && level + 1.0f > layout::meterLedThresholdDb (lit, ledCount))
        ++lit;
    return lit;
}

void Meters::setLevelDb (float newLevelDb)
{
    const bool changed = litLedsFor (newLevelDb) != litLedsFor (levelDb);
    levelDb = newLevelDb;

    if (changed)
        repaint (getArcArea());
}

void Meters::showPeak (float peakDb, float fallDb)
{
    // A NaN peak is no peak: the level keeps falling.
    const float fallen = levelDb - fallDb;
    setLevelDb (peakDb > fallen ? peakDb : fallen);
}

juce::Rectangle<int> Meters::getArcArea() const
{
    const int half = (int) ((float) getWidth() * 0.5f);
    return leftHalf ? juce::Rectangle<int> (0, 0, half, getHeight())
                    : juce::Rectangle<int> (half, 0, half, getHeight());
}

void Meters::paint (juce::Graphics& g)
{
    const int n = ledCount;
    if (n < 1)
        return;

    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const int lit = litLedsFor (levelDb);

    for (int i = 0; i < n; ++i)
    {
        const auto position = layout::meterLedPosition (i, n, ledSize, leftHalf, w, h);
        const int colour = layout::meterLedColourIndex (layout::meterLedThresholdDb (i, n));
        const juce::Image& image = i < lit ? ledImages[colour] : offImage;
        drawImageStretched (g, image, { position.x, position.y, ledSize, ledSize });
    }
}

} // namespace quelm
