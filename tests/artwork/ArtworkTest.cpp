// The editor images as the editor will find them: by resource name, at both
// densities, decoded with the framework's PNG reader.

#include "embedded/ResourceLookup.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using juce::Image;

// name is the resource's base name. width and height are the single-density size, and the
// double-density image must be exactly twice as large.
struct Expected
{
    const char* name;
    int width, height; // single density
};

// Every image the editor loads, with the size it is drawn at.
const Expected expectedImages[] = {
    { "main", 1112, 364 },
    { "knob", 40, 40 },
    { "knob_huge", 100, 100 },
    { "knob_large", 70, 70 },
    { "knob_large_white", 70, 70 },
    { "knob_large_yellow", 70, 70 },
    { "knob_medium", 50, 50 },
    { "knob_medium_green", 50, 50 },
    { "knob_medium_grey", 50, 50 },
    { "knob_medium_orange", 50, 50 },
    { "knob_medium_white", 50, 50 },
    { "knob_medium_yellow", 50, 50 },
    { "knob_small", 30, 30 },
    { "knob_small_orange", 30, 30 },
    { "knob_small_organge_light", 30, 30 },
    { "knob_small_red", 30, 30 },
    { "knob_small_white", 30, 30 },
    { "knob_small_yellow", 30, 30 },
    { "btn_modelpicker_prev", 28, 43 },
    { "btn_modelpicker_next", 28, 43 },
    { "btn_modelpicker_prev_light", 28, 43 },
    { "btn_modelpicker_next_light", 28, 43 },
    { "switch_cleandrive_clean", 123, 23 },
    { "switch_cleandrive_drive", 123, 23 },
    { "switch_pedal_compressor_fastslow_fast", 117, 24 },
    { "switch_pedal_compressor_fastslow_slow", 117, 24 },
    { "switch_distp_tube", 88, 36 },
    { "switch_distp_clip", 88, 36 },
    { "btn_amb_size_L", 72, 86 },
    { "btn_amb_size_L_active", 72, 86 },
    { "btn_amb_size_M", 55, 65 },
    { "btn_amb_size_M_active", 55, 65 },
    { "btn_amb_size_S", 36, 45 },
    { "btn_amb_size_S_active", 36, 45 },
    { "btn_pedal_bypass", 34, 34 },
    { "btn_pedal_bypass_active", 34, 34 },
    { "meter_led_green", 6, 6 },
    { "meter_led_yellow", 6, 6 },
    { "meter_led_red", 6, 6 },
    { "meter_led_off", 6, 6 },
    { "indicator_cab_stereo", 9, 9 },
    { "pedal_empty", 146, 266 },
    { "pedal_delay_bg", 146, 266 },
    { "pedal_chorus_bg", 146, 266 },
    { "pedal_flanger_bg", 146, 266 },
    { "pedal_phaser_bg", 146, 266 },
    { "pedal_reverb_bg", 146, 266 },
    { "pedal_vibrato_bg", 146, 266 },
    { "pedal_tremolo_bg", 146, 266 },
    { "pedal_eq_bg", 146, 266 },
    { "pedal_compressor_bg", 146, 266 },
    { "pedal_booster_bg", 146, 266 },
    { "pedal_dist_bg", 146, 266 },
    { "pedal_distp_bg", 146, 266 },
    { "pedal_gate_bg", 146, 266 },
    { "pedal_multigate_bg", 146, 266 },
    { "shadow_NW", 10, 10 },
    { "shadow_N", 10, 10 },
    { "shadow_NE", 10, 10 },
    { "shadow_E", 10, 10 },
    { "shadow_SE", 10, 10 },
    { "shadow_S", 10, 10 },
    { "shadow_SW", 10, 10 },
    { "shadow_W", 10, 10 },
};

// "knob" at density 2 becomes "knob2x_png", with no underscore before 2x; any other density
// becomes "knob_png".
std::string resourceName (const std::string& name, int density)
{
    return name + (density == 2 ? "2x_png" : "_png");
}

