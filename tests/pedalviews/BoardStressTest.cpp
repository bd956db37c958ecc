// Random type changes, moves and knob drags through the views while an audio
// thread plays the board. Run by hand under ThreadSanitizer with more steps:
//   QUELM_PEDAL_VIEW_STRESS_STEPS=500 ./quelm_pedal_view_tests --gtest_filter='*Stress*'
#include "PedalViewTestSupport.h"

#include "widgets/EComponent.h"

#include <cstdlib>
#include <random>

using namespace quelm;
using namespace quelm::test;

namespace
{
int stressSteps()
{
    const char* steps = std::getenv ("QUELM_PEDAL_VIEW_STRESS_STEPS");
    return steps != nullptr ? juce::jmax (1, std::atoi (steps)) : 60;
}
}

TEST_F (BoardViewFixture, StressRandomEditsWhileAudioPlays)
{
    setUpSlots ({ 1, 7, 9, 14 });
    attach();
    live.start();

    std::mt19937 random (7);
    auto pick = [&random] (int n) { return (int) (random() % (unsigned) n); };

    const int steps = stressSteps();
    for (int step = 0; step < steps; ++step)
    {
        const int slot = pick (4);
        switch (pick (3))
        {
            case 0:
            {
                auto& header = *view.getSlotView (slot);
                Mouse::click (header, 100.0f, 20.0f);
                Mouse::click (*header.getPedalsList().getRow (pick (15)), 20.0f, 5.0f);
                if (header.isTypeListOpen())
                    Mouse::click (header.getMouseArea(), 5.0f, 5.0f);
                break;
            }
            case 1:
                if (live.board.getSelectedType (slot) != 0)
                    dragPedal (slot, (float) (pick (700) - 350));
                break;
            default:
                if (auto* knob = view.getPedalView (slot)->getKnob (pick (6)))
                {
                    const float y = (float) knob->getHeight() * 0.5f;
                    Mouse::press (*knob, 5.0f, y);
                    Mouse::drag (*knob, { 5.0f, y }, { 5.0f, y + (float) (pick (81) - 40) });
                    Mouse::release (*knob, 5.0f, y, { 5.0f, y });
                }
                break;
        }

        // What the editor does every tick, and a paint now and then.
        view.refreshFromBoard();
        if (step % 10 == 0)
            view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    }

    live.waitForBlocks (2);
    live.stop();
    EXPECT_FALSE (live.nonFinite);

    // The board plays what the host holds, slot by slot.
    for (int s = 0; s < 4; ++s)
    {
        const int n = live.board.getSelectedPedal (s)->getNumParameters();
        for (int k = 0; k < n; ++k)
            EXPECT_FLOAT_EQ (live.board.getParameter (s * 6 + k), live.host[(size_t) (s * 6 + k)].load()) << s << "/" << k;
        EXPECT_EQ (live.board.getSelectedPedal (s)->isBypassed(), live.host[(size_t) (24 + s)].load() > 0.5f) << s;
        EXPECT_EQ (view.getSlotView (s)->getType(), live.board.getSelectedType (s));
    }
}
