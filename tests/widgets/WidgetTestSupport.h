// What the widget tests share: the framework's GUI runtime, a callback that
// records everything it is told, synthesized mouse events, a pinned display
// scale and readings of rendered images.
#pragma once

#include "widgets/EComponent.h"
#include "widgets/ScaledImage.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>
#include <vector>

namespace quelm::test
{

//==============================================================================
/** One notification as a VTUICallback received it. */
struct Note
{
    std::string what;
    EComponent* sender = nullptr;
    int index = 0;
    float value = 0.0f;
};

/** Records every call in order; answers value questions from its fields. */
class RecordingCallback : public VTUICallback
{
public:
    void valueChanged (EComponent* s, int i, float v) override { notes.push_back ({ "valueChanged", s, i, v }); }
    void mouseEntered (EComponent* s, int i) override { notes.push_back ({ "mouseEntered", s, i }); }
    void mouseExited (EComponent* s, int i) override { notes.push_back ({ "mouseExited", s, i }); }
    void editStarted (EComponent* s, int i) override { notes.push_back ({ "editStarted", s, i }); }
    void editEnded (EComponent* s, int i) override { notes.push_back ({ "editEnded", s, i }); }
    void beginGesture (EComponent* s, int i) override { notes.push_back ({ "beginGesture", s, i }); }
    void endGesture (EComponent* s, int i) override { notes.push_back ({ "endGesture", s, i }); }

    juce::String getValueText (int i) override { notes.push_back ({ "getValueText", nullptr, i }); return valueText; }
    float getDefaultValue (int i) override { notes.push_back ({ "getDefaultValue", nullptr, i }); return defaultValue; }
    float getValue (int i) override { notes.push_back ({ "getValue", nullptr, i }); return currentValue; }

    /** The names of the notifications, leaving out the questions. */
    std::vector<std::string> sequence() const
    {
        std::vector<std::string> names;

        for (const auto& n : notes)
            if (n.what.rfind ("get", 0) != 0)
                names.push_back (n.what);

        return names;
    }

    /** The values of every valueChanged, in order. */
    std::vector<float> values() const
    {
        std::vector<float> v;

        for (const auto& n : notes)
            if (n.what == "valueChanged")
                v.push_back (n.value);

        return v;
    }

    void clear() { notes.clear(); }

    std::vector<Note> notes;
    juce::String valueText { "42 Hz" };
    float defaultValue = 0.5f;
    float currentValue = 0.0f;
};

using Sequence = std::vector<std::string>;

//==============================================================================
/** Synthesizes mouse events from the desktop's main mouse source and hands
    them straight to a component's handlers. Positions are in the component's
    coordinates. */
class Mouse
{
public:
    static juce::MouseEvent event (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                   juce::ModifierKeys mods = {}, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, downPosition, now, clicks, position != downPosition);
    }

    static constexpr auto alt = juce::ModifierKeys::altModifier;
    static constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;

    static juce::ModifierKeys buttonDown (int extra = 0)
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra);
    }

    static void press (juce::Component& c, float x, float y, int mods = 0)
    {
        c.mouseDown (event (c, { x, y }, { x, y }, buttonDown (mods)));
    }

    static void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, int mods = 0)
    {
        c.mouseDrag (event (c, to, from, buttonDown (mods)));
    }

    static void release (juce::Component& c, float x, float y, juce::Point<float> from = {}, int mods = 0)
    {
        c.mouseUp (event (c, { x, y }, from, juce::ModifierKeys (mods)));
    }

    /** A press and a release at the same point. */
    static void click (juce::Component& c, float x, float y, int mods = 0)
    {
        press (c, x, y, mods);
        release (c, x, y, { x, y }, mods);
    }

    static void wheel (juce::Component& c, float deltaY, int mods = 0)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        const juce::Point<float> centre ((float) c.getWidth() * 0.5f, (float) c.getHeight() * 0.5f);
        c.mouseWheelMove (event (c, centre, centre, juce::ModifierKeys (mods)), details);
    }

    static void enter (juce::Component& c) { c.mouseEnter (event (c, {}, {})); }
    static void exit (juce::Component& c) { c.mouseExit (event (c, {}, {})); }
};

//==============================================================================
/** Pins the display scale for one scope. */
class ScopedDisplayScale
{
public:
    explicit ScopedDisplayScale (double scale) { setMainDisplayScaleOverride (scale); }
    ~ScopedDisplayScale() { setMainDisplayScaleOverride (0.0); }
};

/** Renders a component's own paint (no children, no alpha) into an image of
    its logical size times the scale, as a display of that density would. */
inline juce::Image render (juce::Component& c, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                       juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paint (g);
    return image;
}

/** Renders a drawing into a transparent canvas of logical size w x h at the
    given density. */
template <typename Draw>
juce::Image renderDrawing (int w, int h, float scale, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

/** The bounding box of the pixels that pass a test, in image pixels; empty
    when none does. */
template <typename Test>
juce::Rectangle<int> boundsWhere (const juce::Image& image, Test&& test)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test (data.getPixelColour (x, y)))
            {
                left = juce::jmin (left, x);
                top = juce::jmin (top, y);
                right = juce::jmax (right, x);
                bottom = juce::jmax (bottom, y);
            }

    if (right < 0)
        return {};

    return { left, top, right - left + 1, bottom - top + 1 };
}

/** The bounding box of every pixel that is at least half opaque. */
inline juce::Rectangle<int> coveredBounds (const juce::Image& image)
{
    return boundsWhere (image, [] (juce::Colour c) { return c.getAlpha() >= 128; });
}

/** Whether any pixel is not fully transparent. */
inline bool anythingDrawn (const juce::Image& image)
{
    return ! boundsWhere (image, [] (juce::Colour c) { return c.getAlpha() > 0; }).isEmpty();
}

/** The centroid of the pixels that pass a test, in image pixels. */
template <typename Test>
std::optional<juce::Point<double>> centroidWhere (const juce::Image& image, Test&& test)
{
    double sx = 0, sy = 0;
    int n = 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test (data.getPixelColour (x, y)))
            {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }

    if (n == 0)
        return std::nullopt;

    return juce::Point<double> (sx / n, sy / n);
}

} // namespace quelm::test
