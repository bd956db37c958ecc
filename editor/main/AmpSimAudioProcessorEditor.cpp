// The editor's construction, layout, painting and teardown.

#include "editor/main/AmpSimAudioProcessorEditor.h"

#include "editor/layout/EditorLayout.h"
#include "editor/layout/PedalFaceLayout.h"
#include "editor/main/HostImageScale.h"
#include "embedded/ResourceLookup.h"
#include "engine/models/ModelNames.h"
#include "engine/processor/AmpSimAudioProcessor.h"
#include "engine/processor/FactoryPresetTable.h"
#include "widgets/EmbeddedTypeface.h"
#include "widgets/ScaledImage.h"
#include "widgets/SharedFonts.h"
#include "editor/layout/JuceRectangles.h"

#include <iterator>

namespace quelm
{

// The constructor and resized pair knobs[row] with mainKnobs[row], so the knob array and the
// layout table must have the same length.
static_assert (AmpSimAudioProcessorEditor::numKnobs == layout::mainKnobCount, "one knob per row of the knob table");

namespace
{
    // Column widths of the preset browser, passed to its setContent in buildPresetBrowser.
    constexpr float categoryColumnWidth = 130.0f;
    constexpr float presetColumnWidth = 180.0f;
    constexpr float versionFontHeight = 12.0f;
    constexpr const char* versionText = "v1.0.0";

    /** A font of embedded font data; the default typeface when the data is missing. */
    juce::Font embeddedFont (const char* resourceName)
    {
        // Missing or empty resource data returns a default-constructed font without trying to
        // build a typeface.
        const ResourceData data = findResource (resourceName);
        if (data.data == nullptr || data.size == 0)
            return {};

        // When typeface creation fails too, the default font is returned again.
        if (auto typeface = EmbeddedTypeface::create (data.data, data.size))
            return juce::Font (typeface);
        return {};
    }

