// The pedal board view's costs on the message thread: rebuilding all four
// pedal views (what a preset change does), the refresh of every editor tick,
// and painting the whole board at single and double density.
#include "editor/board/PedalBoardView.h"
#include "editor/layout/EditorLayout.h"
#include "pedals/board/PedalBoard.h"
#include "widgets/ScaledImage.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
using namespace quelm;

/** The editor's part: host values kept in an array. */
class HostValues : public PedalBoardView::Delegate
{
public:
    void beginGesture (int) override {}
    void endGesture (int) override {}
    void valueChanged (int i, float v) override { values[(size_t) i] = v; }
    void updateValueText (int) override {}
    void hideValue() override {}
    void showValue (int, float) override {}
    float getValue (int i) override { return values[(size_t) i]; }

    std::array<float, PedalBoard::numParameters> values {};
};

/** A board with a delay, a tremolo, a compressor and a multiband gate, shown at a density. */
struct ShownBoard
{
    explicit ShownBoard (double scale)
    {
        // Images are loaded at the density the views are built under.
        setMainDisplayScaleOverride (scale);

        const int types[] = { 1, 7, 9, 14 };
        for (int s = 0; s < PedalBoard::numSlots; ++s)
        {
            board.setPedalType (s, types[s]);
            for (int k = 0; k < PedalBoard::knobsPerSlot; ++k)
                host.values[(size_t) (s * 6 + k)] = board.getParameter (s * 6 + k);
        }

        editor.setBounds (0, 0, layout::editorWidth, layout::editorHeight);
        editor.addAndMakeVisible (view);
        view.setBounds (layout::pedalBoard.x, layout::pedalBoard.y, layout::pedalBoard.w, layout::pedalBoard.h);
        view.attach (&board, &host, &editor);
        view.refreshFromBoard();
    }

    ~ShownBoard() { setMainDisplayScaleOverride (0.0); }

    const juce::ScopedJuceInitialiser_GUI gui;
    PedalBoard board;
    HostValues host;
    juce::Component editor;
    PedalBoardView view;
};

void rebuildAllViews (benchmark::State& state)
{
    ShownBoard shown (1.0);
    for (auto _ : state)
    {
        shown.view.rebuildPedalViews();
        shown.view.refreshFromBoard();
    }
}
BENCHMARK (rebuildAllViews)->Unit (benchmark::kMicrosecond);

void refreshTick (benchmark::State& state)
{
    ShownBoard shown (1.0);
    int tick = 0;
    for (auto _ : state)
    {
        // A knob that the host automates moves every tick.
        shown.host.values[0] = (float) (++tick % 100) * 0.01f;
        shown.view.refreshFromBoard();
    }
}
BENCHMARK (refreshTick)->Unit (benchmark::kMicrosecond);

void paintBoard (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    ShownBoard shown (scale);
    for (auto _ : state)
        benchmark::DoNotOptimize (shown.view.createComponentSnapshot (shown.view.getLocalBounds(), true, scale));
}
BENCHMARK (paintBoard)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

} // namespace
