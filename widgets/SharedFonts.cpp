/*
 * Keeps a single font set behind a file-level pointer with a reference count: acquire counts up
 * and creates the set on first use, release counts down and deletes it at 0.
 */
#include "widgets/SharedFonts.h"

namespace quelm
{

namespace
{
    SharedFonts* sharedInstance = nullptr;
    int users = 0;
}

SharedFonts::SharedFonts (juce::Font firstFont, juce::Font secondFont, juce::Font thirdFont)
    : first (std::move (firstFont)), second (std::move (secondFont)), third (std::move (thirdFont))
{
}

SharedFonts* SharedFonts::acquire (juce::Font firstFont, juce::Font secondFont, juce::Font thirdFont)
{
    ++users;

    if (sharedInstance == nullptr)
        sharedInstance = new SharedFonts (std::move (firstFont), std::move (secondFont), std::move (thirdFont));

    return sharedInstance;
}

void SharedFonts::release()
{
    // An unmatched release must not drive the count negative, or the next
    // editor's release would never delete the set.
    if (users > 0)
        --users;

    // The null check makes further releases at a count of 0 do nothing.
    if (users == 0 && sharedInstance != nullptr)
    {
        delete sharedInstance;
        sharedInstance = nullptr;
    }
}

SharedFonts* SharedFonts::instance()
{
    return sharedInstance;
}

int SharedFonts::userCount()
{
    return users;
}

juce::Font& SharedFonts::firstFont (float height)
{
    // The height is set on the shared font itself, so whoever draws with it next must set its own
    // height first.
    first.setHeight (height);
    return first;
}

juce::Font& SharedFonts::thirdFont (float height)
{
    third.setHeight (height);
    return third;
}

void SharedFonts::useFirstFont (juce::Graphics& g, float height)
{
    if (sharedInstance != nullptr)
        g.setFont (sharedInstance->firstFont (height));
    else
        g.setFont (g.getCurrentFont().withHeight (height));
}

} // namespace quelm
