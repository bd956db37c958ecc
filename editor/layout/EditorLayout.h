#pragma once

// Where everything sits on the 1112 x 364 editor panel. The editor places its
// children from these tables and the artwork generator prints the labels,
// scales and windows of the background image from the same numbers, so a
// control and its printed name cannot drift apart.
//
// Plain constants only: this header is read by the build-time artwork tool
// as well as by the editor, so it must not need JUCE.

#include <cmath>

namespace quelm::layout
{
struct Rect
{
    int x, y, w, h;

    constexpr int right() const noexcept { return x + w; }
    constexpr int bottom() const noexcept { return y + h; }
    constexpr float centreX() const noexcept { return (float) x + (float) w * 0.5f; }
    constexpr float centreY() const noexcept { return (float) y + (float) h * 0.5f; }
};

struct FloatRect
{
    float x, y, w, h;
};

// One knob of the main panel: host parameter, knob image base name, bounds in
// editor coordinates and the name printed on the panel beside it.
struct MainKnob
{
    int parameter;
    const char* image;
    Rect bounds;
    const char* legend;
};

inline constexpr int editorWidth = 1112;
inline constexpr int editorHeight = 364;

// In attach (and z) order.
inline constexpr MainKnob mainKnobs[] = {
    { 0, "knob_huge", { 20, 20, 100, 100 }, "GAIN" },
    { 1, "knob_large", { 143, 48, 70, 70 }, "OUTPUT" },
    { 8, "knob_medium_green", { 415, 149, 50, 50 }, "PRESENCE" },
    { 9, "knob_medium_orange", { 91, 149, 50, 50 }, "BOOST" },
    { 5, "knob_medium_grey", { 210, 149, 50, 50 }, "LOW" },
    { 6, "knob_medium_grey", { 268, 149, 50, 50 }, "MID" },
    { 7, "knob_medium_grey", { 330, 149, 50, 50 }, "HIGH" },
    { 10, "knob_large", { 20, 266, 70, 70 }, "STEREO" },
    { 3, "knob_medium", { 417, 287, 50, 50 }, "DECAY" },
    { 2, "knob_small", { 486, 307, 30, 30 }, "MIX" },
};
inline constexpr int mainKnobCount = (int) (sizeof (mainKnobs) / sizeof (mainKnobs[0]));

inline constexpr int roomSizeParameter = 4;

inline constexpr Rect roomSizeSelector { 275, 239, 108, 115 };
inline constexpr Rect cleanDriveSwitch { 292, 28, 123, 23 };
inline constexpr Rect ampPickerBar { 260, 76, 199, 38 };
inline constexpr Rect cabinetPickerBar { 107, 314, 130, 38 };
inline constexpr Rect ambiencePickerBar { 544, 314, 130, 38 };
inline constexpr Rect inputMeters { 12, 14, 112, 112 };
inline constexpr Rect outputMeters { 138, 43, 80, 80 };
inline constexpr Rect stereoScope { 101, 257, 144, 41 };
inline constexpr Rect versionLabel { 984, 344, 78, 14 };
inline constexpr Rect pedalBoard { 497, 14, 602, 267 };
inline constexpr Rect presetBar { 708, 315, 200, 38 };

// Where an opened picker list lies, by list id (amplifier, cabinet, ambience).
inline constexpr Rect pickerPopups[] = {
    { 465, 12, 164, 276 },
    { 240, 133, 146, 232 },
    { 537, 174, 145, 145 },
};
inline constexpr Rect pickerPopupFallback { 0, 0, 100, 100 };

// Picker arrow buttons are 14 wide at both ends of a bar; the preset bar's 16.
inline constexpr int pickerArrowWidth = 14;
inline constexpr int presetArrowWidth = 16;

// Pedal board: four 146 x 266 slots, 151 px apart, in board coordinates.
inline constexpr int pedalSlotCount = 4;
inline constexpr int pedalSlotPitch = 151;
inline constexpr int pedalWidth = 146;
inline constexpr int pedalHeight = 266;
inline constexpr int pedalHeaderHeight = 40;

constexpr Rect pedalSlotInEditor (int slot) noexcept
{
    return { pedalBoard.x + slot * pedalSlotPitch, pedalBoard.y, pedalWidth, pedalHeight };
}

// Room-size options inside the selector (large, medium, small), for a
// selector of the given size.
constexpr Rect roomSizeOption (int option, int w, int h) noexcept
{
    return option == 0 ? Rect { w - 72, 0, 72, 86 }
         : option == 1 ? Rect { 15, 36, 55, 65 }
                       : Rect { 0, h - 45, 36, 45 };
}

// The LED arc meters. Both the meter component and the printed scale use
// these, so the scale marks sit exactly where the LEDs light.
struct MeterArc
{
    Rect bounds;
    int ledCount;
    float ledSize;
    bool leftHalf;
};

inline constexpr MeterArc inputMeterArc { inputMeters, 20, 6.0f, true };
inline constexpr MeterArc outputMeterArc { outputMeters, 20, 4.0f, false };

// Level (dB) at which LED `index` of `count` lights.
inline float meterLedThresholdDb (int index, int count) noexcept
{
    const float t = std::pow ((float) index / (float) count, 0.4f);
    return t * 106.0f - 100.0f;
}

// 0 green, 1 yellow, 2 red.
inline int meterLedColourIndex (float thresholdDb) noexcept
{
    if (thresholdDb >= 0.0f)
        return 2;
    return thresholdDb > -10.0f ? 1 : 0;
}

// Top-left corner of LED `index` in the meter component's own coordinates,
// for a component of the given size.
struct LedPosition
{
    float x, y;
};

inline LedPosition meterLedPosition (int index, int count, float ledSize, bool leftHalf,
                                     float width, float height) noexcept
{
    constexpr float threeQuarterPi = 2.3561945f;
    const float step = threeQuarterPi / (float) (count + 2);
    const float r = width * 0.5f - ledSize * 0.5f;
    float theta = leftHalf ? (float) ((double) (step - threeQuarterPi) - 0.02)
                           : (float) ((double) (threeQuarterPi - step) + 0.18);
    for (int i = 0; i < index; ++i)
        theta = leftHalf ? theta + step : theta - step;
    return { r + r * std::sin (theta), height - (r + r * std::cos (theta)) - ledSize };
}

inline LedPosition meterLedPositionInEditor (const MeterArc& arc, int index) noexcept
{
    const auto p = meterLedPosition (index, arc.ledCount, arc.ledSize, arc.leftHalf,
                                     (float) arc.bounds.w, (float) arc.bounds.h);
    return { p.x + (float) arc.bounds.x, p.y + (float) arc.bounds.y };
}
} // namespace quelm::layout
