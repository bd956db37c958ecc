// The cost of one paint of each kind of widget, at display scales 1 and 2.
//
// Each benchmark paints the widget into an ARGB image of its size times the
// scale, through one Graphics context, as a window of that density repaints
// it. Run under a virtual display: xvfb-run -a build/bench/widgets/quelm_widgets_bench

#include "widgets/ScaledImage.h"
#include "widgets/SharedFonts.h"
#include "widgets/VTChangeView.h"
#include "widgets/VTImageKnob.h"
#include "widgets/VTList.h"
#include "widgets/VTMultiSwitch.h"
#include "widgets/VTPopupFactoryList.h"
#include "widgets/VTSwitchImage.h"
#include "widgets/VTTextParameter.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace
{

using namespace quelm;

/** The GUI runtime and the shared fonts, started once for every benchmark. */
void startGui()
{
    // A function-local static: the lambda runs on the first call only, and the GUI initialiser it
    // returns lives until the process exits.
    static const auto runtime = []
    {
        auto gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        // Runs once, after the initialiser exists, so every benchmark paints with the same shared
        // fonts.
        SharedFonts::acquire (juce::Font (14.0f), juce::Font (14.0f), juce::Font (12.0f));
        return gui;
    }();
    juce::ignoreUnused (runtime);
}

// Answers every callback the widgets need with fixed values or no-ops, so widgets can be built and
// painted without an editor; the popup bounds are 164 by 276, the size the open list benchmarks
// use.
struct Fixture : VTUICallback, VTList::Delegate, VTPopupFactoryList::Delegate
{
    juce::String getValueText (int) override { return "2.20 kHz"; }
    void itemSelected (int, int) override {}
    juce::Rectangle<float> getPopupBounds (int) override { return { 0.0f, 0.0f, 164.0f, 276.0f }; }
    void presetChosen (int, int) override {}
    void showBrowser() override {}
};

/** Paints component repeatedly at the given display scale. make builds the
    widget once the scale is pinned, so that it loads the matching images. */
void paintLoop (benchmark::State& state, const std::function<std::unique_ptr<juce::Component> (Fixture&)>& make)
{
    // The runtime must exist before any component or image is made.
    startGui();
    const auto scale = (float) state.range (0);
    // Set before make runs; the override is put back to 0.0 after the loop.
    setMainDisplayScaleOverride (scale);

    Fixture fixture;
    // make must size the component: its width and height, read next, fix the canvas.
    auto component = make (fixture);

    // Canvas pixels are the widget's size times the scale, rounded: a 70 by 70 knob at scale 2
    // gives 140 by 140; the last argument clears the image.
    juce::Image canvas (juce::Image::ARGB, juce::roundToInt ((float) component->getWidth() * scale),
                        juce::roundToInt ((float) component->getHeight() * scale), true);
    juce::Graphics g (canvas);
    // The widget paints in its own logical coordinates and the transform maps them onto the scaled
    // canvas.
    g.addTransform (juce::AffineTransform::scale (scale));

    for (auto _ : state)
    {
        // Each paint starts from the same context state, so a transform or clip left by one paint
        // does not carry into the next iteration.
        juce::Graphics::ScopedSaveState save (g);
        // Only paint is timed: children, such as list rows, are not painted by this loop.
        component->paint (g);
    }

    // Reading a pixel keeps the painting into the canvas from being dropped as unused.
    benchmark::DoNotOptimize (canvas.getPixelAt (0, 0));
    setMainDisplayScaleOverride (0.0);
}

// Sets the size before the widget is handed back as a plain Component, since paintLoop sizes the
// canvas from it.
template <typename Widget>
std::unique_ptr<juce::Component> sized (std::unique_ptr<Widget> widget, int w, int h)
{
    widget->setSize (w, h);
    return widget;
}

void knobFitted (benchmark::State& state)
{
    paintLoop (state, [] (Fixture& f)
    {
        auto knob = std::make_unique<VTImageKnob>();
        knob->setup (0, "wtest_knob", &f);
        knob->setValue (0.3f);
        return sized (std::move (knob), 70, 70);
    });
}

void knobLabelled (benchmark::State& state)
{
    paintLoop (state, [] (Fixture& f)
    {
        auto knob = std::make_unique<VTImageKnob>();
        knob->setup (0, "wtest_pointer", &f, "Feedback");
        knob->setValue (0.3f);
        return sized (std::move (knob), 48, 70);
    });
}

void switchImage (benchmark::State& state)
{
    paintLoop (state, [] (Fixture& f)
    {
        auto toggle = std::make_unique<VTSwitchImage>();
        toggle->setCallback (&f);
        toggle->setImages (loadScaledImage ("wtest_on"), loadScaledImage ("wtest_off"));
        toggle->setValue (1.0f);
        return sized (std::move (toggle), 20, 20);
    });
}

void multiSwitch (benchmark::State& state)
{
    paintLoop (state, [] (Fixture& f)
    {
        auto multi = std::make_unique<VTMultiSwitch>();
        multi->setup (&f, -1, 2, { "wtest_switch", "wtest_switch" });
        multi->setValue (0.5f);
        return sized (std::move (multi), 123, 23);
    });
}

void textParameter (benchmark::State& state)
{
    paintLoop (state, [] (Fixture& f)
    {
        auto field = std::make_unique<VTTextParameter>();
        field->setCallback (&f);
        return sized (std::move (field), 40, 14);
    });
}

void pickerBar (benchmark::State& state)
{
    // Static storage, so the array outlives the lambda that passes it to setContent.
    static const char* const items[] = { "American Guitar 1", "Vintage Bass" };
    paintLoop (state, [] (Fixture& f)
    {
        // The bar paints its caption; its arrow buttons paint themselves.
        struct Picker : juce::Component
        {
            VTList list;
            void paint (juce::Graphics& g) override
            {
                list.getBar().paint (g);
                g.saveState();
                list.getBar().getPreviousButton().paint (g);
                g.restoreState();
            }
        };
        auto picker = std::make_unique<Picker>();
        picker->list.setContent (picker.get(), 0, &f, items, 2, 0);
        // The bar and its button are painted directly, not laid out by the picker, so both get
        // sizes here, the bar matching the picker's 199 by 38.
        picker->list.getBar().setSize (199, 38);
        picker->list.getBar().getPreviousButton().setSize (14, 38);
        return sized (std::move (picker), 199, 38);
    });
}

void openList (benchmark::State& state)
{
    static const char* const items[] = { "American Guitar 1", "American Guitar 2", "British Guitar A 1", "British Guitar A 2",
                                         "British Guitar B 1", "British Guitar B 2", "Vintage Guitar", "General Tube Amp",
                                         "Garage Sale Amp", "American Bass", "British Bass", "Vintage Bass" };
    paintLoop (state, [] (Fixture& f)
    {
        auto list = std::make_unique<VTList>();
        // Twelve items, matching the array's length, so the whole array is offered to the list.
        list->setContent (nullptr, 0, &f, items, 12, 4);
        return sized (std::move (list), 164, 276);
    });
}

void valuePopup (benchmark::State& state)
{
    paintLoop (state, [] (Fixture&)
    {
        auto popup = std::make_unique<VTChangeView>();
        popup->setText ("-18.06 dB");
        return sized (std::move (popup), 44, 18);
    });
}

void presetRow (benchmark::State& state)
{
    paintLoop (state, [] (Fixture&)
    {
        auto row = std::make_unique<VTPresetListButton>();
        row->setup (nullptr, "GC American 3", 2, false);
        row->setSelected (true);
        return sized (std::move (row), 180, 18);
    });
}

void presetBar (benchmark::State& state)
{
    paintLoop (state, [] (Fixture&)
    {
        auto bar = std::make_unique<VTPresetButton>();
        bar->setText ("* GC American 3");
        return sized (std::move (bar), 200, 38);
    });
}

void browserPanels (benchmark::State& state)
{
    paintLoop (state, [] (Fixture& f)
    {
        juce::StringArray categories;
        std::vector<juce::StringArray> presets;

        // Ten categories of twelve preset names each, 120 names in all.
        for (int c = 0; c < 10; ++c)
        {
            categories.add ("Category " + juce::String (c));
            juce::StringArray names;
            for (int p = 0; p < 12; ++p)
                names.add ("Preset " + juce::String (p));
            presets.push_back (names);
        }

        // The panels only: the rows are children and paint themselves.
        struct Owner : juce::Component
        {
            VTPopupFactoryList browser;
            void paint (juce::Graphics& g) override { browser.paint (g); }
        };
        auto owner = std::make_unique<Owner>();
        owner->browser.setContent (categories, presets, 3, 2, &f, 130.0f, 180.0f);
        // The preset bar is placed within the browser's 1112 by 364 bounds, which match the size
        // given to the owner.
        owner->browser.getPresetBar().setBounds (708, 315, 200, 38);
        owner->browser.setBounds (0, 0, 1112, 364);
        return sized (std::move (owner), 1112, 364);
    });
}

} // namespace

