// The editors' shared typefaces.
//
// One set per loaded module, created by the first acquire() and deleted by
// the release() that brings the user count back to 0; every open editor holds
// one reference. Painters set a font's height in place right before drawing
// with it. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelm
{

class SharedFonts
{
public:
    /** Takes one reference. The first caller's fonts make the set; later
        callers get that set and their fonts are dropped. */
    static SharedFonts* acquire (juce::Font first, juce::Font second, juce::Font third);

    /** Drops one reference; the last one deletes the set. A release without
        a matching acquire leaves the count at 0. */
    static void release();

    /** The set, or nullptr while no editor holds it. */
    static SharedFonts* instance();

    /** How many references are held. */
    static int userCount();

    /** The font of all kit text, after setting its height. */
    juce::Font& firstFont (float height);

    /** The editor's version-label font, after setting its height. */
    juce::Font& thirdFont (float height);

    /** Makes the first shared font at the given height the context's font.
        With no set (a widget painted outside an editor) the context keeps its
        own font at that height. */
    static void useFirstFont (juce::Graphics& g, float height);

private:
    SharedFonts (juce::Font first, juce::Font second, juce::Font third);

    juce::Font first, second, third;
};

} // namespace quelm
