/*
 * Lays out and wires the two arrow buttons of a bar. The constructor loads their images and makes
 * the bar their delegate. setText refreshes the caption and asks the subclass's canStep for each
 * arrow's state, and clicks become stepBy calls.
 */
#include "widgets/ArrowBar.h"

#include "widgets/ScaledImage.h"

namespace quelm
{

ArrowBar::ArrowBar (const char* previousImage, const char* nextImage, int arrowWidth, const juce::String& initialCaption)
    : caption (initialCaption), arrowColumnWidth (arrowWidth)
{
    previousButton.setImage (loadScaledImage (previousImage));
    nextButton.setImage (loadScaledImage (nextImage));

    for (auto* button : { &previousButton, &nextButton })
    {
        button->setDelegate (this);
        addAndMakeVisible (button);
    }
}

void ArrowBar::setText (const juce::String& text)
{
    caption = text;

    // Arrow states are recomputed here, from the subclass's canStep answers.
    previousButton.setButtonEnabled (canStep (-1));
    nextButton.setButtonEnabled (canStep (1));
    repaint();   // the arrows lie inside the bar
}

void ArrowBar::resized()
{
    previousButton.setBounds (0, 0, arrowColumnWidth, getHeight());
    // The next arrow sits flush with the right edge; on a bar narrower than two arrow widths the
    // two buttons overlap.
    nextButton.setBounds ((int) ((double) getWidth() - (double) arrowColumnWidth), 0, arrowColumnWidth, getHeight());
}

void ArrowBar::buttonClicked (VTButton* button)
{
    if (button == &previousButton)
        stepBy (-1);
    else if (button == &nextButton)
        stepBy (1);
}

} // namespace quelm
