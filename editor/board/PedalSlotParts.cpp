/*
 * Implements the small parts of a pedal slot header. The bypass switch flips itself when a click
 * is released on it and then reports the slot and its new state to its delegate. Each list row
 * reports a release inside it as a choice and a release outside it as a cancel, both to the
 * PedalsList that built it. The list records the chosen type, moves its highlight, and only then
 * passes the choice to its owner. The veil passes any click on it to its delegate, and the drop
 * marker only paints a translucent white fill.
 */
#include "editor/board/PedalSlotParts.h"

#include "pedals/board/PedalTypes.h"
#include "widgets/MouseSupport.h"
#include "widgets/ScaledImage.h"
#include "widgets/SharedFonts.h"

namespace quelm
{

BypassSwitch::BypassSwitch()
    : activeImage (loadScaledImage ("btn_pedal_bypass_active")), image (loadScaledImage ("btn_pedal_bypass"))
{
}

void BypassSwitch::showBypassed (bool shouldBeBypassed)
{
    // refreshFlag forces one repaint even when the state is unchanged; PedalSlotView::attach sets
    // it, so a freshly bound switch paints even if it is shown its default state.
    if (shouldBeBypassed != bypassed || refreshFlag)
    {
        refreshFlag = false;
        bypassed = shouldBeBypassed;
        repaint();
    }
}

void BypassSwitch::clear()
{
    const bool wasSet = bypassed || refreshFlag;
    bypassed = false;
    refreshFlag = false;
    if (wasSet)
        repaint();
}

void BypassSwitch::paint (juce::Graphics& g)
{
    if (! isEnabled())
        return;

    // The 34 x 34 image is centred vertically and inset by the same amount horizontally: at a
    // height of 38, d = 38 * 0.5 - 17 = 2, so the image spans 2..36 on both axes.
    const float d = (float) getHeight() * 0.5f - 17.0f;
    drawImageStretched (g, bypassed ? activeImage : image, { d, d, 34.0f, 34.0f });
}

void BypassSwitch::mouseUp (const juce::MouseEvent& e)
{
    // A release outside the switch, or while it is disabled, leaves the state alone.
    if (! isEnabled() || ! mouse::isInside (e, *this))
        return;

    // The switch flips before the delegate is told, so the value reported is the new state.
    bypassed = ! bypassed;
    repaint();
    if (delegate != nullptr)
        delegate->bypassToggled (slotIndex, bypassed);
}

PedalListItem::PedalListItem (Delegate& delegateToUse, const juce::String& rowText, int rowType)
    : text (rowText), type (rowType), delegate (delegateToUse)
{
}

void PedalListItem::paint (juce::Graphics& g)
{
    if (selected || pressed)
    {
        g.setColour (juce::Colours::white);
        // The highlight is inset 5 px on each side; jmax keeps the width from going negative when
        // the row is narrower than 10 px.
        g.fillRoundedRectangle (5.0f, 0.0f, (float) juce::jmax (getWidth() - 10, 0), (float) juce::jmax (getHeight(), 0), 2.0f);
    }

    g.setColour (juce::Colours::black);
    SharedFonts::useFirstFont (g, 14.0f);
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

void PedalListItem::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void PedalListItem::mouseUp (const juce::MouseEvent& e)
{
    // Only a release that follows a press on this same row counts.
    if (! pressed)
        return;

    pressed = false;
    if (mouse::isInside (e, *this))
        delegate.itemChosen (type);
    else
        delegate.itemCancelled (type);
}

void PedalsList::fill (Delegate& ownerToUse)
{
    // Rows are built in type order, so rows[t] holds type t and getRow can index the array
    // directly.
    for (int t = 0; t < numRows; ++t)
    {
        rows[(size_t) t] = std::make_unique<PedalListItem> (*this, pedalTypeName (t), t);
        addAndMakeVisible (*rows[(size_t) t]);
    }
    owner = &ownerToUse;
    // Lays out the new rows straight away, in case the list already has its size.
    resized();
}

PedalListItem* PedalsList::getRow (int type) const
{
    // A type outside 0..14 gives nullptr rather than reading past the array.
    return type >= 0 && type < numRows ? rows[(size_t) type].get() : nullptr;
}

void PedalsList::refreshHighlight()
{
    for (auto& row : rows)
    {
        if (row != nullptr)
        {
            row->selected = row->type == selectedType;
            row->repaint();
        }
    }
}

void PedalsList::itemChosen (int type)
{
    // The list records the choice before the owner hears of it, so the highlight is already right
    // when the slot rebuilds.
    selectedType = type;
    refreshHighlight();

    // Last: the choice rebuilds the slot's pedal view.
    if (owner != nullptr)
        owner->typeChosen (type);
}

void PedalsList::itemCancelled (int type)
{
    // A cancelled press on the current type keeps its highlight; on any other row the highlight is
    // cleared.
    if (type == selectedType)
        return;

    if (auto* row = getRow (type))
    {
        row->selected = false;
        row->repaint();
    }
}

void PedalsList::resized()
{
    for (int i = 0; i < numRows; ++i)
        if (rows[(size_t) i] != nullptr)
            rows[(size_t) i]->setBounds (10, 15 + rowHeight * i, juce::jmax (getWidth() - 20, 0), rowHeight);
}

void PedalsList::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The shadow is drawn around the rectangle inset by ShadowFrame::depth, and the light panel is
    // then filled 10 px in from each edge.
    shadow.paintAround (g, { ShadowFrame::depth, ShadowFrame::depth, w - 2.0f * ShadowFrame::depth, h - 2.0f * ShadowFrame::depth });

    g.setColour (juce::Colour (0xFFF0EBE6));
    g.fillRoundedRectangle (10.0f, 10.0f, w - 20.0f, h - 20.0f, 2.0f);
}

void MouseArea::paint (juce::Graphics& g)
{
    // A mostly transparent fill, so the editor stays visible under the veil.
    g.fillAll (juce::Colour (0x0F000000));
}

void MouseArea::mouseDown (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->mouseAreaClicked();
}

void InjectIndicator::paint (juce::Graphics& g)
{
    // The marker is a solid, mostly opaque white fill of whatever bounds the board gives it.
    g.fillAll (juce::Colour (0xCCFFFFFF));
}

} // namespace quelm