    /** Chooses the images' density before the first member loads an image, and
        starts decoding the largest ones on a worker thread while the members are
        built: the faces of the board's pedals (loaded midway), then the panel
        (loaded last). */
    juce::AudioProcessor& beforeImagesLoad (AmpSimAudioProcessor& processor)
    {
        // The argument is whether a shared font set already exists, read before this editor
        // acquires its own.
        chooseImageDensity (SharedFonts::instance() != nullptr);

        juce::StringArray largest;
        // Only in-range types add their background; a type outside the face table is skipped
        // rather than mapped to the empty face as pedalFace would.
        for (int slot = 0; slot < PedalBoard::numSlots; ++slot)
        {
            const int type = (int) processor.pedalBoard.getSelectedType (slot);
            if (type >= 0 && type < (int) std::size (layout::pedalFaces))
                largest.add (layout::pedalFaces[type].background);
        }
        // The panel is queued after the pedal faces, the order in which the constructor loads
        // them.
        largest.add ("main");
        prefetchScaledImages (largest);

        // Returning the processor lets this run inside the base-class initialiser, before any
        // member is constructed.
        return processor;
    }
}

// beforeImagesLoad runs in the AudioProcessorEditor initialiser, so density and prefetch are
// settled before any member loads an image; the restore serial is recorded so the timer refreshes
// again only for a restore after this point.
AmpSimAudioProcessorEditor::AmpSimAudioProcessorEditor (AmpSimAudioProcessor& p)
    : StorageHold (&p),
      AudioProcessorEditor (beforeImagesLoad (p)),
      processor (&p),
      shownRestoreSerial (p.getRestoreSerial()),
      meterReader (p.makeMeterReader())
{
    // Whatever was restored before now is shown by the refresh below.

    acquireSharedFonts();

    inputMeters.setArc (layout::inputMeterArc.ledCount, layout::inputMeterArc.ledSize, layout::inputMeterArc.leftHalf);
    outputMeters.setArc (layout::outputMeterArc.ledCount, layout::outputMeterArc.ledSize, layout::outputMeterArc.leftHalf);
    addAndMakeVisible (inputMeters);
    addAndMakeVisible (outputMeters);

    // Each knob takes its image and parameter from its table row, is registered for syncing and
    // starts at the host's current value.
    for (int row = 0; row < numKnobs; ++row)
        attachKnob (knobs[row], layout::mainKnobs[row].image, layout::mainKnobs[row].parameter);

    roomSizeSelector.setup (-1, 3, layout::roomSizeParameter, this);
    // Registered widgets are the ones re-synced on every timer tick and by showProcessorChoices.
    registeredWidgets.push_back (&roomSizeSelector);
    addAndMakeVisible (roomSizeSelector);
    roomSizeSelector.setValue (getHostParameterValue (layout::roomSizeParameter), true);

    const int amp = processor->getAmpModel();
    // The processor's amp model packs picker and switch: list entry = amp / 2 and clean/drive =
    // amp % 2, so model 5 shows list entry 2 with the switch on drive.
    ampList.setContent (this, 0, this, ampModelDisplayNames, numAmplifiers, amp / 2);

    cleanDriveSwitch.setup (this, -1, 2, { "switch_cleandrive_clean", "switch_cleandrive_drive" });
    addAndMakeVisible (cleanDriveSwitch);
    cleanDriveSwitch.setValue ((float) (amp % 2), true);

    // List ids 1 and 2 are how itemSelected and getPopupBounds tell the cabinet and ambience
    // pickers apart, 0 being the amp list.
    cabinetList.setContent (this, 1, this, cabinetDisplayNames, numCabinets, processor->getCabinet());
    ambienceList.setContent (this, 2, this, ambienceDisplayNames, numAmbienceCharacters, processor->getAmbienceCharacter());

    addAndMakeVisible (ampList.getBar());
    addAndMakeVisible (cabinetList.getBar());
    addAndMakeVisible (ambienceList.getBar());

    pedalBoardView.attach (&processor->pedalBoard, this, this);

    addAndMakeVisible (stereoScope);

    buildPresetBrowser();
    // Only the preset bar is shown now; the full browser becomes a child when showBrowser runs.
    addAndMakeVisible (presetBrowser.getPresetBar());

    versionLabel.setText (versionText, juce::dontSendNotification);
    if (auto* fonts = SharedFonts::instance())
        versionLabel.setFont (fonts->thirdFont (versionFontHeight));
    versionLabel.setJustificationType (juce::Justification::topRight);
    addAndMakeVisible (versionLabel);

    // Later children paint on top, so the pedal board covers earlier widgets where they overlap,
    // and the value pop-up added after it sits above everything.
    addAndMakeVisible (pedalBoardView);

    // JUCE calls resized from setSize, placing every child added so far from the layout tables;
    // the pop-up is placed later by editStarted or showValue.
    setSize (layout::editorWidth, layout::editorHeight);

    addAndMakeVisible (valuePopup);

    // The board view has just built the views of the pedals that play.
    showProcessorChoices();
    pedalBoardView.refreshFromBoard();

    // Last: the panel decodes on a worker thread meanwhile.
    background = loadScaledImage ("main");
    finishImagePrefetch();
    // The timer and the processor's editor link start last, so neither a tick nor a processor
    // notification reaches a half-built editor.
    startTimer (timerIntervalMs);
    processor->addEditor (this);
}

AmpSimAudioProcessorEditor::~AmpSimAudioProcessorEditor()
{
    // The timer stops first so no tick runs during teardown; removeEditor is skipped when
    // processorGoing has already dropped the pointer.
    stopTimer();
    if (processor != nullptr)
        processor->removeEditor (this);
    // Balances the acquire made in acquireSharedFonts by each editor's constructor.
    SharedFonts::release();
    background = {};
}

void AmpSimAudioProcessorEditor::processorGoing()
{
    // Everything that reads the processor or its pedal board goes now: the timer, the
    // open lists and the pedal views. The rest of the panel stays as it was until the
    // host closes the editor.
    stopTimer();
    closeOpenLists();
    pedalBoardView.detach();
    // Cleared last; the null checks elsewhere in the editor then keep every later call away from
    // the processor.
    processor = nullptr;
}

void AmpSimAudioProcessorEditor::acquireSharedFonts()
{
    // The fonts are only made when this editor is the one that creates the set.
    if (SharedFonts::instance() != nullptr)
    {
        // An existing set is joined with default fonts, so the embedded font data is not loaded
        // again.
        SharedFonts::acquire ({}, {}, {});
        return;
    }

    // The semibold face fills the first two font slots and the mono face the third, which the
    // version label uses.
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
    // One string list per category, holding presetCounts[c] names for category c.
    std::vector<juce::StringArray> presets ((size_t) numPresetCategories);

    for (int c = 0; c < numPresetCategories; ++c)
    {
        categories.add (presetCategoryNames[c]);
        for (int i = 0; i < presetCounts[c]; ++i)
            presets[(size_t) c].add (presetDisplayNames[c][i]);
    }

    // The browser opens on the processor's current preset, with the modified mark added when the
    // processor reports the preset as edited.
    const auto selection = processor->getPresetSelection();
    presetBrowser.setContent (categories, presets, selection.index, selection.category,
                              this, categoryColumnWidth, presetColumnWidth);

    if (selection.modified)
        presetBrowser.markPresetModified();
}

//==============================================================================
void AmpSimAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The panel image is stretched over the whole editor.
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
    // The browser overlay spans the full editor even before it is shown, so showBrowser only has
    // to add and raise it.
    presetBrowser.setBounds (0, 0, layout::editorWidth, getHeight());
    presetBrowser.getPresetBar().setBounds (layout::toJuce (layout::presetBar));
}

void AmpSimAudioProcessorEditor::mouseDown (const juce::MouseEvent&)
{
    // A click on the panel itself, outside any child, closes every picker.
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
    // List ids 0..2 choose the amp, cabinet and ambience pop-up areas; any other id gets the
    // fallback rectangle.
    const auto r = listId >= 0 && listId < 3 ? layout::pickerPopups[listId] : layout::pickerPopupFallback;
    return layout::toJuceFloat (r);
}

} // namespace quelm