// Returns an invalid Image when the resource is missing or is not PNG, which lets tests check
// validity before anything else. canUnderstand reads the header from the stream, so the position
// is rewound before decoding.
Image load (const std::string& name, int density)
{
    const auto data = quelm::findResource (resourceName (name, density).c_str());
    if (data.data == nullptr)
        return {};
    juce::MemoryInputStream in (data.data, data.size, false);
    juce::PNGImageFormat png;
    if (! png.canUnderstand (in))
        return {};
    in.setPosition (0);
    return png.decodeImage (in);
}

// Alpha runs from 0, fully clear, to 1, fully opaque.
float alphaAt (const Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getFloatAlpha();
}

// ASSERT_TRUE ends the whole test, so the first missing or unreadable image stops the check for
// all later images.
TEST (EditorArtwork, EveryImageIsAValidPngAtBothDensitiesAndItsDrawnSize)
{
    for (const auto& expected : expectedImages)
    {
        SCOPED_TRACE (expected.name);
        const auto single = load (expected.name, 1);
        const auto twice = load (expected.name, 2);
        ASSERT_TRUE (single.isValid());
        ASSERT_TRUE (twice.isValid());
        EXPECT_EQ (single.getWidth(), expected.width);
        EXPECT_EQ (single.getHeight(), expected.height);
        EXPECT_EQ (twice.getWidth(), 2 * single.getWidth());
        EXPECT_EQ (twice.getHeight(), 2 * single.getHeight());
    }
}

TEST (EditorArtwork, TheMainBackgroundIsOpaque)
{
    // It is stretched over the whole editor; nothing lies beneath it.
    for (const int density : { 1, 2 })
    {
        const auto main = load ("main", density);
        ASSERT_TRUE (main.isValid());
        for (int y = 0; y < main.getHeight(); y += 3)
            for (int x = 0; x < main.getWidth(); x += 3)
                ASSERT_EQ (alphaAt (main, x, y), 1.0f) << "at " << x << ", " << y;
    }
}

TEST (EditorArtwork, EveryPedalFaceHasAColourOfItsOwn)
{
    // Sampled on the enamel just inside the left edge, level with the middle.
    std::vector<juce::Colour> seen;
    for (const char* name : { "pedal_delay_bg", "pedal_chorus_bg", "pedal_flanger_bg", "pedal_phaser_bg",
                              "pedal_reverb_bg", "pedal_vibrato_bg", "pedal_tremolo_bg", "pedal_eq_bg",
                              "pedal_compressor_bg", "pedal_booster_bg", "pedal_dist_bg", "pedal_distp_bg",
                              "pedal_gate_bg", "pedal_multigate_bg" })
    {
        SCOPED_TRACE (name);
        const auto face = load (name, 1);
        ASSERT_TRUE (face.isValid());
        // Row 133 is half the faces' 266-pixel height.
        const auto colour = face.getPixelAt (5, 133);
        EXPECT_EQ (colour.getAlpha(), 255);
        for (const auto& other : seen)
        {
            // Uses the sum of the absolute red, green and blue differences. Each face is compared
            // with every earlier one, so the 14 faces make 91 pairs, and each pair must differ by
            // more than 40.
            const int distance = std::abs (colour.getRed() - other.getRed()) + std::abs (colour.getGreen() - other.getGreen())
                               + std::abs (colour.getBlue() - other.getBlue());
            EXPECT_GT (distance, 40);
        }
        seen.push_back (colour);
    }
}

TEST (EditorArtwork, ThePresetBarArrowHasNoImage)
{
    EXPECT_EQ (quelm::findResource ("pil_next_png").data, nullptr);
    EXPECT_EQ (quelm::findResource ("pil_next2x_png").data, nullptr);
}

TEST (EditorArtwork, DoubleDensityIsDrawnAgainNotEnlarged)
{
    // An enlarged copy repeats every pixel in 2 x 2 blocks; a drawing made at
    // double resolution has edges that fall inside such blocks.
    for (const char* name : { "knob_small", "pedal_delay_bg", "switch_distp_tube" })
    {
        SCOPED_TRACE (name);
        const auto twice = load (name, 2);
        int blocksWithDetail = 0;
        // Compares the top-left pixel of each 2 × 2 block with its right and lower neighbours.
        // knob_small at double density is 60 × 60 pixels, which gives 900 blocks, and more than 50
        // of them must show detail.
        for (int y = 0; y + 1 < twice.getHeight(); y += 2)
            for (int x = 0; x + 1 < twice.getWidth(); x += 2)
            {
                const auto a = twice.getPixelAt (x, y);
                if (a != twice.getPixelAt (x + 1, y) || a != twice.getPixelAt (x, y + 1))
                    ++blocksWithDetail;
            }
        EXPECT_GT (blocksWithDetail, 50);
    }
}

