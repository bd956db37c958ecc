/*
 * Tests the fading value readout. It starts transparent and lets clicks through. Each updateFade
 * moves a fade level 0.08 toward 1 while shown or toward 0 while hidden, and the component's alpha
 * follows the level while it moves. Paint fills a box with an outline and draws any text over it.
 */
#include "WidgetTestSupport.h"

#include "widgets/VTChangeView.h"

namespace quelm::test
{
namespace
{

TEST (VTChangeView, StartsInvisibleAndLetsClicksThrough)
{
    VTChangeView view;
    EXPECT_EQ (view.getAlpha(), 0.0f);
    EXPECT_FALSE (view.isShown());

    bool self = true, children = true;
    view.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (VTChangeView, FadesInAndOutInStepsOfEightHundredths)
{
    struct Case { bool shownFirst; int firstSteps; int stepsToZeroAfter; };
    // Thirteen steps reach 1.0: twelve give 0.96 and the thirteenth is clamped. Five steps give
    // 0.4. Fading out then takes as many steps as fading in did.
    const Case cases[] = { { true, 13, 13 }, { true, 5, 5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.firstSteps);
        VTChangeView view;
        view.setShown (true);

        for (int i = 0; i < c.firstSteps; ++i)
        {
            view.updateFade();

            if (i == 11)
            {
                EXPECT_NEAR (view.getFadeLevel(), 0.96f, 1e-5f);
            }
        }

        EXPECT_NEAR (view.getFadeLevel(), c.firstSteps >= 13 ? 1.0f : 0.4f, 1e-5f);
        // The component keeps its alpha in 255 steps, so alpha only has to match the fade level to
        // within one of them.
        EXPECT_NEAR (view.getAlpha(), view.getFadeLevel(), 1.0f / 255.0f);

        view.setShown (false);
        int steps = 0;

        while (view.getFadeLevel() > 0.0f && steps < 100)
        {
            view.updateFade();
            ++steps;
        }

        EXPECT_EQ (steps, c.stepsToZeroAfter);
        EXPECT_EQ (view.getAlpha(), 0.0f);
    }
}

TEST (VTChangeView, EditDuringFadeOutReversesFromTheCurrentLevel)
{
    VTChangeView view;
    view.setShown (true);
    for (int i = 0; i < 13; ++i)
        view.updateFade();

    // After 13 steps the level is 1.0, and two steps down leave 0.84. Showing again turns the next
    // step upward to 0.92 instead of restarting from zero.
    view.setShown (false);
    view.updateFade();
    view.updateFade();
    view.setShown (true);
    view.setText ("1.00 dB");
    view.updateFade();
    EXPECT_NEAR (view.getFadeLevel(), 0.92f, 1e-5f);
}

TEST (VTChangeView, IdleStepLeavesTheComponentAlone)
{
    VTChangeView view;
    // While hidden with its level already at 0, a step changes neither the level nor an alpha set
    // from outside.
    view.setAlpha (0.5f);   // whatever the component holds stays
    view.updateFade();
    EXPECT_EQ (view.getFadeLevel(), 0.0f);
    EXPECT_NEAR (view.getAlpha(), 0.5f, 1.0f / 255.0f);
}

TEST (VTChangeView, EmptyTextDrawsTheBoxAndOutline)
{
    VTChangeView view;
    view.setSize (44, 18);
    const auto image = render (view);
    EXPECT_EQ (image.getPixelAt (20, 9), juce::Colour (0xFF26262B));
    EXPECT_NE (image.getPixelAt (0, 9), juce::Colour (0xFF26262B));   // outline

    view.setText ("-inf dB");
    const auto withText = render (view);
    // The text must change at least one pixel inside the 2-pixel inset, where the empty box shows
    // only its fill colour.
    EXPECT_NE (boundsWhere (withText.getClippedImage ({ 2, 2, 40, 14 }),
                            [] (juce::Colour c) { return c != juce::Colour (0xFF26262B); }),
               juce::Rectangle<int>());
}

} // namespace
} // namespace quelm::test
