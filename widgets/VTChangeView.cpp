/*
 * Holds the pop-up's text and steps its component alpha toward shown or hidden on each updateFade
 * call.
 */
#include "widgets/VTChangeView.h"

#include "widgets/SharedFonts.h"

namespace quelm
{

VTChangeView::VTChangeView()
{
    // Clicks go to the controls beneath, even while the pop-up shows.
    setInterceptsMouseClicks (false, false);
    // Starts fully transparent, so nothing shows until the first fade-in steps.
    setAlpha (0.0f);
}

void VTChangeView::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void VTChangeView::updateFade()
{
    if (shown)
    {
        // From 0, twelve ticks reach 0.96 and the thirteenth is clamped to 1.
        fadeLevel = juce::jmin (1.0f, fadeLevel + fadeStep);
    }
    else
    {
        if (fadeLevel == 0.0f)
            return;

        fadeLevel = juce::jmax (0.0f, fadeLevel - fadeStep);
    }

    setAlpha (fadeLevel);
}

void VTChangeView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (fillColour));
    g.setColour (juce::Colour (textColour));
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
    SharedFonts::useFirstFont (g, fontHeight);
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

} // namespace quelm