// The 17 knob images, the same names as the knob entries in expectedImages.
const char* const knobNames[] = { "knob", "knob_huge", "knob_large", "knob_large_white", "knob_large_yellow",
                                  "knob_medium", "knob_medium_green", "knob_medium_grey", "knob_medium_orange",
                                  "knob_medium_white", "knob_medium_yellow", "knob_small", "knob_small_orange",
                                  "knob_small_organge_light", "knob_small_red", "knob_small_white",
                                  "knob_small_yellow" };

TEST (EditorArtwork, KnobsAreRoundAndClearOutsideTheirCircle)
{
    // The meter LEDs lie in the corners of the knob squares.
    for (const char* name : knobNames)
        for (const int density : { 1, 2 })
        {
            SCOPED_TRACE (std::string (name) + " x" + std::to_string (density));
            const auto knob = load (name, density);
            ASSERT_TRUE (knob.isValid());
            ASSERT_EQ (knob.getWidth(), knob.getHeight());
            const float centre = (float) knob.getWidth() * 0.5f;
            // Distances are measured from pixel centres. A 40-pixel knob gives centre 20 and
            // clears from 19.75; its 80-pixel double-density image gives centre 40 and clears from
            // 38.75.
            const float clearFrom = centre - 1.0f * (float) density + 0.75f;
            int opaqueInside = 0;
            for (int y = 0; y < knob.getHeight(); ++y)
                for (int x = 0; x < knob.getWidth(); ++x)
                {
                    const float d = std::hypot ((float) x + 0.5f - centre, (float) y + 0.5f - centre);
                    if (d >= clearFrom)
                        ASSERT_EQ (alphaAt (knob, x, y), 0.0f) << "at " << x << ", " << y;
                    else if (d < centre * 0.8f && alphaAt (knob, x, y) == 1.0f)
                        ++opaqueInside;
                }
            // This is the area within 0.8 of the radius, π·(0.8·c)². For c = 20 it is about 804,
            // so more than about 764 pixels there must be fully opaque.
            const float inner = 3.14159f * centre * centre * 0.64f;
            EXPECT_GT ((float) opaqueInside, inner * 0.95f);
        }
}

// The angle (degrees clockwise from 12 o'clock) on a ring around the knob's
// centre where the colour stands out most from the rest of the ring.
int pointerAngle (const Image& knob, float radiusFraction)
{
    // Samples one point per whole degree. x grows with sin and y shrinks with cos, so 0° is up and
    // 90° is to the right; coordinates are truncated to whole pixels. Alpha is ignored, and ties
    // keep the earliest angle, because only a strictly larger distance replaces the best.
    const float centre = (float) knob.getWidth() * 0.5f;
    const float radius = centre * radiusFraction;
    std::vector<juce::Colour> ring;
    for (int a = 0; a < 360; ++a)
    {
        const float rad = juce::degreesToRadians ((float) a);
        ring.push_back (knob.getPixelAt ((int) (centre + radius * std::sin (rad)), (int) (centre - radius * std::cos (rad))));
    }
    float r = 0, g = 0, b = 0;
    for (const auto& c : ring)
    {
        r += c.getFloatRed();
        g += c.getFloatGreen();
        b += c.getFloatBlue();
    }
    r /= 360.0f, g /= 360.0f, b /= 360.0f;
    int best = 0;
    float bestDistance = -1.0f;
    for (int a = 0; a < 360; ++a)
    {
        const auto& c = ring[(size_t) a];
        const float d = std::abs (c.getFloatRed() - r) + std::abs (c.getFloatGreen() - g) + std::abs (c.getFloatBlue() - b);
        if (d > bestDistance)
            bestDistance = d, best = a;
    }
    return best;
}

