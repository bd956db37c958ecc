// Every pedal view's controls, one table over all fifteen types: which image
// each control draws, where it sits, and the value texts of its parameter.
#include "PedalViewTestSupport.h"

#include "editor/pedals/BasicPedalViews.h"
#include "engine/params/ValueTexts.h"
#include "widgets/EComponent.h"
#include "widgets/VTImageKnob.h"
#include "widgets/VTMultiSwitch.h"

using namespace quelm;
using namespace quelm::test;

namespace
{
// One expected value text: a normalised parameter value and the text getValueText must give for
// it.
struct TextCase
{
    float value;
    const char* text;
};

// One expected control. It holds its pedal type, its parameter index within the slot, the image
// name whose colour must appear at its centre, its bounds in a 146 × 266 view, its text cases, and
// whether it is a switch rather than a knob.
struct ControlRow
{
    int type;
    int param;
    const char* image;   // a switch: its position-0 image
    juce::Rectangle<int> bounds;
    std::vector<TextCase> texts;
    bool isSwitch = false;
};

using R = juce::Rectangle<int>;
// Square bounds for the three knob sizes: 30, 50 and 70 px.
R k30 (int x, int y) { return { x, y, 30, 30 }; }
R k50 (int x, int y) { return { x, y, 50, 50 }; }
R k70 (int x, int y) { return { x, y, 70, 70 }; }

// Shared text cases for parameters shown as a plain percentage of the normalised value.
const std::vector<TextCase> percents = { { 0.5f, "50.0%" }, { 0.0f, "0.0%" }, { 1.0f, "100.0%" } };

// The test picks rows by type, so type 0 has no rows and its view must have no children. Several
// rows pin a linear map. For type 8, -12 + 24v dB gives 0.25 → -6.00 dB. For type 14, -160 + 160v
// gives 0.75 → -40.0 dB. For type 13 parameter 1, 5 + 100v gives 0.3 → 35 ms. Type 4 parameter 5
// truncates: 1 + 7 × 0.8 = 6.6 reads "6". For type 1 parameter 4, 0.49 keeps the "L:" prefix and
// 0.5 drops it.
const std::vector<ControlRow> rows = {
    { 1, 0, "knob_medium_yellow", k50 (48, 112), { { 0.05f, "91 ms" }, { 0.0f, "50 ms" }, { 1.0f, "1000 ms" } } },
    { 1, 1, "knob_small_white", k30 (58, 192), { { 0.5f, "45.0%" }, { 1.0f, "90.0%" } } },
    { 1, 2, "knob_small_white", k30 (18, 161), { { 0.0f, "20 Hz" }, { 1.0f, "5.02 kHz" } } },
    { 1, 3, "knob_small_white", k30 (98, 161), { { 0.0f, "100 Hz" }, { 1.0f, "10.10 kHz" }, { 0.35f, "1.33 kHz" } } },
    { 1, 4, "knob_small_white", k30 (28, 63), { { 0.0f, "L: 25 ms" }, { 1.0f, "R: 25 ms" }, { 0.5f, "0 ms" }, { 0.49f, "L: 0 ms" } } },
    { 1, 5, "knob_small_white", k30 (88, 63), percents },

    { 2, 0, "knob_medium", k50 (14, 174), { { 0.5f, "2.500 Hz" } } },
    { 2, 1, "knob_medium", k50 (81, 164), percents },
    { 2, 2, "knob_small", k30 (30, 61), percents },
    { 2, 3, "knob_small", k30 (86, 51), percents },

    { 3, 0, "knob_medium_white", k50 (15, 180), { { 0.5f, "0.50 Hz" } } },
    { 3, 1, "knob_medium_white", k50 (81, 180), percents },
    { 3, 2, "knob_small", k30 (58, 110), { { 0.6f, "42%" }, { 1.0f, "70%" } } },
    { 3, 3, "knob_small", k30 (23, 61), { { 0.0f, "200 Hz" }, { 1.0f, "15.00 kHz" } } },
    { 3, 4, "knob_small", k30 (94, 61), percents },

    { 4, 0, "knob_small_red", k30 (27, 100), { { 0.25f, "0.50 Hz" } } },
    { 4, 1, "knob_small_red", k30 (90, 100), percents },
    { 4, 2, "knob_small_white", k30 (58, 53), { { 0.0f, "200 Hz" }, { 1.0f, "3.20 kHz" } } },
    { 4, 3, "knob_small_white", k30 (57, 202), { { 0.3f, "28%" } } },
    { 4, 4, "knob_small_white", k30 (89, 153), percents },
    { 4, 5, "knob_small_white", k30 (27, 153), { { 0.0f, "1" }, { 0.8f, "6" }, { 1.0f, "8" } } },

    { 5, 0, "knob_small", k30 (28, 106), percents },
    { 5, 1, "knob_small", k30 (88, 106), percents },
    { 5, 2, "knob_medium", k50 (18, 173), percents },
    { 5, 3, "knob_medium", k50 (78, 173), { { 0.3f, "30.0%" } } },

    { 6, 0, "knob_medium", k50 (18, 172), percents },
    { 6, 1, "knob_medium", k50 (78, 172), { { 0.4f, "4.3 Hz" }, { 0.0f, "0.5 Hz" }, { 1.0f, "10.0 Hz" } } },
    { 6, 2, "knob_small", k30 (33, 65), { { 0.5f, "0.0%" }, { 0.0f, "-100.0%" }, { 1.0f, "100.0%" } } },
    { 6, 3, "knob_small", k30 (83, 65), { { 0.5f, "180 deg" } } },

    { 7, 0, "knob_medium", k50 (18, 55), percents },
    { 7, 1, "knob_medium", k50 (78, 55), { { 0.4f, "4.3 Hz" } } },
    { 7, 2, "knob_small_white", k30 (33, 193), { { 0.5f, "0.0%" } } },
    { 7, 3, "knob_small_white", k30 (83, 193), { { 0.5f, "180 deg" }, { 1.0f, "360 deg" } } },

    { 8, 0, "knob_small_orange", k30 (28, 194), { { 0.5f, "0.00 dB" }, { 0.0f, "-12.00 dB" }, { 1.0f, "12.00 dB" } } },
    { 8, 1, "knob_small_orange", k30 (88, 174), { { 0.5f, "0.00 dB" } } },
    { 8, 2, "knob_small_organge_light", k30 (28, 128), { { 0.25f, "-6.00 dB" } } },
    { 8, 3, "knob_small_organge_light", k30 (88, 108), { { 0.5f, "0.00 dB" } } },
    { 8, 4, "knob_small_yellow", k30 (28, 62), { { 0.5f, "0.00 dB" } } },
    { 8, 5, "knob_small_yellow", k30 (88, 42), { { 0.75f, "6.00 dB" } } },

    { 9, 0, "knob_large_white", k70 (38, 159), percents },
    { 9, 1, "knob_small_yellow", k30 (58, 100), { { 0.5f, "0.00 dB" }, { 0.25f, "-6.02 dB" }, { 0.0f, "-inf" } } },
    { 9, 2, "switch_pedal_compressor_fastslow_fast", R (15, 47, 117, 24), { { 0.0f, "0.0%" }, { 0.5f, "50.0%" } }, true },

    { 10, 0, "knob_large_yellow", k70 (38, 152), percents },
    { 10, 1, "knob_small_white", k30 (28, 65), percents },
    { 10, 2, "knob_small_white", k30 (88, 65), percents },

    { 11, 0, "knob_large_yellow", k70 (38, 152), percents },
    { 11, 1, "knob_small_white", k30 (28, 92), { { 0.0f, "1.00 kHz" }, { 1.0f, "8.00 kHz" } } },
    { 11, 2, "knob_small_white", k30 (88, 92), { { 0.7f, "-3.10 dB" }, { 0.000005f, "-inf" }, { 1.0f, "0.00 dB" } } },

    { 12, 0, "knob_small_white", k30 (25, 108), { { 0.0f, "-18.00 dB" }, { 0.5f, "0.00 dB" }, { 1.0f, "18.00 dB" } } },
    { 12, 1, "knob_medium_orange", k50 (20, 174), percents },
    { 12, 2, "knob_small_white", k30 (91, 194), { { 0.8f, "-1.94 dB" } } },
    { 12, 3, "knob_small_white", k30 (91, 108), percents },
    { 12, 4, "switch_distp_tube", R (28, 50, 88, 36), { { 0.5f, "50.0%" } }, true },

    { 13, 0, "knob_large", k70 (37, 140), { { 1.0f, "0.0 dB" }, { 0.0f, "-160.0 dB" } } },
    { 13, 1, "knob_small_red", k30 (29, 61), { { 0.3f, "35 ms" }, { 0.0f, "5 ms" }, { 1.0f, "105 ms" } } },

    { 14, 0, "knob_small", k30 (28, 108), { { 0.5f, "-80.0 dB" } } },
    { 14, 1, "knob_small", k30 (88, 108), { { 1.0f, "0.0 dB" } } },
    { 14, 2, "knob_small", k30 (28, 47), { { 0.0f, "-160.0 dB" } } },
    { 14, 3, "knob_small", k30 (88, 47), { { 0.75f, "-40.0 dB" } } },
    { 14, 4, "knob_small", k30 (58, 202), { { 0.3f, "30.0%" } } },
};

/** The colour the test images give a name (see data/make_test_images.py). */
juce::Colour imageColour (const char* name)
{
    // Hashes the name one byte at a time: xor the byte in, then multiply by the fixed prime,
    // wrapping at 32 bits.
    juce::uint32 h = 0x811C9DC5u;
    for (const char* c = name; *c != 0; ++c)
        h = (h ^ (juce::uint8) *c) * 0x01000193u;
    // The low three bytes of the hash become red, green and blue. This constructor makes the
    // colour opaque.
    return juce::Colour ((juce::uint8) (h & 0xFF), (juce::uint8) ((h >> 8) & 0xFF), (juce::uint8) ((h >> 16) & 0xFF));
}

// The integer parameter is the pedal type under test.
class PedalViewTable : public BoardViewFixture, public testing::WithParamInterface<int>
{
};
}

