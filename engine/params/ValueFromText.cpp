#include "engine/params/ValueFromText.h"

#include <cmath>
#include <limits>

namespace quelm::valuetext
{

namespace
{
    constexpr juce::juce_wchar minusSign = 0x2212;
    constexpr juce::juce_wchar enDash = 0x2013;   // what some text fields turn a minus into
    constexpr int searchSteps = 40;               // far below a float's step in 0..1
    constexpr int maxTextLength = 64;             // characters read of a text, far beyond any value text

    bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

    /** The first value in 0..1 whose text reaches a number, and the last one before it. */
    struct Edge
    {
        double before = 0.0, at = 0.0;
    };

    /** reaches must be false up to some value and true from there on. */
    template <typename Reaches>
    std::optional<Edge> firstReaching (Reaches reaches)
    {
        if (reaches (0.0))
            return Edge {};
        if (! reaches (1.0))
            return std::nullopt;

        double below = 0.0, above = 1.0;
        for (int i = 0; i < searchSteps; ++i)
        {
            const double middle = 0.5 * (below + above);
            (reaches (middle) ? above : below) = middle;
        }
        return Edge { below, above };
    }
}

std::optional<double> shownNumber (const juce::String& text)
{
    // Only the first characters after leading white space are read: a host that hands over
    // an endless text costs no more than a short one.
    juce::String t = juce::String (text.getCharPointer().findEndOfWhitespace(), (size_t) maxTextLength)
                         .trimEnd()
                         .replaceCharacter (minusSign, '-')
                         .replaceCharacter (enDash, '-')
                         .replaceCharacter (',', '.');

    double sign = 1.0;
    const juce::juce_wchar side = juce::CharacterFunctions::toUpperCase (t[0]);
    if ((side == 'L' || side == 'R') && ! juce::CharacterFunctions::isLetter (t[1]))
    {
        sign = side == 'L' ? -1.0 : 1.0;
        t = t.substring (1).trimCharactersAtStart (": ");
    }

    const int inf = t.indexOfIgnoreCase ("inf");
    int start = 0;
    const auto startsNumber = [&t] (int i) { return isDigit (t[i]) || (t[i] == '.' && isDigit (t[i + 1])); };
    while (start < t.length() && ! startsNumber (start) && start != inf)
        ++start;

    if (start >= t.length())
        return std::nullopt;

    const bool negative = start > 0 && t[start - 1] == '-';
    if (start == inf)
        return sign * (negative ? -1.0 : 1.0) * std::numeric_limits<double>::infinity();

    auto p = t.getCharPointer() + start;
    double number = juce::CharacterFunctions::readDoubleValue (p);
    while (p.isWhitespace())
        ++p;
    if (*p == 'k' || *p == 'K')
        number *= 1000.0;

    return sign * (negative ? -number : number);
}

std::optional<float> valueShowing (const juce::String& typed, const TextFunction& textOf)
{
    const auto wanted = shownNumber (typed);
    if (! wanted.has_value() || std::isnan (*wanted))
        return std::nullopt;

    const double x = *wanted;
    const auto shown = [&textOf] (double v) { return shownNumber (textOf ((float) v)).value_or (0.0); };

    // The texts show steps of numbers: take the step that shows x or lies nearest to it.
    double step;
    if (const auto reaching = firstReaching ([&] (double v) { return shown (v) >= x; }))
    {
        const double above = shown (reaching->at);
        const double below = shown (reaching->before);
        step = reaching->at > 0.0 && x - below < above - x ? below : above;
    }
    else
    {
        step = shown (1.0);
    }

    const auto first = firstReaching ([&] (double v) { return shown (v) >= step; });
    const auto next = firstReaching ([&] (double v) { return shown (v) > step; });

    if (! first.has_value() || first->at <= 0.0)
        return 0.0f;
    if (! next.has_value())
        return 1.0f;
    return (float) (0.5 * (first->at + next->at));
}

} // namespace quelm::valuetext