TEST (EditorArtwork, KnobPointersStandAtTwelveOClock)
{
    // Value 0.5 draws the image unturned and must point straight up.
    for (const char* name : knobNames)
        for (const int density : { 1, 2 })
        {
            SCOPED_TRACE (std::string (name) + " x" + std::to_string (density));
            const auto knob = load (name, density);
            ASSERT_TRUE (knob.isValid());
            // Two rings are checked, so a pointer found at only one radius is not enough to pass.
            for (const float fraction : { 0.5f, 0.7f })
            {
                const int angle = pointerAngle (knob, fraction);
                // Folds the angle onto its distance from straight up, so 352° counts as 8° off,
                // like 8°.
                const int offUp = std::min (angle, 360 - angle);
                EXPECT_LE (offUp, 8) << "pointer found at " << angle << " degrees";
            }
        }
}

TEST (EditorArtwork, TheKnobPointerFinderTellsThreeOClockFromTwelve)
{
    // The same check on a knob turned a quarter right must fail.
    auto knob = load ("knob_medium_grey", 1);
    ASSERT_TRUE (knob.isValid());
    // The image starts fully transparent, so only the rotated knob is drawn into it.
    Image turned (Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    {
        juce::Graphics g (turned);
        // The knob is rotated by a quarter turn about its centre at (25, 25), and the pointer
        // finder must then report about 90°.
        g.drawImageTransformed (knob, juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, 25.0f, 25.0f));
    }
    // The Graphics is destroyed at the end of the inner block, before this point, so the drawing
    // is complete when the pixels are read.
    const int angle = pointerAngle (turned, 0.6f);
    EXPECT_NEAR (angle, 90, 8);
}

TEST (EditorArtwork, RoomSizeOptionsAreClearOutsideTheirShapes)
{
    // The options overlap (medium over large, small over medium), so only
    // each room's own shape may cover what lies under it: the corners beside
    // the roof are clear, the walls are solid.
    for (const char* name : { "btn_amb_size_L", "btn_amb_size_M", "btn_amb_size_S", "btn_amb_size_L_active",
                              "btn_amb_size_M_active", "btn_amb_size_S_active" })
        for (const int density : { 1, 2 })
        {
            SCOPED_TRACE (std::string (name) + " x" + std::to_string (density));
            const auto room = load (name, density);
            ASSERT_TRUE (room.isValid());
            const int w = room.getWidth(), h = room.getHeight();
            for (int x = 0; x < w; ++x)
                EXPECT_EQ (alphaAt (room, x, 0), 0.0f);
            // At density 1 the large option is 72 × 86: its edge columns stay clear for 86·20/100
            // = 17 rows, and its corner boxes are 14 × 8 pixels.
            for (int y = 0; y < h * 20 / 100; ++y)
            {
                EXPECT_EQ (alphaAt (room, 0, y), 0.0f);
                EXPECT_EQ (alphaAt (room, w - 1, y), 0.0f);
            }
            for (const int corner : { 0, 1 })
                for (int y = 0; y < h / 10; ++y)
                    for (int x = 0; x < w / 5; ++x)
                        EXPECT_EQ (alphaAt (room, corner == 0 ? x : w - 1 - x, y), 0.0f);
            // These two points must be fully opaque; for 72 × 86 they are (36, 64) and (14, 77).
            EXPECT_EQ (alphaAt (room, w / 2, h * 3 / 4), 1.0f);
            EXPECT_EQ (alphaAt (room, w / 5, h * 9 / 10), 1.0f);
        }
}

TEST (EditorArtwork, PickerArrowsKeepTheirGlyphInTheVisibleMiddle)
{
    // The buttons show only the middle of the 28 x 43 image: x 6..22, y 2..40.
    for (const char* name : { "btn_modelpicker_prev", "btn_modelpicker_next", "btn_modelpicker_prev_light",
                              "btn_modelpicker_next_light" })
        for (const int density : { 1, 2 })
        {
            SCOPED_TRACE (std::string (name) + " x" + std::to_string (density));
            const auto arrow = load (name, density);
            ASSERT_TRUE (arrow.isValid());
            int drawn = 0;
            for (int y = 0; y < arrow.getHeight(); ++y)
                for (int x = 0; x < arrow.getWidth(); ++x)
                {
                    // The window scales with density. Pixels outside it must be fully clear, and
                    // more than 10·density² pixels inside must have an alpha above 0.5.
                    const bool visible = x >= 7 * density && x < 21 * density && y >= 2 * density && y < 40 * density;
                    if (! visible)
                        ASSERT_EQ (alphaAt (arrow, x, y), 0.0f) << "at " << x << ", " << y;
                    else if (alphaAt (arrow, x, y) > 0.5f)
                        ++drawn;
                }
            EXPECT_GT (drawn, 10 * density * density);
        }
}

