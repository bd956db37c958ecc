// A picker: the bar (a RevealButton the owner places and adds) and the list
// of names that opens over the whole pop-up parent when the bar is clicked.
// While open, a nearly transparent plate covers the parent above every other
// child and holds the list; a click on the plate closes it. A row click or an
// arrow reports the chosen index to the delegate; the list stays open until
// its owner closes it.
#pragma once

#include "widgets/BackgroundPlate.h"
#include "widgets/ShadowFrame.h"
#include "widgets/RevealButton.h"


namespace quelm
{

class VTList : public juce::Component,
               public RevealButton::Listener,
               public BackgroundPlate::Listener
{
public:
    static constexpr int rowMargin = 17;          // above the first and below the last row
    static constexpr juce::uint32 bodyColour = 0xFFF0EBE6;
    static constexpr juce::uint32 highlightColour = 0xCCFFFFFF;
    static constexpr juce::uint32 textColour = 0xFF0A0F15;
    static constexpr float rowFontHeight = 14.0f;

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void itemSelected (int listId, int index) = 0;
        /** Where the open list goes, in the pop-up parent's coordinates. */
        virtual juce::Rectangle<float> getPopupBounds (int listId) = 0;
    };

    VTList();
    ~VTList() override;

    /** Binds the list; items are not copied and must outlive it. Sets the
        bar's caption to the current item without reporting it. */
    void setContent (juce::Component* popupParent, int listId, Delegate* delegate,
                     const char* const* items, int count, int currentIndex);

    /** Makes index current and shows it on the bar, without reporting it. */
    void setCurrentIndex (int index);

    /** Closes the list if it is open. */
    void close();

    bool isOpen() const noexcept { return open; }
    int getCurrentIndex() const noexcept { return currentIndex; }
    int getListId() const noexcept { return listId; }
    int getPressedRow() const noexcept { return pressedRow; }
    int getNumItems() const noexcept { return count; }

    /** The always-visible bar; the owner lays it out and adds it. */
    RevealButton& getBar() noexcept { return bar; }
    BackgroundPlate& getBackgroundPlate() noexcept { return plate; }

    /** The row at y (list coordinates), or -1 when there is none. */
    int rowAt (float y) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // The bar's and the plate's reports.
    void revealToggled() override;
    void nextItem() override;
    void previousItem() override;
    bool hasPreviousItem() override;
    bool hasNextItem() override;
    void backgroundClicked() override;

private:
    void openList();
    void choose (int index);
    juce::String itemText (int index) const;

    BackgroundPlate plate { this };
    juce::Component* popupParent = nullptr;
    Delegate* delegate = nullptr;
    const char* const* items = nullptr;
    int count = 0;
    int currentIndex = 0;
    int listId = 0;
    int pressedRow = -1;
    RevealButton bar;
    bool open = false;
    ShadowFrame shadows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTList)
};

} // namespace quelm
