// quelm-artwork: draws the editor's images.
//
//   quelm-artwork --out DIR --names FILE [NAME...]
//       writes NAME.png (single density) and NAME2x.png (double density) for
//       every image, or only the named ones. FILE lists the names the build
//       embeds, one per line; the run fails if it and the drawings differ.
//   quelm-artwork --contact-sheet FILE.png [X Y W H]
//   quelm-artwork --panel-mock FILE.png [DENSITY [X Y W H]]
//   quelm-artwork --pedal-mock FILE.png [DENSITY [X Y W H]]
//       pictures for checking the artwork by eye (optionally cropped to a
//       rectangle in pixels of the picture).
//
// Output is byte-identical from run to run.

#include "Artwork.h"
#include "PngWriter.h"
#include "Previews.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace juce;
using namespace quelm::artwork;

bool writePng (const Image& image, const File& file)
{
    const auto bytes = encodePng (image);
    return ! bytes.isEmpty() && file.replaceWithData (bytes.getData(), bytes.getSize());
}

std::set<std::string> readNames (const File& file)
{
    std::set<std::string> names;
    StringArray lines;
    file.readLines (lines);
    for (auto line : lines)
    {
        line = line.upToFirstOccurrenceOf ("#", false, false).trim();
        if (line.isNotEmpty())
            names.insert (line.toStdString());
    }
    return names;
}

int usage()
{
    std::fputs ("usage: quelm-artwork --out DIR --names FILE [NAME...]\n"
                "       quelm-artwork --contact-sheet FILE.png [X Y W H]\n"
                "       quelm-artwork --panel-mock FILE.png [DENSITY [X Y W H]]\n"
                "       quelm-artwork --pedal-mock FILE.png [DENSITY [X Y W H]]\n",
                stderr);
    return 2;
}

int writeImages (const File& dir, const File& namesFile, const std::vector<std::string>& only)
{
    std::set<std::string> drawn;
    for (const auto& artwork : catalogue())
        drawn.insert (artwork.name);
    if (namesFile != File())
    {
        if (! namesFile.existsAsFile())
        {
            std::fprintf (stderr, "quelm-artwork: no name list %s\n", namesFile.getFullPathName().toRawUTF8());
            return 1;
        }
        const auto listed = readNames (namesFile);
        if (listed != drawn)
        {
            for (const auto& name : listed)
                if (drawn.count (name) == 0)
                    std::fprintf (stderr, "quelm-artwork: listed but not drawn: %s\n", name.c_str());
            for (const auto& name : drawn)
                if (listed.count (name) == 0)
                    std::fprintf (stderr, "quelm-artwork: drawn but not listed: %s\n", name.c_str());
            return 1;
        }
    }
    for (const auto& name : only)
        if (drawn.count (name) == 0)
        {
            std::fprintf (stderr, "quelm-artwork: unknown image %s\n", name.c_str());
            return 1;
        }

    if (! dir.createDirectory())
    {
        std::fprintf (stderr, "quelm-artwork: cannot create %s\n", dir.getFullPathName().toRawUTF8());
        return 1;
    }
    for (const auto& artwork : catalogue())
    {
        if (! only.empty() && std::find (only.begin(), only.end(), artwork.name) == only.end())
            continue;
        for (const int scale : { 1, 2 })
        {
            const auto file = dir.getChildFile (artwork.name + (scale == 2 ? "2x" : "") + ".png");
            if (! writePng (render (artwork, scale), file))
            {
                std::fprintf (stderr, "quelm-artwork: cannot write %s\n", file.getFullPathName().toRawUTF8());
                return 1;
            }
        }
    }
    return 0;
}

int run (const std::vector<std::string>& args)
{
    if (args.empty())
        return usage();
    const auto cwd = File::getCurrentWorkingDirectory();
    const auto& command = args[0];
    if (command == "--out")
    {
        if (args.size() < 2)
            return usage();
        File names;
        std::vector<std::string> only;
        for (size_t i = 2; i < args.size(); ++i)
        {
            if (args[i] == "--names" && i + 1 < args.size())
                names = cwd.getChildFile (args[++i]);
            else
                only.push_back (args[i]);
        }
        return writeImages (cwd.getChildFile (args[1]), names, only);
    }
    if (args.size() < 2)
        return usage();
    const auto file = cwd.getChildFile (args[1]);
    // Mocks take a density; every picture takes an optional crop X Y W H
    // (pixels of the picture) at the end.
    const bool isMock = command == "--panel-mock" || command == "--pedal-mock";
    const size_t cropAt = isMock ? 3 : 2;
    const int density = isMock && args.size() > 2 ? std::max (1, std::min (4, std::atoi (args[2].c_str()))) : 1;
    Image picture;
    if (command == "--contact-sheet")
        picture = contactSheet();
    else if (command == "--panel-mock")
        picture = panelMock (density);
    else if (command == "--pedal-mock")
        picture = pedalMock (density);
    else
        return usage();
    if (args.size() >= cropAt + 4)
        picture = picture.getClippedImage ({ std::atoi (args[cropAt].c_str()), std::atoi (args[cropAt + 1].c_str()),
                                             std::atoi (args[cropAt + 2].c_str()), std::atoi (args[cropAt + 3].c_str()) })
                      .createCopy();
    if (! writePng (picture, file))
    {
        std::fprintf (stderr, "quelm-artwork: cannot write %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    try
    {
        return run (std::vector<std::string> (argv + 1, argv + argc));
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "quelm-artwork: %s\n", e.what());
        return 1;
    }
}
