// What the pedal-view tests share: a pedal board played by an audio thread
// from host values, the board view's owner as a recorder of what it is told,
// and an editor-sized parent that holds the board view.
#pragma once

#include "editor/board/PedalBoardView.h"
#include "editor/layout/EditorLayout.h"
#include "pedals/board/PedalBoard.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <array>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace quelm::test
{

/** Colours equal within the rounding of premultiplied pixels. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** A board the way the processor drives it: every block starts by pushing the
    28 host values, then the slots process. The audio runs on its own thread
    between start() and stop(), or block by block on the caller's. */
class LiveBoard
{
public:
    static constexpr int blockSize = 256;

    LiveBoard() { board.prepare (48000.0f); }
    ~LiveBoard() { stop(); }

    void start()
    {
        running = true;
        audio = std::thread ([this]
        {
            while (running.load())
                processBlock();
        });
    }

    void stop()
    {
        running = false;
        if (audio.joinable())
            audio.join();
    }

    /** Waits until the audio thread has begun and finished at least `count` more blocks. */
    void waitForBlocks (int count)
    {
        const int target = blocksDone.load() + count + 1;
        while (blocksDone.load() < target)
            std::this_thread::yield();
    }

    void processBlock()
    {
        for (int j = 0; j < PedalBoard::numParameters; ++j)
            board.setParameter (j, host[(size_t) j].load (std::memory_order_relaxed));

        for (int i = 0; i < blockSize; ++i)
        {
            const float x = 0.3f * std::sin (0.031f * (float) (phase + i));
            frames[(size_t) i] = Float4 (x, -x, 0.0f, 0.0f);
        }
        phase += blockSize;

        board.process (frames.data(), blockSize);

        for (const auto& f : frames)
            if (! std::isfinite (f.getLane0()) || ! std::isfinite (f.getLane1()))
                nonFinite = true;
        blocksDone.fetch_add (1);
    }

    PedalBoard board;
    std::array<std::atomic<float>, PedalBoard::numParameters> host {};
    std::array<Float4, blockSize> frames {};
    std::atomic<bool> nonFinite { false };
    std::atomic<int> blocksDone { 0 };

private:
    std::thread audio;
    std::atomic<bool> running { false };
    int phase = 0;
};

/** One call the board view made on its owner. */
struct BoardNote
{
    std::string what;
    int index = -1;
    float value = 0.0f;

    bool operator== (const BoardNote& other) const
    {
        return what == other.what && index == other.index && value == other.value;
    }
};

inline std::ostream& operator<< (std::ostream& os, const BoardNote& n)
{
    return os << n.what << "(" << n.index << ", " << n.value << ")";
}

/** The editor's part: host values live in the live board's host array. */
class RecordingBoardDelegate : public PedalBoardView::Delegate
{
public:
    explicit RecordingBoardDelegate (LiveBoard& liveBoard) : live (liveBoard) {}

    void beginGesture (int i) override { notes.push_back ({ "begin", i }); }
    void endGesture (int i) override { notes.push_back ({ "end", i }); }
    void valueChanged (int i, float v) override
    {
        notes.push_back ({ "value", i, v });
        live.host[(size_t) i].store (v);
    }
    void updateValueText (int i) override { notes.push_back ({ "updateValueText", i }); }
    void hideValue() override { notes.push_back ({ "hideValue" }); }
    void showValue (int i, float v) override { notes.push_back ({ "showValue", i, v }); }
    float getValue (int i) override { return live.host[(size_t) i].load(); }

    /** The notes that are host writes or gestures, in order. */
    std::vector<BoardNote> hostCalls() const
    {
        std::vector<BoardNote> calls;
        for (const auto& n : notes)
            if (n.what == "begin" || n.what == "end" || n.what == "value")
                calls.push_back (n);
        return calls;
    }

    std::vector<BoardNote> notes;

private:
    LiveBoard& live;
};

/** An editor-sized parent with the board view where the editor puts it. */
class BoardViewFixture : public testing::Test
{
protected:
    BoardViewFixture() : delegate (live)
    {
        editor.setBounds (0, 0, layout::editorWidth, layout::editorHeight);
        editor.addAndMakeVisible (view);
        const auto b = layout::pedalBoard;
        view.setBounds (b.x, b.y, b.w, b.h);
    }

    /** Types and host values before the view is attached, as a restored state would leave them. */
    void setUpSlots (std::initializer_list<int> types)
    {
        int slot = 0;
        for (int type : types)
        {
            live.board.setPedalType (slot, type);
            for (int k = 0; k < PedalBoard::knobsPerSlot; ++k)
                live.host[(size_t) (slot * 6 + k)] = live.board.getParameter (slot * 6 + k);
            ++slot;
        }
    }

    void attach() { view.attach (&live.board, &delegate, &editor); }

    /** Presses the face of a slot's pedal at a point without a control. */
    void beginDrag (int slot)
    {
        dragged = view.getPedalView (slot);
        dragStart = dragged->getPosition().toFloat() + juce::Point<float> (3.0f, 262.0f);   // board-view coordinates
        Mouse::press (*dragged, 3.0f, 262.0f);
    }

    /** Moves the mouse to dx pixels right of where the drag began, in steps. */
    void dragTo (float dx, int steps = 4)
    {
        const float from = lastDx;
        for (int i = 1; i <= steps; ++i)
        {
            lastDx = from + (dx - from) * (float) i / (float) steps;
            Mouse::drag (*dragged, inDragged (dragStart), inDragged (dragStart + juce::Point<float> (lastDx, 0.0f)));
        }
    }

    /** Releases the mouse; the release may move the pedal and delete the dragged view. */
    void endDrag()
    {
        auto* pedal = dragged;
        dragged = nullptr;
        pedal->mouseUp (Mouse::event (*pedal, inDragged (dragStart + juce::Point<float> (lastDx, 0.0f), pedal),
                                      inDragged (dragStart, pedal)));
        lastDx = 0.0f;
    }

    void dragPedal (int slot, float dx)
    {
        beginDrag (slot);
        if (dx != 0.0f)
            dragTo (dx);
        endDrag();
    }

    std::vector<int> types() const
    {
        std::vector<int> t;
        for (int s = 0; s < PedalBoard::numSlots; ++s)
            t.push_back (live.board.getSelectedType (s));
        return t;
    }

    LiveBoard live;
    RecordingBoardDelegate delegate;
    juce::Component editor;
    PedalBoardView view;

private:
    /** A board-view point in the dragged view's own coordinates (the view moves with the drag). */
    juce::Point<float> inDragged (juce::Point<float> p, PedalView* pedal = nullptr) const
    {
        return p - (pedal != nullptr ? pedal : dragged)->getPosition().toFloat();
    }

    PedalView* dragged = nullptr;
    juce::Point<float> dragStart;
    float lastDx = 0.0f;
};

} // namespace quelm::test
