/*
 * Holds each pedal face as a row of constant data: its background image and title, up to six
 * controls with kind, parameter, images, rectangle and legend, an optional curve window and up to
 * four light rectangles. Small constexpr helpers build the control rows so each control is one
 * line of the table. The table is indexed directly by pedal type, and pedalFace turns any type
 * into a row, falling back to the empty slot. Nothing here holds state or depends on call order,
 * so views and the artwork tool can read the same rows at any time.
 */
#pragma once

// The faces of the pedal views (146 x 266 each): every control's image and
// rectangle, the legend printed beside it, and the windows that code draws
// into (tremolo/vibrato curves, gate lights). The pedal views take their
// control rectangles from here and the artwork generator prints the legends
// and windows from the same rows, so moving a knob moves its label.
//
// Plain constants only (read by the build-time artwork tool too).

#include "EditorLayout.h"

namespace quelm::layout
{
// What a control row draws and how it is driven: a knob uses one image, and a two-way switch swaps
// between two images by position.
enum class ControlKind
{
    // The value a zero-initialised row takes, as the unused slots of each face's controls array
    // do.
    none,
    knob,
    twoWaySwitch,
};

// One control on a face; parameter is the control's index within its own pedal, counted from 0 on
// every face.
struct PedalControl
{
    ControlKind kind;
    int parameter;
    const char* image;       // knob image, or the switch's position-0 image
    const char* secondImage; // the switch's position-1 image
    Rect bounds;             // in view coordinates
    const char* legend;      // printed on the face
};

// A face row: controls and lights are fixed-size arrays of which only the first controlCount and
// lightCount entries are filled, the rest staying zero-initialised, so readers must stop at the
// counts.
struct PedalFace
{
    int type;               // PedalType
    const char* background; // image base name
    const char* title;      // printed on the face
    PedalControl controls[6];
    int controlCount;
    FloatRect curveWindow;  // tremolo/vibrato plot area, w == 0 when none
    FloatRect lights[4];    // gate light rectangles
    int lightCount;
};

namespace detail
{
    // Builds a knob row, leaving secondImage null because a knob has a single image.
    constexpr PedalControl knob (int p, const char* image, Rect r, const char* legend) noexcept
    {
        return { ControlKind::knob, p, image, nullptr, r, legend };
    }
    // Builds a two-way switch row: a is shown at position 0 and b at position 1.
    constexpr PedalControl toggle (int p, const char* a, const char* b, Rect r, const char* legend) noexcept
    {
        return { ControlKind::twoWaySwitch, p, a, b, r, legend };
    }
    // Square control rectangles by knob size; for example k50 (48, 112) covers x 48..98 and y
    // 112..162 in view coordinates.
    constexpr Rect k30 (int x, int y) noexcept { return { x, y, 30, 30 }; }
    constexpr Rect k50 (int x, int y) noexcept { return { x, y, 50, 50 }; }
    constexpr Rect k70 (int x, int y) noexcept { return { x, y, 70, 70 }; }
} // namespace detail

// Curve plots span x 40..109; a curve value v lies at y = base - v * curveHeight.
// The waves are centred on 0 and reach +-0.5 at full depth, so the window
// spans curveHeight / 2 above and below the base line.
inline constexpr float curveLeft = 40.0f;
// curveLeft + curveWidth = 40 + 69 = 109, the right end of the plot span.
inline constexpr float curveWidth = 69.0f;
// Height of a full-scale wave: a value of +0.5 sits 19 units above the base line and -0.5 sits 19
// below.
inline constexpr float curveHeight = 38.0f;
// Vibrato base line; its window runs from 140 - 19 = 121 to 159 on y.
inline constexpr float vibratoCurveBase = 140.0f;
// Tremolo base line; its window runs from 151 - 19 = 132 to 170 on y.
inline constexpr float tremoloCurveBase = 151.0f;

// The single gate's light, a 6 x 6 square at half-pixel coordinates, and the gate face's only
// light.
inline constexpr FloatRect gateLight { 108.5f, 132.5f, 6.0f, 6.0f };
// The multi gate's four 3 x 3 lights, each just above the right end of one band knob, in the order
// BASS (28, 108), LOW MID (88, 108), HIGH MID (28, 47), TREBLE (88, 47), matching the knobs' rows.
inline constexpr FloatRect multiGateLights[4] = {
    { 55.5f, 107.0f, 3.0f, 3.0f },
    { 115.5f, 107.0f, 3.0f, 3.0f },
    { 55.5f, 46.0f, 3.0f, 3.0f },
    { 115.5f, 46.0f, 3.0f, 3.0f },
};

// Indexed by PedalType (0 = empty slot).
inline constexpr PedalFace pedalFaces[15] = {
    { 0, "pedal_empty", "", {}, 0, {}, {}, 0 },
    { 1, "pedal_delay_bg", "DELAY",
      { detail::knob (0, "knob_medium_yellow", detail::k50 (48, 112), "TIME"),
        detail::knob (1, "knob_small_white", detail::k30 (58, 192), "FEEDBACK"),
        detail::knob (2, "knob_small_white", detail::k30 (18, 161), "HP"),
        detail::knob (3, "knob_small_white", detail::k30 (98, 161), "LP"),
        detail::knob (4, "knob_small_white", detail::k30 (28, 63), "HAAS"),
        detail::knob (5, "knob_small_white", detail::k30 (88, 63), "MIX") },
      6, {}, {}, 0 },
    { 2, "pedal_chorus_bg", "CHORUS",
      { detail::knob (0, "knob_medium", detail::k50 (14, 174), "SPEED"),
        detail::knob (1, "knob_medium", detail::k50 (81, 164), "AMOUNT"),
        detail::knob (2, "knob_small", detail::k30 (30, 61), "STEREO"),
        detail::knob (3, "knob_small", detail::k30 (86, 51), "MIX") },
      4, {}, {}, 0 },
    { 3, "pedal_flanger_bg", "FLANGER",
      { detail::knob (0, "knob_medium_white", detail::k50 (15, 180), "SPEED"),
        detail::knob (1, "knob_medium_white", detail::k50 (81, 180), "AMOUNT"),
        detail::knob (2, "knob_small", detail::k30 (58, 110), "FEEDBACK"),
        detail::knob (3, "knob_small", detail::k30 (23, 61), "TONE"),
        detail::knob (4, "knob_small", detail::k30 (94, 61), "MIX") },
      5, {}, {}, 0 },
    { 4, "pedal_phaser_bg", "PHASER",
      { detail::knob (0, "knob_small_red", detail::k30 (27, 100), "RATE"),
        detail::knob (1, "knob_small_red", detail::k30 (90, 100), "DEPTH"),
        detail::knob (2, "knob_small_white", detail::k30 (58, 53), "CENTER"),
        detail::knob (3, "knob_small_white", detail::k30 (57, 202), "FEEDBACK"),
        detail::knob (4, "knob_small_white", detail::k30 (89, 153), "MIX"),
        detail::knob (5, "knob_small_white", detail::k30 (27, 153), "STAGES") },
      6, {}, {}, 0 },
    { 5, "pedal_reverb_bg", "REVERB",
      { detail::knob (0, "knob_small", detail::k30 (28, 106), "WIDTH"),
        detail::knob (1, "knob_small", detail::k30 (88, 106), "DAMPING"),
        detail::knob (2, "knob_medium", detail::k50 (18, 173), "SIZE"),
        detail::knob (3, "knob_medium", detail::k50 (78, 173), "MIX") },
      4, {}, {}, 0 },
    { 6, "pedal_vibrato_bg", "VIBRATO",
      { detail::knob (0, "knob_medium", detail::k50 (18, 172), "AMOUNT"),
        detail::knob (1, "knob_medium", detail::k50 (78, 172), "FREQ"),
        detail::knob (2, "knob_small", detail::k30 (33, 65), "DUTY"),
        detail::knob (3, "knob_small", detail::k30 (83, 65), "PHASE") },
      4, { curveLeft, vibratoCurveBase - curveHeight * 0.5f, curveWidth, curveHeight }, {}, 0 },
    { 7, "pedal_tremolo_bg", "TREMOLO",
      { detail::knob (0, "knob_medium", detail::k50 (18, 55), "DEPTH"),
        detail::knob (1, "knob_medium", detail::k50 (78, 55), "FREQ"),
        detail::knob (2, "knob_small_white", detail::k30 (33, 193), "DUTY"),
        detail::knob (3, "knob_small_white", detail::k30 (83, 193), "PHASE") },
      4, { curveLeft, tremoloCurveBase - curveHeight * 0.5f, curveWidth, curveHeight }, {}, 0 },
    { 8, "pedal_eq_bg", "EQUALIZER",
      { detail::knob (0, "knob_small_orange", detail::k30 (28, 194), "100"),
        detail::knob (1, "knob_small_orange", detail::k30 (88, 174), "250"),
        detail::knob (2, "knob_small_organge_light", detail::k30 (28, 128), "600"),
        detail::knob (3, "knob_small_organge_light", detail::k30 (88, 108), "2.2K"),
        detail::knob (4, "knob_small_yellow", detail::k30 (28, 62), "3.8K"),
        detail::knob (5, "knob_small_yellow", detail::k30 (88, 42), "7.2K") },
      6, {}, {}, 0 },
    { 9, "pedal_compressor_bg", "COMPRESSOR",
      { detail::knob (0, "knob_large_white", detail::k70 (38, 159), "SUSTAIN"),
        detail::knob (1, "knob_small_yellow", detail::k30 (58, 100), "OUTPUT"),
        detail::toggle (2, "switch_pedal_compressor_fastslow_fast",
                        "switch_pedal_compressor_fastslow_slow", { 15, 47, 117, 24 }, "") },
      3, {}, {}, 0 },
    { 10, "pedal_booster_bg", "BOOSTER",
      { detail::knob (0, "knob_large_yellow", detail::k70 (38, 152), "BOOST"),
        detail::knob (1, "knob_small_white", detail::k30 (28, 65), "BASS"),
        detail::knob (2, "knob_small_white", detail::k30 (88, 65), "TREBLE") },
      3, {}, {}, 0 },
    { 11, "pedal_dist_bg", "DISTORTION",
      { detail::knob (0, "knob_large_yellow", detail::k70 (38, 152), "DRIVE"),
        detail::knob (1, "knob_small_white", detail::k30 (28, 92), "TONE"),
        detail::knob (2, "knob_small_white", detail::k30 (88, 92), "OUTPUT") },
      3, {}, {}, 0 },
    { 12, "pedal_distp_bg", "DISTORTION+",
      { detail::knob (0, "knob_small_white", detail::k30 (25, 108), "INPUT"),
        detail::knob (1, "knob_medium_orange", detail::k50 (20, 174), "DRIVE"),
        detail::knob (2, "knob_small_white", detail::k30 (91, 194), "OUTPUT"),
        detail::knob (3, "knob_small_white", detail::k30 (91, 108), "HARMONICS"),
        detail::toggle (4, "switch_distp_tube", "switch_distp_clip", { 28, 50, 88, 36 }, "") },
      5, {}, {}, 0 },
    { 13, "pedal_gate_bg", "GATE",
      { detail::knob (0, "knob_large", detail::k70 (37, 140), "THRESHOLD"),
        detail::knob (1, "knob_small_red", detail::k30 (29, 61), "RELEASE") },
      2, {}, { gateLight }, 1 },
    { 14, "pedal_multigate_bg", "MULTI GATE",
      { detail::knob (0, "knob_small", detail::k30 (28, 108), "BASS"),
        detail::knob (1, "knob_small", detail::k30 (88, 108), "LOW MID"),
        detail::knob (2, "knob_small", detail::k30 (28, 47), "HIGH MID"),
        detail::knob (3, "knob_small", detail::k30 (88, 47), "TREBLE"),
        detail::knob (4, "knob_small", detail::k30 (58, 202), "RELEASE") },
      5, {}, { multiGateLights[0], multiGateLights[1], multiGateLights[2], multiGateLights[3] }, 4 },
};

// Looks a face up by pedal type; any type outside 0..14 gets the empty slot's row, so pedalFace
// (-1) and pedalFace (15) both return pedalFaces[0], whose controlCount and lightCount are 0.
constexpr const PedalFace& pedalFace (int type) noexcept
{
    return pedalFaces[(type >= 0 && type < 15) ? type : 0];
}
} // namespace quelm::layout