// Each widget is registered at arguments 1 and 2, which paintLoop reads as the display scale.
BENCHMARK (knobFitted)->Arg (1)->Arg (2);
BENCHMARK (knobLabelled)->Arg (1)->Arg (2);
BENCHMARK (switchImage)->Arg (1)->Arg (2);
BENCHMARK (multiSwitch)->Arg (1)->Arg (2);
BENCHMARK (textParameter)->Arg (1)->Arg (2);
BENCHMARK (pickerBar)->Arg (1)->Arg (2);
BENCHMARK (openList)->Arg (1)->Arg (2);
void openListEmpty (benchmark::State& state)
{
    paintLoop (state, [] (Fixture& f)
    {
        auto list = std::make_unique<VTList>();
        // The same list with no items: a null item array and a count of 0.
        list->setContent (nullptr, 0, &f, nullptr, 0, 4);
        return sized (std::move (list), 164, 276);
    });
}
BENCHMARK (openListEmpty)->Arg (1)->Arg (2);
BENCHMARK (valuePopup)->Arg (1)->Arg (2);
BENCHMARK (presetRow)->Arg (1)->Arg (2);
BENCHMARK (presetBar)->Arg (1)->Arg (2);
BENCHMARK (browserPanels)->Arg (1)->Arg (2);
