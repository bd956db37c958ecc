// The editor's construction, layout, painting and teardown.

#include "editor/main/AmpSimAudioProcessorEditor.h"

#include "editor/layout/EditorLayout.h"
#include "editor/main/HostImageScale.h"
#include "engine/models/ModelNames.h"
#include "engine/processor/AmpSimAudioProcessor.h"
#include "engine/processor/FactoryPresetTable.h"
#include "resources/ResourceLookup.h"
#include "widgets/ScaledImage.h"
#include "widgets/SharedFonts.h"
#include "editor/layout/JuceRectangles.h"

namespace quelm
{

static_assert (AmpSimAudioProcessorEditor::numKnobs == layout::mainKnobCount, "one knob per row of the knob table");

namespace
{
    constexpr float categoryColumnWidth = 130.0f;
    constexpr float presetColumnWidth = 180.0f;
    constexpr float versionFontHeight = 12.0f;
    constexpr const char* versionText = "v1.0.0";

    /** A font of embedded font data; the default typeface when the data is missing. */
    juce::Font embeddedFont (const char* resourceName)
    {
        const ResourceData data = findResource (resourceName);
        if (data.data == nullptr || data.size == 0)
            return {};

        if (auto typeface = juce::Typeface::createSystemTypefaceFor (data.data, data.size))
            return juce::Font (typeface);
        return {};
    }

