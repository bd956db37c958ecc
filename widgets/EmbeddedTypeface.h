// A typeface read from font data compiled into the plug-in.
//
// The framework's typeface from memory first lists every font file installed
// on the system, tens of milliseconds at the first editor of a process, and
// none of that list is needed for a font we carry ourselves. This typeface
// reads the data through FreeType directly and loads each glyph when it is
// first drawn, turning its outline into a path and adding its kerning pairs
// the way the framework's own FreeType typeface does, so text looks the same.
// Message thread only, like all drawing.
#pragma once

#include <juce_graphics/juce_graphics.h>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace quelm
{

class EmbeddedTypeface : public juce::CustomTypeface
{
public:
    /** The typeface of the first face in the data, or null when FreeType cannot
        read it. The data is read in place: it must outlive the typeface (the
        embedded resources live as long as the program). */
    static juce::Typeface::Ptr create (const void* data, size_t size);

    ~EmbeddedTypeface() override;

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    EmbeddedTypeface (FT_LibraryRec_* library, FT_FaceRec_* face);
    void addKerning (juce::juce_wchar character, unsigned int glyphIndex);

    FT_LibraryRec_* library;
    FT_FaceRec_* face;

    JUCE_DECLARE_NON_COPYABLE (EmbeddedTypeface)
};

} // namespace quelm
