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
    const int litBefore = litLedsFor (levelDb);
    const int litAfter = litLedsFor (newLevelDb);
    levelDb = newLevelDb;

    // Only the LEDs that went on or off: the arc lies over the corners of a
    // knob, which would otherwise be turned and drawn again on every change.
    for (int i = std::min (litBefore, litAfter); i < std::max (litBefore, litAfter); ++i)
        repaint (getLedArea (i));
}

void Meters::showPeak (float peakDb, float fallDb)
{
    // A NaN peak is no peak: the level keeps falling.
    const float fallen = levelDb - fallDb;
    setLevelDb (peakDb > fallen ? peakDb : fallen);
}

juce::Rectangle<int> Meters::getLedArea (int index) const
{
    const auto p = layout::meterLedPosition (index, ledCount, ledSize, leftHalf, (float) getWidth(), (float) getHeight());
    return juce::Rectangle<float> (p.x, p.y, ledSize, ledSize).getSmallestIntegerContainer();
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
        if (! g.clipRegionIntersects (juce::Rectangle<float> (position.x, position.y, ledSize, ledSize).getSmallestIntegerContainer()))
            continue;

        const int colour = layout::meterLedColourIndex (layout::meterLedThresholdDb (i, n));
        const juce::Image& image = i < lit ? ledImages[colour] : offImage;
        drawImageStretched (g, image, { position.x, position.y, ledSize, ledSize });
    }
}

} // namespace quelm