TEST_P (PedalViewTable, ControlsImagesBoundsAndValueTexts)
{
    const int type = GetParam();
    // Puts the type in slot 0 and copies its parameters into the host array, so the slot's
    // parameter index equals its host index.
    setUpSlots ({ type });
    attach();

    // Both display scales must give the same bounds. Only the snapshot's pixel grid changes.
    for (float scale : { 1.0f, 2.0f })
    {
        const ScopedDisplayScale density (scale);
        // Builds a separate view for the type and attaches it to slot 0, apart from the board
        // view's own one.
        auto pedal = view.createPedalView (type);
        pedal->attach (type, 0, &live.board);
        pedal->setBounds (0, 0, 146, 266);

        std::vector<const ControlRow*> expected;
        for (const auto& row : rows)
            if (row.type == type)
                expected.push_back (&row);

        // One child per expected row, so every child is a listed control.
        EXPECT_EQ (pedal->getNumChildComponents(), (int) expected.size());
        const auto snapshot = pedal->createComponentSnapshot (pedal->getLocalBounds(), true, scale);

        for (const auto* row : expected)
        {
            SCOPED_TRACE (juce::String (type) + "/" + juce::String (row->param) + " at " + juce::String (scale));

            // The compressor's Type switch answers no knob (its pop-up stands at the view).
            auto* control = type == 9 && row->param == 2 ? dynamic_cast<EComponent*> (pedal->getChildComponent (2))
                                                         : pedal->getKnob (row->param);
            ASSERT_NE (control, nullptr);
            EXPECT_EQ (control->getBounds(), row->bounds);
            EXPECT_EQ (control->getParameterIndex(), row->param);
            EXPECT_EQ (control->getValue(), 0.0f);   // until the next refresh
            // Exactly one of these two checks holds, whichever kind of control the row names.
            EXPECT_EQ (dynamic_cast<VTMultiSwitch*> (control) != nullptr, row->isSwitch);
            EXPECT_EQ (dynamic_cast<VTImageKnob*> (control) != nullptr, ! row->isSwitch);
            if (type == 9 && row->param == 2)
            {
                EXPECT_EQ (pedal->getKnob (2), nullptr);
            }

            // The control's centre is scaled into the snapshot's pixels. k50 (48, 112) has centre
            // (73, 137), which is (146, 274) at scale 2.
            const auto centre = (row->bounds.getCentre().toFloat() * scale).toInt();
            // The centre must carry the named image's hash colour, so the control draws that image
            // (position 0 for a switch).
            EXPECT_EQ (snapshot.getPixelAt (centre.x, centre.y).getARGB(), imageColour (row->image).getARGB());

            for (const auto& [v, text] : row->texts)
            {
                // No refresh follows the write, so the text must come straight from the host
                // value.
                live.host[(size_t) row->param] = v;
                EXPECT_EQ (pedal->getValueText (row->param), text) << v;
            }
        }
    }
}

