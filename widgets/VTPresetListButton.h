// One row of the preset browser: a category or a preset name, highlighted
// while selected or hovered, reporting clicks and hovering to its column.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelm
{

class VTPresetListButtonDelegate
{
public:
    virtual ~VTPresetListButtonDelegate() = default;
    virtual void rowClicked (int row) = 0;
    virtual void rowEntered (int row) {}
    virtual void rowExited (int row) {}
};

class VTPresetListButton : public juce::Component
{
public:
    static constexpr juce::uint32 textColour = 0xFF0A0F15;
    static constexpr juce::uint32 categoryHighlightColour = 0xFFFAFAFA;
    static constexpr juce::uint32 presetHighlightColour = 0xFFE1E1E1;

    VTPresetListButton() = default;

    /** Binds the row and clears its hovered, selected and pressed flags. */
    void setup (VTPresetListButtonDelegate* delegate, const juce::String& name, int rowNumber, bool isCategoryRow);

    void setSelected (bool shouldBeSelected) noexcept { selected = shouldBeSelected; }
    bool isSelected() const noexcept { return selected; }
    bool isHovered() const noexcept { return hovered; }
    bool isPressed() const noexcept { return pressed; }
    bool isCategory() const noexcept { return isCategoryRow; }
    int getRowNumber() const noexcept { return rowNumber; }
    const juce::String& getRowName() const noexcept { return name; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    bool isCategoryRow = false;
    bool hovered = false, selected = false, pressed = false;
    juce::String name;
    int rowNumber = 0;
    VTPresetListButtonDelegate* delegate = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTPresetListButton)
};

} // namespace quelm