    /** Chooses the images' density before the first member loads an image. */
    juce::AudioProcessor& beforeImagesLoad (juce::AudioProcessor& processor)
    {
        chooseImageDensity (SharedFonts::instance() != nullptr);
        return processor;
    }
}

AmpSimAudioProcessorEditor::AmpSimAudioProcessorEditor (AmpSimAudioProcessor& p)
    : AudioProcessorEditor (beforeImagesLoad (p)),
      processor (&p)
{
    // Whatever a restore asked for before now is shown by the refresh below.
    processor->takeEditorRefreshRequest();

    acquireSharedFonts();
    background = loadScaledImage ("main");

    inputMeters.setArc (layout::inputMeterArc.ledCount, layout::inputMeterArc.ledSize, layout::inputMeterArc.leftHalf);
    outputMeters.setArc (layout::outputMeterArc.ledCount, layout::outputMeterArc.ledSize, layout::outputMeterArc.leftHalf);
    addAndMakeVisible (inputMeters);
    addAndMakeVisible (outputMeters);

    for (int row = 0; row < numKnobs; ++row)
        attachKnob (knobs[row], layout::mainKnobs[row].image, layout::mainKnobs[row].parameter);

    roomSizeSelector.setup (-1, 3, layout::roomSizeParameter, this);
    registeredWidgets.push_back (&roomSizeSelector);
    addAndMakeVisible (roomSizeSelector);
    roomSizeSelector.setValue (getHostParameterValue (layout::roomSizeParameter), true);

    const int amp = processor->getAmpModel();
    ampList.setContent (this, 0, this, ampModelDisplayNames, numAmplifiers, amp / 2);

    cleanDriveSwitch.setup (this, -1, 2, { "switch_cleandrive_clean", "switch_cleandrive_drive" });
    addAndMakeVisible (cleanDriveSwitch);
    cleanDriveSwitch.setValue ((float) (amp % 2), true);

    cabinetList.setContent (this, 1, this, cabinetDisplayNames, numCabinets, processor->getCabinet());
    ambienceList.setContent (this, 2, this, ambienceDisplayNames, numAmbienceCharacters, processor->getAmbienceCharacter());

    addAndMakeVisible (ampList.getBar());
    addAndMakeVisible (cabinetList.getBar());
    addAndMakeVisible (ambienceList.getBar());

    pedalBoardView.attach (&processor->pedalBoard, this, this);

    addAndMakeVisible (stereoScope);

    buildPresetBrowser();
    addAndMakeVisible (presetBrowser.getPresetBar());

    versionLabel.setText (versionText, juce::dontSendNotification);
    if (auto* fonts = SharedFonts::instance())
        versionLabel.setFont (fonts->thirdFont (versionFontHeight));
    versionLabel.setJustificationType (juce::Justification::topRight);
    addAndMakeVisible (versionLabel);

    addAndMakeVisible (pedalBoardView);

    setSize (layout::editorWidth, layout::editorHeight);

    addAndMakeVisible (valuePopup);

    refreshFromProcessor();
    startTimer (timerIntervalMs);
}

AmpSimAudioProcessorEditor::~AmpSimAudioProcessorEditor()
{
    stopTimer();
    SharedFonts::release();
    background = {};
}

void AmpSimAudioProcessorEditor::acquireSharedFonts()
{
    // The fonts are only made when this editor is the one that creates the set.
    if (SharedFonts::instance() != nullptr)
    {
        SharedFonts::acquire ({}, {}, {});
        return;
    }

    const juce::Font semibold = embeddedFont ("overpasssemibold_ttf");
    SharedFonts::acquire (semibold, semibold, embeddedFont ("overpassmonoregular_ttf"));
}

void AmpSimAudioProcessorEditor::attachKnob (VTImageKnob& knob, const char* imageName, int parameterIndex)
{
    knob.setup (parameterIndex, imageName, this, nullptr);
    registeredWidgets.push_back (&knob);
    addAndMakeVisible (knob);
    knob.setValue (getHostParameterValue (parameterIndex), true);
}

void AmpSimAudioProcessorEditor::buildPresetBrowser()
{
    juce::StringArray categories;
    std::vector<juce::StringArray> presets ((size_t) numPresetCategories);

    for (int c = 0; c < numPresetCategories; ++c)
    {
        categories.add (presetCategoryNames[c]);
        for (int i = 0; i < presetCounts[c]; ++i)
            presets[(size_t) c].add (presetDisplayNames[c][i]);
    }

    const auto selection = processor->getPresetSelection();
    presetBrowser.setContent (categories, presets, selection.index, selection.category,
                              this, categoryColumnWidth, presetColumnWidth);

    if (selection.modified)
        presetBrowser.markPresetModified();
}

//==============================================================================
void AmpSimAudioProcessorEditor::paint (juce::Graphics& g)
{
    drawImageStretched (g, background, getLocalBounds().toFloat());
}

void AmpSimAudioProcessorEditor::setScaleFactor (float newScale)
{
    AudioProcessorEditor::setScaleFactor (newScale);
    noteHostScale (newScale);
}

void AmpSimAudioProcessorEditor::resized()
{
    for (int row = 0; row < numKnobs; ++row)
        knobs[row].setBounds (layout::toJuce (layout::mainKnobs[row].bounds));

    roomSizeSelector.setBounds (layout::toJuce (layout::roomSizeSelector));
    cleanDriveSwitch.setBounds (layout::toJuce (layout::cleanDriveSwitch));
    ampList.getBar().setBounds (layout::toJuce (layout::ampPickerBar));
    cabinetList.getBar().setBounds (layout::toJuce (layout::cabinetPickerBar));
    ambienceList.getBar().setBounds (layout::toJuce (layout::ambiencePickerBar));
    inputMeters.setBounds (layout::toJuce (layout::inputMeters));
    outputMeters.setBounds (layout::toJuce (layout::outputMeters));
    stereoScope.setBounds (layout::toJuce (layout::stereoScope));
    versionLabel.setBounds (layout::toJuce (layout::versionLabel));
    pedalBoardView.setBounds (layout::toJuce (layout::pedalBoard));
    presetBrowser.setBounds (0, 0, layout::editorWidth, getHeight());
    presetBrowser.getPresetBar().setBounds (layout::toJuce (layout::presetBar));
}

void AmpSimAudioProcessorEditor::mouseDown (const juce::MouseEvent&)
{
    closeOpenLists();
}

void AmpSimAudioProcessorEditor::closeOpenLists()
{
    ampList.close();
    cabinetList.close();
    ambienceList.close();
}

juce::Rectangle<float> AmpSimAudioProcessorEditor::getPopupBounds (int listId)
{
    const auto r = listId >= 0 && listId < 3 ? layout::pickerPopups[listId] : layout::pickerPopupFallback;
    return layout::toJuceFloat (r);
}

} // namespace quelm
