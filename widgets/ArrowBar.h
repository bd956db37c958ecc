// A bar with a caption between a previous and a next arrow (a picker's bar, the preset
// bar). The arrows step through the bar's items and are dimmed where there is none to
// step to; what the items are, and what a click on the bar does, is the bar's own.
#pragma once

#include "widgets/VTButton.h"

namespace quelm
{

class ArrowBar : public juce::Component,
                 private VTButton::Delegate
{
public:
    /** Shows the text and enables each arrow where there is an item to step to. */
    void setText (const juce::String& text);
    const juce::String& getText() const noexcept { return caption; }

    VTButton& getPreviousButton() noexcept { return previousButton; }
    VTButton& getNextButton() noexcept { return nextButton; }

    /** Each arrow at its end of the bar, as high as the bar. */
    void resized() override;

protected:
    ArrowBar (const char* previousImage, const char* nextImage, int arrowWidth, const juce::String& initialCaption);

    /** Whether there is an item before (step -1) or after (step +1) the current one. */
    virtual bool canStep (int step) = 0;

    /** An arrow's click: to the item before (step -1) or after (step +1). */
    virtual void stepBy (int step) = 0;

    juce::String caption;

private:
    VTButton previousButton, nextButton;
    const int arrowColumnWidth;

    void buttonClicked (VTButton* button) override;

    JUCE_DECLARE_NON_COPYABLE (ArrowBar)
};

} // namespace quelm
