// What an editor shows as it opens, and what it shares with other editors.

#include "EditorTestSupport.h"

#include "editor/layout/EditorLayout.h"
#include "widgets/ScaledImage.h"
#include "widgets/SharedFonts.h"

namespace quelm::test
{
namespace
{

TEST_F (EditorTest, OddModelOpensOnDriveWithItsAmplifier)
{
    // Odd model 5 maps to amplifier row 2 (5 / 2) with the switch at drive (5 % 2 = 1).
    processor->setAmpModel (5);
    auto& e = openEditor();

    EXPECT_EQ (e.getAmpList().getCurrentIndex(), 2);
    EXPECT_EQ (e.getAmpList().getBar().getText(), juce::String ("British Guitar A 1"));
    EXPECT_EQ (e.getCleanDriveSwitch().getPosition(), 1);
}

TEST_F (EditorTest, ModifiedPresetOpensWithItsMark)
{
    // The mark is set before the editor exists, so the editor must read it while it is being
    // built.
    processor->markPresetModified();
    auto& e = openEditor();

    EXPECT_TRUE (e.getPresetBrowser().isPresetModified());
    EXPECT_EQ (e.getPresetBrowser().getPresetBar().getText(), juce::String ("* American 1"));
}

TEST_F (EditorTest, ControlsShowHostValuesBeforeTheFirstTick)
{
    // Each row gets a distinct value, 0.05 + 0.09 × row, and they are checked with no
    // `timerCallback` in between.
    for (int row = 0; row < layout::mainKnobCount; ++row)
        setHostValue (layout::mainKnobs[row].parameter, 0.05f + 0.09f * (float) row);
    // A normalised 0.5 must open the selector on option 1.
    setHostValue (layout::roomSizeParameter, 0.5f);

    auto& e = openEditor();

    for (int row = 0; row < layout::mainKnobCount; ++row)
        EXPECT_FLOAT_EQ (e.getKnob (row).getValue(), 0.05f + 0.09f * (float) row) << "knob row " << row;
    EXPECT_EQ (e.getRoomSizeSelector().getCurrentOption(), 1);
}

TEST_F (EditorTest, PickersShowTheProcessorsChoices)
{
    processor->setCabinet (3);
    processor->setAmbienceCharacter (5);
    auto& e = openEditor();

    EXPECT_EQ (e.getCabinetList().getBar().getText(), juce::String ("Tight Combo"));
    EXPECT_EQ (e.getAmbienceList().getBar().getText(), juce::String ("Boomy"));
    EXPECT_EQ (e.getVersionLabel().getText(), juce::String ("v1.0.0"));
}

TEST_F (EditorTest, ClickOnTheBackgroundClosesAnOpenPicker)
{
    auto& e = openEditor();
    e.getCabinetList().revealToggled();
    ASSERT_TRUE (e.getCabinetList().isOpen());
    // While the list is open, its background plate is a child of the editor; closing the list
    // removes it.
    EXPECT_EQ (e.getCabinetList().getBackgroundPlate().getParentComponent(), &e);

    Mouse::click (e, { 1000.0f, 200.0f });

    EXPECT_FALSE (e.getCabinetList().isOpen());
    EXPECT_EQ (e.getCabinetList().getBackgroundPlate().getParentComponent(), nullptr);

    // With nothing open the click changes nothing.
    const int children = e.getNumChildComponents();
    Mouse::click (e, { 1000.0f, 200.0f });
    EXPECT_EQ (e.getNumChildComponents(), children);
}

TEST_F (EditorTest, PickerListsOpenWhereTheEditorPlacesThem)
{
    auto& e = openEditor();
    e.getAmpList().revealToggled();
    // Pinned placement of the opened amplifier list inside the editor.
    EXPECT_EQ (e.getAmpList().getBoundsInParent(), juce::Rectangle<int> (465, 12, 164, 276));
    EXPECT_EQ (e.getPopupBounds (7), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f));
}

TEST (EditorFonts, TwoEditorsShareOneSetThatGoesWithTheLast)
{
    // No earlier test may still hold the shared fonts; otherwise the counts below would be off.
    ASSERT_EQ (SharedFonts::instance(), nullptr);

    // Two separate processors, each with its own editor, use one font set that is counted per
    // user.
    AmpSimAudioProcessor first, second;
    std::unique_ptr<juce::AudioProcessorEditor> a (first.createEditorIfNeeded());
    SharedFonts* set = SharedFonts::instance();
    ASSERT_NE (set, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> b (second.createEditorIfNeeded());
    EXPECT_EQ (SharedFonts::instance(), set);
    EXPECT_EQ (SharedFonts::userCount(), 2);

    a.reset();
    EXPECT_EQ (SharedFonts::instance(), set);
    EXPECT_EQ (SharedFonts::userCount(), 1);

    b.reset();
    EXPECT_EQ (SharedFonts::instance(), nullptr);
    EXPECT_EQ (SharedFonts::userCount(), 0);
}

TEST_F (EditorTest, PaintsTheWholePanelAtEitherDensity)
{
    auto& e = openEditor();
    for (float scale : { 1.0f, 2.0f })
    {
        const auto image = e.createComponentSnapshot (e.getLocalBounds(), true, scale);
        // The snapshot covers the whole 1112 × 364 panel, multiplied by the requested density.
        EXPECT_EQ (image.getWidth(), (int) (1112 * scale));
        EXPECT_EQ (image.getHeight(), (int) (364 * scale));
    }
}

TEST_F (EditorTest, HostScaleSetsTheImageDensityOfTheNextEditor)
{
    // The current display scale is recorded so the final check can show it is restored.
    const float displayScale = getMainDisplayScale();
    openEditor().setScaleFactor (2.0f);

    // The open editor keeps drawing with the images it has; the next one takes 2x images.
    EXPECT_EQ (getMainDisplayScale(), displayScale);
    closeEditor();
    openEditor();
    EXPECT_EQ (getMainDisplayScale(), 2.0f);

    // While another editor of the module is open, the density stays as it is.
    AmpSimAudioProcessor other;
    editor->setScaleFactor (1.0f);
    // With another editor open, setting the scale back to 1 must not change the density in use.
    std::unique_ptr<juce::AudioProcessorEditor> second (other.createEditorIfNeeded());
    EXPECT_EQ (getMainDisplayScale(), 2.0f);
    second.reset();

    closeEditor();
    openEditor();
    // Once every editor is closed, the next editor opens at scale 1 with the original display
    // density.
    EXPECT_EQ (getMainDisplayScale(), displayScale);
}

} // namespace
} // namespace quelm::test