// testing::Range excludes its end, so this covers types 0 to 14.
INSTANTIATE_TEST_SUITE_P (EveryType, PedalViewTable, testing::Range (0, 15));

TEST (PedalValueText, SharedFormsRoundAndSignAsTheFaceReads)
{
    // The minus sign survives rounding to zero.
    EXPECT_EQ (valuetext::fixed (-0.04, 1), "-0.0");
    EXPECT_EQ (valuetext::fixed (0.05f, 1), "0.1");
    // 0.25 is exact in binary and still rounds up to 0.3, away from zero.
    EXPECT_EQ (valuetext::fixed (0.25, 1), "0.3");
    EXPECT_EQ (valuetext::fixed (12.0, 0), "12");
    EXPECT_EQ (valuetext::fixed (-3.0961, 2), "-3.10");
    // Below 1 kHz the fraction is dropped: 999.9 gives "999 Hz".
    EXPECT_EQ (valuetext::frequency (999.9f), "999 Hz");
    EXPECT_EQ (valuetext::frequency (1000.0f), "1.00 kHz");
    EXPECT_EQ (valuetext::level (0.00001f), "-inf");
    // 20 × log10 (0.000011) = -99.17. Values at or below 0.00001 read "-inf".
    EXPECT_EQ (valuetext::level (0.000011f), "-99.17 dB");
    EXPECT_EQ (valuetext::percent (0.5f), "50.0%");
}