TEST (EditorArtwork, ShadowSidesStretchWithoutSeams)
{
    // Side pieces are stretched along their length: N and S must not change
    // along x, E and W not along y. Each fades away from the panel.
    struct Side
    {
        const char* name;
        bool alongX;
    };
    for (const auto& side : { Side { "shadow_N", true }, Side { "shadow_S", true }, Side { "shadow_E", false },
                              Side { "shadow_W", false } })
        for (const int density : { 1, 2 })
        {
            SCOPED_TRACE (std::string (side.name) + " x" + std::to_string (density));
            const auto piece = load (side.name, density);
            ASSERT_TRUE (piece.isValid());
            for (int i = 0; i < piece.getWidth(); ++i)
                for (int j = 1; j < piece.getWidth(); ++j)
                {
                    // Each pixel must equal, in exact ARGB, the pixel in the first column of its
                    // row (N and S) or in the first row of its column (E and W).
                    const auto a = side.alongX ? piece.getPixelAt (0, i) : piece.getPixelAt (i, 0);
                    const auto b = side.alongX ? piece.getPixelAt (j, i) : piece.getPixelAt (i, j);
                    ASSERT_EQ (a.getARGB(), b.getARGB());
                }
        }
    const auto north = load ("shadow_N", 1);
    // The north piece grows more opaque from y 0 down to y 9, so it is darkest at its bottom edge.
    EXPECT_GT (alphaAt (north, 5, 9), alphaAt (north, 5, 5));
    EXPECT_GT (alphaAt (north, 5, 5), alphaAt (north, 5, 0));
}

TEST (EditorArtwork, AllImagesTogetherStayWithinFourMegabytes)
{
    std::size_t total = 0;
    for (const auto& expected : expectedImages)
        for (const int density : { 1, 2 })
            total += quelm::findResource (resourceName (expected.name, density).c_str()).size;
    // The limit is 4,000,000 bytes, summed over both densities of every expected image.
    EXPECT_LE (total, (std::size_t) 4 * 1000 * 1000);
}

TEST (EditorArtwork, DrawingAgainGivesTheSameBytes)
{
    // A sample across the families: background, knob, pedal face with a
    // screen, a room option, a shadow piece and text-heavy switch.
    const std::vector<std::string> names { "main", "knob_huge", "pedal_vibrato_bg", "btn_amb_size_M", "shadow_NW",
                                           "switch_cleandrive_drive" };
    // createTempFile gives a fresh path, which the test then creates as a directory.
    const auto dir = juce::File::createTempFile ("artwork");
    ASSERT_TRUE (dir.createDirectory());
    // QUELM_ARTWORK_TOOL must be defined as the artwork tool's path when the test is built; the
    // tool writes each name into the --out directory.
    juce::StringArray command { QUELM_ARTWORK_TOOL, "--out", dir.getFullPathName() };
    for (const auto& name : names)
        command.add (name);
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (command));
    // Waits up to 60 seconds, and the tool must exit with code 0; its output is printed if it does
    // not.
    tool.waitForProcessToFinish (60000);
    ASSERT_EQ (tool.getExitCode(), 0u) << tool.readAllProcessOutput();

    for (const auto& name : names)
        for (const int density : { 1, 2 })
        {
            SCOPED_TRACE (name + " x" + std::to_string (density));
            juce::MemoryBlock fresh;
            // The tool's files are name.png and name2x.png, and each must match its embedded
            // resource byte for byte.
            ASSERT_TRUE (dir.getChildFile (name + (density == 2 ? "2x" : "") + ".png").loadFileAsData (fresh));
            const auto embedded = quelm::findResource (resourceName (name, density).c_str());
            ASSERT_NE (embedded.data, nullptr);
            EXPECT_TRUE (fresh == juce::MemoryBlock (embedded.data, embedded.size));
        }
    // This cleanup runs only when no ASSERT above has ended the test early.
    dir.deleteRecursively();
}
} // namespace
