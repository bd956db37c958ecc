// A top-level window of a bare test host on the X display, for a plug-in's editor to draw
// into, and the pointer pressed on it through the X server's test extension (a caller that
// presses links Xtst). Include it after the plug-in interfaces: Xlib's macros (None, Bool,
// Status...) must not reach them.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace quelm::test
{

inline int ignoreXError (::Display*, XErrorEvent*) { return 0; }

/** A top-level window of our own for the plug-in to draw into. */
class ParentWindow
{
public:
    ParentWindow()
    {
        // The plug-in's framework asks for a property only a window manager defines, and
        // puts back the error handler it found when it goes: that must not be Xlib's own,
        // which ends the process on any error.
        XSetErrorHandler (ignoreXError);

        // A virtual display may refuse a connection for a moment right after the plug-in's
        // framework has closed its own.
        for (int attempt = 0; attempt < 20 && display == nullptr; ++attempt)
            if ((display = XOpenDisplay (nullptr)) == nullptr)
                std::this_thread::sleep_for (std::chrono::milliseconds (50));

        if (display == nullptr)
            return;

        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1112, 364, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~ParentWindow()
    {
        if (display == nullptr)
            return;

        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    bool isOpen() const noexcept { return display != nullptr; }
    unsigned long id() const noexcept { return (unsigned long) window; }

    /** Moves the pointer to a point of the window and presses its first button there. */
    bool pressAt (int x, int y)
    {
        int rootX = 0, rootY = 0;
        ::Window child = 0;
        if (! XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child))
            return false;

        XTestFakeMotionEvent (display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XFlush (display);
        return true;
    }

    void release()
    {
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XFlush (display);
    }

    /** Keeps our end of the connection drained. */
    void drain()
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }
    }

private:
    ::Display* display = nullptr;
    ::Window window = 0;
};

} // namespace quelm::test
