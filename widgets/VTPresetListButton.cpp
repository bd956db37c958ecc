#include "widgets/VTPresetListButton.h"

#include "widgets/MouseSupport.h"
#include "widgets/SharedFonts.h"

namespace quelm
{

void VTPresetListButton::setup (VTPresetListButtonDelegate* newDelegate, const juce::String& newName,
                                int newRowNumber, bool categoryRow)
{
    delegate = newDelegate;
    name = newName;
    rowNumber = newRowNumber;
    isCategoryRow = categoryRow;
    hovered = selected = pressed = false;
}

void VTPresetListButton::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();

    SharedFonts::useFirstFont (g, juce::jmin (20.0f, H - 4.0f));

    // A category row's highlight runs past its right edge so that it joins
    // the preset panel next to it.
    const auto highlightWidth = isCategoryRow ? W + 10.0f : W - 10.0f;

    if (selected || hovered)
    {
        g.setColour (juce::Colour (isCategoryRow ? categoryHighlightColour : presetHighlightColour));
        g.fillRoundedRectangle (5.0f, 0.0f, highlightWidth, H, 2.0f);
    }

    g.setColour (juce::Colour (textColour));
    g.drawText (name, juce::Rectangle<float> (10.0f, 0.0f, highlightWidth - 10.0f, H),
                juce::Justification::centredLeft, true);
}

// The delegate may rebuild every row, this one included: each handler does its own
// work first and calls out last.
void VTPresetListButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();

    if (delegate != nullptr)
        delegate->rowEntered (rowNumber);
}

void VTPresetListButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();

    if (delegate != nullptr)
        delegate->rowExited (rowNumber);
}

void VTPresetListButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void VTPresetListButton::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    repaint();

    if (delegate != nullptr && mouse::isInside (e, *this))
        delegate->rowClicked (rowNumber);
}

} // namespace quelm
