/*
 * Shows a plug-in's editor as a top-level desktop window and drives it through the X server.
 * pumpMessages runs the framework's message loop by hand. capture reads the window's pixels with
 * XGetImage and decodes them through per-channel masks. drag and click inject pointer events with
 * XTest. Each X operation opens its own short-lived XConnection beside the framework's and closes
 * it on return. EditorWindow owns the editor; nativeWindow gives 0 without an editor or peer, and
 * the methods then return an empty result or false.
 */
#include "tools/host/EditorWindow.h"

#include <algorithm>

// After the framework: Xlib's macros (None, Bool, Status...) must not reach its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace juce
{
// The framework's own step of its message loop (declared in its sources only).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace quelm::host
{

namespace
{
    // A drag is eight moves 20 ms apart; the window takes 150 ms after each tile move so the
    // plug-in can repaint what the move exposed.
    constexpr int dragSteps = 8;
    constexpr int stepMilliseconds = 20;
    constexpr int tileSettleMilliseconds = 150;   // the plug-in repaints what a move exposed

    // Returning 0 makes Xlib carry on after an error instead of ending the process.
    int ignoreXError (::Display*, XErrorEvent*) { return 0; }

    /** A connection of our own to the X server, closed when it goes out of scope. */
    class XConnection
    {
    public:
        XConnection() : display (XOpenDisplay (nullptr)) {}
        ~XConnection()
        {
            if (display != nullptr)
            {
                // XSync before closing makes the server handle every queued request, such as fake
                // pointer events, while this connection is still open.
                XSync (display, False);
                XCloseDisplay (display);
            }
        }

        ::Display* get() const noexcept { return display; }

    private:
        ::Display* display;
    };

    /** The number of bits a channel mask is shifted by, and its width. */
    struct Channel
    {
        // The first loop counts the zero bits below the mask and the second its run of ones: mask
        // 0xff00 gives shift 8, bits 8.
        explicit Channel (unsigned long mask)
        {
            while (mask != 0 && (mask & 1) == 0)
            {
                mask >>= 1;
                ++shift;
            }
            while ((mask & 1) != 0)
            {
                mask >>= 1;
                ++bits;
            }
        }

        juce::uint8 read (unsigned long pixel) const noexcept
        {
            // A zero mask reads as 0, which also keeps the divisor below from being 0.
            if (bits == 0)
                return 0;
            const unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
            // Channels of 8 bits or more keep their top 8 bits; narrower ones are stretched to
            // 0..255, so a 5-bit 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
            return (juce::uint8) (bits >= 8 ? v >> (bits - 8) : (v * 255) / ((1ul << bits) - 1));
        }

        int shift = 0, bits = 0;
    };
}

void keepXErrorsNonFatal()
{
    XSetErrorHandler (ignoreXError);
}

juce::String checkDisplay()
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        return {};
    return "no X display to open the editor on (DISPLAY is unset or cannot be reached);"
           " run under a virtual one: xvfb-run -a ...";
}

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    // The dispatch call returns false when nothing was pending; the 1 ms sleep keeps the loop from
    // spinning until the deadline.
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

EditorWindow::EditorWindow (juce::AudioPluginInstance& plugin)
    : editor (plugin.createEditorIfNeeded())
{
    if (editor == nullptr)
        return;

    // The handler goes in before addToDesktop, because making the window issues the requests that
    // can fail without a window manager.
    keepXErrorsNonFatal();
    // The editor starts at the screen's origin, the place capture puts it back after reading
    // tiles.
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
}

EditorWindow::~EditorWindow()
{
    // The window leaves the desktop before the editor is destroyed.
    if (editor != nullptr)
        editor->removeFromDesktop();
    editor.reset();
}

void EditorWindow::setScale (float scale)
{
    if (editor != nullptr)
        editor->setScaleFactor (scale);
}

unsigned long EditorWindow::nativeWindow() const
{
    if (editor == nullptr)
        return 0;
    if (auto* peer = editor->getPeer())
        return (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();
    return 0;
}

juce::Rectangle<int> EditorWindow::getPixelBounds() const
{
    XConnection x;
    const auto window = nativeWindow();
    if (x.get() == nullptr || window == 0)
        return {};

    XWindowAttributes attributes;
    if (XGetWindowAttributes (x.get(), window, &attributes) == 0)
        return {};
    // The origin is 0,0 because capture reads in the window's own coordinates.
    return { 0, 0, attributes.width, attributes.height };
}

juce::Image EditorWindow::capture()
{
    XConnection x;
    const auto window = nativeWindow();
    const auto bounds = getPixelBounds();
    if (x.get() == nullptr || window == 0 || bounds.isEmpty())
        return {};

    // The server hands out only pixels that are on the screen: a window larger than
    // the screen is read tile by tile, moved so that each tile lies on the screen.
    keepXErrorsNonFatal();
    const int screenWidth = DisplayWidth (x.get(), DefaultScreen (x.get()));
    const int screenHeight = DisplayHeight (x.get(), DefaultScreen (x.get()));
    // E.g. a 3000 x 1200 window on a 1920 x 1080 screen is read in four tiles: left 0 and 1920
    // (widths 1920 and 1080), top 0 and 1080 (heights 1080 and 120).
    const bool tiled = bounds.getWidth() > screenWidth || bounds.getHeight() > screenHeight;
    juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);

    for (int top = 0; top < bounds.getHeight(); top += screenHeight)
        for (int left = 0; left < bounds.getWidth(); left += screenWidth)
        {
            if (tiled)
            {
                // Moving the window by minus the tile's offset puts that tile at the screen's
                // top-left, while the read below still addresses it by its offset within the
                // window.
                editor->setTopLeftPosition (-left, -top);
                pumpMessages (tileSettleMilliseconds);
            }

            const int w = std::min (screenWidth, bounds.getWidth() - left);
            const int h = std::min (screenHeight, bounds.getHeight() - top);
            // ZPixmap returns packed pixels, which the channel masks below take apart.
            XImage* pixels = XGetImage (x.get(), window, left, top, (unsigned int) w, (unsigned int) h, AllPlanes, ZPixmap);
            if (pixels == nullptr)
                return {};

            const Channel red (pixels->red_mask), green (pixels->green_mask), blue (pixels->blue_mask);
            // The bitmap data covers only the tile, so x0 and y are tile-relative in both images.
            juce::Image::BitmapData out (image, left, top, w, h, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < h; ++y)
                for (int x0 = 0; x0 < w; ++x0)
                {
                    const unsigned long p = XGetPixel (pixels, x0, y);
                    // A Colour built from three components is opaque, as the header promises.
                    out.setPixelColour (x0, y, juce::Colour (red.read (p), green.read (p), blue.read (p)));
                }

            XDestroyImage (pixels);
        }

    if (tiled)
    {
        editor->setTopLeftPosition (0, 0);
        pumpMessages (tileSettleMilliseconds);
    }
    return image;
}

namespace
{
    bool moveTo (::Display* display, unsigned long window, juce::Point<int> p)
    {
        int rootX = 0, rootY = 0;
        ::Window child = 0;
        // The point is turned into root-window coordinates because the fake motion event is placed
        // on the root.
        if (! XTranslateCoordinates (display, window, DefaultRootWindow (display), p.x, p.y, &rootX, &rootY, &child))
            return false;
        // Screen -1 moves the pointer on the screen it is on.
        XTestFakeMotionEvent (display, -1, rootX, rootY, CurrentTime);
        XFlush (display);
        return true;
    }
}

// The pointer is moved to the start and left there before the press, so the plug-in sees it arrive
// first.
bool EditorWindow::drag (juce::Point<int> start, int dx, int dy)
{
    XConnection x;
    const auto window = nativeWindow();
    if (x.get() == nullptr || window == 0 || ! moveTo (x.get(), window, start))
        return false;

    pumpMessages (stepMilliseconds);
    XTestFakeButtonEvent (x.get(), 1, True, CurrentTime);
    XFlush (x.get());
    pumpMessages (stepMilliseconds);

    for (int step = 1; step <= dragSteps; ++step)
    {
        // Integer division puts the last step exactly on start + (dx, dy): dx = 100 gives 12, 25,
        // 37, ... 100.
        moveTo (x.get(), window, start + juce::Point<int> (dx * step / dragSteps, dy * step / dragSteps));
        pumpMessages (stepMilliseconds);
    }

    XTestFakeButtonEvent (x.get(), 1, False, CurrentTime);
    XFlush (x.get());
    // The longer wait after the release gives the plug-in time to handle the end of the drag.
    pumpMessages (stepMilliseconds * 2);
    return true;
}

bool EditorWindow::click (juce::Point<int> point)
{
    // A click is a drag of zero: press, eight moves onto the same point, release.
    return drag (point, 0, 0);
}

} // namespace quelm::host
