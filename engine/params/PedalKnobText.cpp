/*
 * Turns a pedal knob's normalised 0..1 value into text in the pedal's own units. pedalKnobText
 * picks a per-type helper by PedalType number, and each helper maps the knob index to its scale;
 * knobs a helper does not name read as percent. Delay time, distortion tone and gate threshold are
 * computed by the pedals' own functions, so their text follows what those functions compute.
 */
#include "engine/params/PedalKnobText.h"

#include "engine/params/ValueTexts.h"
#include "pedals/delay/DelayPedal.h"
#include "pedals/drive/DistortionPedal.h"
#include "pedals/dynamics/GateTimes.h"
#include "pedals/modulation/ShapedLfo.h"

#include <cmath>

namespace quelm
{

using namespace valuetext;

namespace
{
    juce::String delayText (int knob, float v)
    {
        switch (knob)
        {
            case 0:
            {
                // The pedal's own delay for this Time, counted at 1000 samples a second.
                const float ms = PDLDelay::delaySamplesForTime (v, 1000.0f);
                return juce::String ((int) std::round (ms)) + " ms";
            }
            case 1: return fixed (v * 90.0f, 1) + "%";
            // Squared for finer steps at the low end: v = 0.5 gives 1270 Hz, shown as "1.27 kHz",
            // within 20 Hz to 5.02 kHz.
            case 2: return frequency (v * v * 5000.0f + 20.0f);
            case 3: return frequency (v * v * 10000.0f + 100.0f);
            case 4:
            {
                // Offset from the centre, up to 25 ms each side and truncated: v = 0 reads "L: 25
                // ms" and v = 1 reads "R: 25 ms". shownNumber reads the L prefix back as a minus
                // sign.
                const juce::String ms ((int) (std::abs (v - 0.5f) * 0.05f * 1000.0f));
                if (v < 0.5f)
                    return "L: " + ms + " ms";
                return v > 0.5f ? "R: " + ms + " ms" : juce::String ("0 ms");
            }
            default: return percent (v);
        }
    }

    juce::String chorusText (int knob, float v)
    {
        return knob == 0 ? fixed (v * 5.0f, 3) + " Hz" : percent (v);
    }

    juce::String flangerText (int knob, float v)
    {
        switch (knob)
        {
            case 0: return fixed (v, 2) + " Hz";
            // Whole percent from 0 to 70, truncated.
            case 2: return juce::String ((int) (v * 0.7f * 100.0f)) + "%";
            case 3: return frequency (v * v * 14800.0f + 200.0f);
            default: return percent (v);
        }
    }

    juce::String phaserText (int knob, float v)
    {
        switch (knob)
        {
            case 0: return fixed (v * 2.0f, 2) + " Hz";
            case 2: return frequency (v * v * 3000.0f + 200.0f);
            case 3: return juce::String ((int) (v * 95.0f)) + "%";
            // Counts 1 to 8, truncated, so 8 appears only at v = 1.
            case 5: return juce::String ((int) (v * 7.0f + 1.0f));
            default: return percent (v);
        }
    }

    // Tremolo and vibrato.
    juce::String shapedLfoText (int knob, float v)
    {
        switch (knob)
        {
            case 1: return fixed (shapedLfoRateHz (v), 1) + " Hz";
            // Centred: v = 0 reads "-100.0%", 0.5 reads "0.0%" and 1 reads "100.0%".
            case 2: return fixed ((2.0f * v - 1.0f) * 100.0f, 1) + "%";
            case 3: return juce::String ((int) (v * 360.0f)) + " deg";
            default: return percent (v);
        }
    }

    juce::String equalizerText (float v)
    {
        // Every knob of this pedal is a ±12 dB gain: v = 0.25 reads "-6.00 dB".
        return fixed (((double) v - 0.5) * 24.0, 2) + " dB";
    }

    juce::String compressorText (int knob, float v)
    {
        // Knob 1 is a gain of 0 to 2, so v = 0.5 reads "0.00 dB" and v = 1 reads "6.02 dB".
        return knob == 1 ? level (2.0f * v) : percent (v);
    }

    juce::String distortionText (int knob, float v)
    {
        switch (knob)
        {
            case 1: return frequency (PDLDistortion::toneFrequency (v));
            case 2: return level (v);
            default: return percent (v);
        }
    }

    juce::String superDistortionText (int knob, float v)
    {
        switch (knob)
        {
            case 0: return fixed (((double) v - 0.5) * 36.0, 2) + " dB";
            case 2: return level (v);
            default: return percent (v);
        }
    }

    juce::String thresholdText (float v)
    {
        return fixed (gateThresholdDb (v), 1) + " dB";
    }

    juce::String gateText (int knob, float v)
    {
        // The other gate knobs read 5 to 105 ms, truncated.
        return knob == 0 ? thresholdText (v) : juce::String ((int) (v * 100.0f + 5.0f)) + " ms";
    }

    juce::String multibandGateText (int knob, float v)
    {
        return knob < 4 ? thresholdText (v) : percent (v);
    }
}

juce::String pedalKnobText (PedalType type, int knob, float v)
{
    switch (type)
    {
        case 1:  return delayText (knob, v);
        case 2:  return chorusText (knob, v);
        case 3:  return flangerText (knob, v);
        case 4:  return phaserText (knob, v);
        case 6:
        case 7:  return shapedLfoText (knob, v);
        case 8:  return equalizerText (v);
        case 9:  return compressorText (knob, v);
        case 11: return distortionText (knob, v);
        case 12: return superDistortionText (knob, v);
        case 13: return gateText (knob, v);
        case 14: return multibandGateText (knob, v);
        default: return percent (v);   // the reverb and the booster, and no pedal
    }
}

} // namespace quelm
