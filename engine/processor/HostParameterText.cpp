/*
 * Turns host parameter values into text and typed text back into values, using the same text
 * functions as the editor. Each index is sorted into one of three cases: out of range, a slot's
 * bypass, or a main parameter or pedal knob. For knobs, the text function is chosen from the pedal
 * the board holds at call time, and parsing passes that same function to valuetext::valueShowing.
 */
#include "engine/processor/HostParameterText.h"

#include "engine/params/PedalKnobText.h"
#include "engine/params/ValueFromText.h"
#include "engine/params/ValueTexts.h"
#include "engine/processor/MainParameterSpecs.h"
#include "engine/processor/MainParameterText.h"

namespace quelm
{

namespace
{
    const juce::String bypassOn ("On"), bypassOff ("Off");

    bool isValidIndex (int index) { return index >= 0 && index < numHostParameters; }
    bool isSlotBypass (int index) { return index >= firstBypassParameter && index < numHostParameters; }

    /** The text function of a main parameter or pedal knob, for the pedals the board holds now. */
    valuetext::TextFunction textFunction (const PedalBoard& board, int index)
    {
        if (index < numMainParameters)
            return [index] (float v) { return mainParameterValueText (index, v); };

        // Board parameters are laid out slot by slot, knobsPerSlot knobs each, starting at
        // firstBoardParameter.
        const int slot = (index - firstBoardParameter) / PedalBoard::knobsPerSlot;
        const int knob = (index - firstBoardParameter) % PedalBoard::knobsPerSlot;
        const PedalType type = board.getSelectedType (slot);

        auto* pedal = board.getPedal (slot, type);
        // An empty slot, or a knob index beyond the pedal's knob count, falls back to percentage
        // text, so every board knob index still shows a value.
        if (pedal == nullptr || knob >= pedal->getNumParameters())
            return [] (float v) { return valuetext::percent (v); };
        return [type, knob] (float v) { return pedalKnobText (type, knob, v); };
    }
}

juce::String hostParameterText (const PedalBoard& board, int index, float value)
{
    if (! isValidIndex (index))
        return {};
    if (isSlotBypass (index))
        return value > 0.5f ? bypassOn : bypassOff;
    return textFunction (board, index) (value);
}

float hostParameterValue (const PedalBoard& board, int index, const juce::String& text, float current)
{
    if (! isValidIndex (index))
        return current;

    if (isSlotBypass (index))
    {
        const juce::String word = text.trim();
        if (word.equalsIgnoreCase (bypassOn))
            return 1.0f;
        if (word.equalsIgnoreCase (bypassOff))
            return 0.0f;
        const auto number = valuetext::shownNumber (word);
        // A bare number follows the same split: "1" gives 1.0 and "0.3" gives 0.0. Text that is
        // neither a word nor a number leaves current unchanged.
        return number.has_value() ? (*number > 0.5 ? 1.0f : 0.0f) : current;
    }

    // When the text names no value, value_or falls back to current, so a failed parse never moves
    // the parameter.
    return valuetext::valueShowing (text, textFunction (board, index)).value_or (current);
}

} // namespace quelm
