// A level meter: a half-circle arc of LED images that lights up to a level in dB.
// The owner sets the arc (LED count, LED size, which half) once and the level on
// every refresh; only the LEDs that change are repainted.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelm
{

class Meters : public juce::Component
{
public:
    static constexpr float silentDb = -100.0f;

    Meters();
    ~Meters() override;

    /** LED count and size, and whether the arc lies in the left half (else the right). */
    void setArc (int ledCount, float ledSize, bool leftHalf);

    int getLedCount() const noexcept { return ledCount; }
    float getLedSize() const noexcept { return ledSize; }
    bool isLeftHalf() const noexcept { return leftHalf; }

    /** Shows a level; repaints only the LEDs that go on or off. */
    void setLevelDb (float newLevelDb);
    float getLevelDb() const noexcept { return levelDb; }

    /** The editor's per-tick step: the level jumps up to a new peak at once and
        otherwise falls by fallDb. */
    void showPeak (float peakDb, float fallDb);

    /** How many LEDs a level lights (they light from LED 0 upwards). */
    int litLedsFor (float level) const;

    /** The whole pixels LED `index` covers. */
    juce::Rectangle<int> getLedArea (int index) const;

    void paint (juce::Graphics& g) override;

private:
    bool leftHalf = true;
    float ledSize = 3.5f;
    int ledCount = 0;
    float levelDb = silentDb;

    juce::Image ledImages[3];   // green, yellow, red
    juce::Image offImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meters)
};

} // namespace quelm