TEST_F (BoardViewFixture, GenericViewLaysOutOneLabelledKnobPerParameter)
{
    setUpSlots ({ 3, 9 });   // five and three parameters
    attach();

    // An unknown type number (99 here, -1 below) gives the generic view.
    auto five = view.createPedalView (99);
    ASSERT_NE (dynamic_cast<PVGeneric*> (five.get()), nullptr);
    five->attach (3, 0, &live.board);
    five->setBounds (0, 0, 146, 266);
    // Five knobs fill columns of 146 / 3 ≈ 48.67 px, with 80 px between rows. Knob 4 sits at
    // column 1, row 1: (48, 80, 48, 70).
    const float column = 146.0f / 3.0f;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (five->getKnob (i)->getBounds(), R ((int) ((float) (i % 3) * column), (i / 3) * 80, (int) column, 70)) << i;
    // No knob exists past the pedal's parameter count.
    EXPECT_EQ (five->getKnob (5), nullptr);

    live.host[2] = 0.25f;
    five->refresh();
    EXPECT_FLOAT_EQ (five->getKnob (2)->getValue(), 0.25f);
    // The flanger rows show 70v percent, so 0.25 gives 17.5, which reads "17%".
    EXPECT_EQ (five->getValueText (2), "17%");   // in the units of the pedal it shows, a flanger

    auto three = view.createPedalView (-1);
    three->attach (9, 1, &live.board);
    three->setBounds (0, 0, 146, 266);
    // With three parameters the view uses two 73 px columns, so knob 2 starts the second row at x
    // 0.
    EXPECT_EQ (three->getKnob (2)->getBounds(), R (0, 80, 73, 70));
}
