// The small components of a pedal slot header: its bypass switch, the
// pedal-type list with its rows, the veil that holds the open list, and the
// board's drop marker.
#pragma once

#include "widgets/ShadowFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace quelm
{

/** The slot's on/off switch; a click released on it toggles it. */
class BypassSwitch : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void bypassToggled (int slot, bool bypassed) = 0;
    };

    BypassSwitch();

    /** Shows the state; repaints only when it changes or a refresh was asked for. */
    void showBypassed (bool shouldBeBypassed);

    /** Clears the state and the pending refresh, repainting when either was set. */
    void clear();

    bool isBypassed() const noexcept { return bypassed; }

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    int slotIndex = 0;
    Delegate* delegate = nullptr;
    bool refreshFlag = false;

private:
    juce::Image activeImage, image;
    bool bypassed = false;
};

/** One row of the pedal-type list. */
class PedalListItem : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void itemChosen (int type) = 0;
        virtual void itemCancelled (int type) = 0;
    };

    PedalListItem (Delegate& delegateToUse, const juce::String& text, int type);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    const juce::String text;
    const int type;
    bool selected = false;

private:
    Delegate& delegate;
    bool pressed = false;
};

/** The fifteen pedal types, the slot's current one highlighted. */
class PedalsList : public juce::Component, public PedalListItem::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void typeChosen (int type) = 0;
    };

    static constexpr int numRows = 15;
    static constexpr int rowHeight = 18;

    /** Adds one row per pedal type and reports choices to the owner. */
    void fill (Delegate& ownerToUse);

    /** Marks the row of selectedType and only that one. */
    void refreshHighlight();

    PedalListItem* getRow (int type) const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void itemChosen (int type) override;
    void itemCancelled (int type) override;

    int selectedType = 0;

private:

    std::array<std::unique_ptr<PedalListItem>, numRows> rows;
    Delegate* owner = nullptr;
    ShadowFrame shadow;
};

/** A faint veil over the whole editor while a type list is open; a click on it closes the list. */
class MouseArea : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void mouseAreaClicked() = 0;
    };

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    Delegate* delegate = nullptr;
};

/** Where a dragged pedal would land: a bright 2-px bar in the gap between two slots. */
class InjectIndicator : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;
};

} // namespace quelm
