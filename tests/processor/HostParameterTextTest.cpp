// The host parameters' value texts: what a host shows for a value and reads back from
// a typed text, for the processor's own parameters and for whatever pedal each slot
// holds, and that reading them is safe while the slots change.

#include "ProcessorTestSupport.h"

#include "engine/params/ValueFromText.h"

#include <atomic>
#include <limits>
#include <thread>

namespace quelm::test
{
namespace
{

/** As a format wrapper asks: through the framework's parameter interface. */
juce::AudioProcessorParameter& parameter (AmpSimAudioProcessor& processor, int index)
{
    return *processor.getHostParameter (index);
}

juce::String textOf (AmpSimAudioProcessor& processor, int index, float value)
{
    return parameter (processor, index).getText (value, 0);
}

float valueOf (AmpSimAudioProcessor& processor, int index, const juce::String& text)
{
    return parameter (processor, index).getValueForText (text);
}

/** Slot 0 delay, slot 1 distortion, slot 2 compressor, slot 3 empty. */
void chooseTestPedals (AmpSimAudioProcessor& processor)
{
    processor.pedalBoard.setPedalType (0, 1);
    processor.pedalBoard.setPedalType (1, 11);
    processor.pedalBoard.setPedalType (2, 9);
}

constexpr int slotKnob (int slot, int knob) { return firstBoardParameter + slot * PedalBoard::knobsPerSlot + knob; }

struct ShownCase
{
    int index;
    float value;
    const char* text;
};

TEST (HostParameterText, ShowsTheEditorsTextsInTheirUnits)
{
    AmpSimAudioProcessor processor;
    chooseTestPedals (processor);

    const ShownCase cases[] = {
        { ampGainParameter, 0.5f, "0.00 dB" },           // 0.5³ × 8 = 1
        { ampOutputParameter, 0.25f, "-6.02 dB" },
        { ambienceMixParameter, 0.2f, "20%" },
        { ambienceDecayParameter, 0.5f, "45%" },          // its row runs to 0.9
        { ampLowParameter, 0.424f, "-3.65 dB" },
        { ampPresenceParameter, 1.0f, "18.0 dB" },
        { bypassParameter, 1.0f, "100%" },
        { slotKnob (0, 0), 0.05f, "91 ms" },              // delay time
        { slotKnob (0, 4), 0.0f, "L: 25 ms" },            // delay pan
        { slotKnob (1, 1), 0.0f, "1.00 kHz" },            // distortion tone
        { slotKnob (1, 4), 0.5f, "50.0%" },               // a knob the distortion has not
        { slotKnob (2, 1), 0.0f, "-inf" },                // compressor gain
        { slotKnob (3, 0), 0.5f, "50.0%" },               // an empty slot
        { firstBypassParameter, 1.0f, "On" },
        { firstBypassParameter + 3, 0.5f, "Off" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textOf (processor, c.index, c.value), juce::String (c.text)) << "parameter " << c.index;

    // The names stay as they are, with no unit of their own.
    EXPECT_EQ (parameter (processor, ampLowParameter).getName (100), juce::String ("Amp LOW Gain"));
    EXPECT_EQ (parameter (processor, slotKnob (1, 1)).getLabel(), juce::String());
}

TEST (HostParameterText, ANaNShowsTheValueThePlugInPlays)
{
    AmpSimAudioProcessor processor;
    chooseTestPedals (processor);

    for (int index = 0; index < numHostParameters; ++index)
    {
        auto& p = parameter (processor, index);
        EXPECT_EQ (textOf (processor, index, std::numeric_limits<float>::quiet_NaN()), textOf (processor, index, p.getDefaultValue()))
            << "parameter " << index;
    }
}

TEST (HostParameterText, FollowsThePedalTheSlotHolds)
{
    AmpSimAudioProcessor processor;
    EXPECT_EQ (textOf (processor, slotKnob (1, 1), 0.0f), juce::String ("0.0%"));
    processor.pedalBoard.setPedalType (1, 11);
    EXPECT_EQ (textOf (processor, slotKnob (1, 1), 0.0f), juce::String ("1.00 kHz"));
}

struct TypedCase
{
    int index;
    const char* typed;
    const char* shownAfter;
};

TEST (HostParameterText, ReadsTypedTextsBack)
{
    AmpSimAudioProcessor processor;
    chooseTestPedals (processor);

    const TypedCase cases[] = {
        { ampLowParameter, "\xe2\x88\x92" "3.6 dB", "-3.60 dB" },   // U+2212, the typographic minus
        { ampLowParameter, "-3.6 dB", "-3.60 dB" },
        { ampLowParameter, " -3,6", "-3.60 dB" },
        { ampLowParameter, "+30 dB", "24.0 dB" },                    // beyond the range: its end
        { ampGainParameter, "6 dB", "6.00 dB" },
        { ambienceMixParameter, "35 %", "35%" },
        { slotKnob (0, 0), "350 ms", "350 ms" },
        { slotKnob (0, 4), "L: 10 ms", "L: 10 ms" },
        { slotKnob (0, 4), "R 5", "R: 5 ms" },
        { slotKnob (1, 1), "1.2 kHz", "1.20 kHz" },
        { slotKnob (1, 1), "1200 Hz", "1.20 kHz" },
        { slotKnob (2, 1), "-inf", "-inf" },
        { slotKnob (2, 1), "3 dB", "3.00 dB" },
    };

    for (const auto& c : cases)
    {
        const float value = valueOf (processor, c.index, juce::String (juce::CharPointer_UTF8 (c.typed)));
        EXPECT_EQ (textOf (processor, c.index, value), juce::String (c.shownAfter)) << "typed " << c.typed;
    }

    // The ends are the ends, not a step's middle.
    EXPECT_EQ (valueOf (processor, ambienceMixParameter, "100%"), 1.0f);
    EXPECT_EQ (valueOf (processor, ambienceMixParameter, "0%"), 0.0f);
    EXPECT_EQ (valueOf (processor, ampLowParameter, "-24 dB"), 0.0f);
    EXPECT_EQ (valueOf (processor, slotKnob (2, 1), "-inf"), 0.0f);

    EXPECT_EQ (valueOf (processor, firstBypassParameter, "on"), 1.0f);
    EXPECT_EQ (valueOf (processor, firstBypassParameter, "OFF"), 0.0f);
    EXPECT_EQ (valueOf (processor, firstBypassParameter, "1"), 1.0f);

    // A text that names no value leaves the parameter where it is.
    setHostValue (processor, ampMidParameter, 0.3f);
    EXPECT_FLOAT_EQ (valueOf (processor, ampMidParameter, "loud"), 0.3f);
    setHostValue (processor, firstBypassParameter + 1, 1.0f);
    EXPECT_EQ (valueOf (processor, firstBypassParameter + 1, "maybe"), 1.0f);
}

TEST (HostParameterText, AnyTypedTextGivesAValueInRange)
{
    AmpSimAudioProcessor processor;
    chooseTestPedals (processor);

    const juce::String nines = juce::String::repeatedString ("9", 8000);
    const juce::String texts[] = {
        "", " ", " \t\n ", "nan", "NaN dB", "inf", "-inf", "1e309", "-1e309", "1e-320",
        juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")),                     // a typographic minus alone
        "-", ".", "..5", "k", "10k", "50%", "L", "R:", "L: -", "0x1p3",
        juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80")),                 // an emoji
        juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80 5 dB")),
        nines, "-" + nines, nines + "k",
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80"), 100000) + "5",
        juce::String::repeatedString ("7", 1000000),
    };

    for (int index = 0; index < numHostParameters; ++index)
        for (const auto& text : texts)
        {
            const float value = valueOf (processor, index, text);
            ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << "parameter " << index << ", text " << text.substring (0, 40);
        }
}

TEST (HostParameterText, ReadsOnlyTheStartOfALongText)
{
    AmpSimAudioProcessor processor;
    setHostValue (processor, ambienceMixParameter, 0.6f);

    // White space before the text does not count; a number further in than a value text
    // could ever reach is not read, and the parameter stays where it is.
    EXPECT_EQ (textOf (processor, ambienceMixParameter, valueOf (processor, ambienceMixParameter,
                                                                 juce::String::repeatedString (" ", 5000) + "35 %")),
               juce::String ("35%"));
    EXPECT_FLOAT_EQ (valueOf (processor, ambienceMixParameter, juce::String::repeatedString ("x", 70) + "35 %"), 0.6f);
}

TEST (HostParameterText, EveryShownTextReadsBackToItself)
{
    AmpSimAudioProcessor processor;

    // The same number comes back; the words around it may differ where several texts
    // show one number (the delay's "L: 0 ms", "0 ms" and "R: 0 ms").
    const auto checkRoundTrip = [&processor] (int index, int type)
    {
        for (int k = 0; k <= 64; ++k)
        {
            const juce::String shown = textOf (processor, index, (float) k / 64.0f);
            const juce::String again = textOf (processor, index, valueOf (processor, index, shown));
            ASSERT_EQ (valuetext::shownNumber (again), valuetext::shownNumber (shown))
                << "parameter " << index << ", pedal type " << type << ", value " << k << "/64: "
                << shown << " came back as " << again;
        }
    };

    for (int index = 0; index < numMainParameters; ++index)
        checkRoundTrip (index, -1);

    for (int type = 0; type < numPedalTypes; ++type)
    {
        processor.pedalBoard.setPedalType (0, type);
        for (int knob = 0; knob < PedalBoard::knobsPerSlot; ++knob)
            checkRoundTrip (slotKnob (0, knob), type);
    }
}

TEST (HostParameterText, IsReadWhileTheSlotsChange)
{
    AmpSimAudioProcessor processor;
    std::atomic<bool> done { false };
    std::atomic<int> empty { 0 };

    // A host's own thread reads the texts while the editor chooses pedals.
    std::thread host ([&]
    {
        while (! done.load())
            for (int index = firstBoardParameter; index < numHostParameters; ++index)
                if (textOf (processor, index, 0.37f).isEmpty())
                    ++empty;
    });

    for (int step = 0; step < 300; ++step)
        processor.pedalBoard.setPedalType (step % PedalBoard::numSlots, (step * 7) % numPedalTypes);

    done.store (true);
    host.join();
    EXPECT_EQ (empty.load(), 0);
}

} // namespace
} // namespace quelm::test
