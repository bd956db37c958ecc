// What the editor does when its widgets, pickers, preset browser and pedal board
// report edits, how it re-reads the processor, and its 16 ms refresh.

#include "editor/main/AmpSimAudioProcessorEditor.h"

#include "editor/layout/EditorLayout.h"
#include "engine/processor/MainParameterText.h"
#include "engine/processor/AmpSimAudioProcessor.h"

#include <algorithm>

namespace quelm
{

namespace
{
    // Value pop-up size; editStarted subtracts 22, half the width, to centre it over the widget.
    constexpr int popupWidth = 44;
    constexpr int popupHeight = 18;

    // Linear search of the knob table, giving -1 when no main knob drives the parameter.
    int mainKnobRowOfParameter (int parameter)
    {
        for (int row = 0; row < layout::mainKnobCount; ++row)
            if (layout::mainKnobs[row].parameter == parameter)
                return row;
        return -1;
    }

    // Resolved once at static initialisation; the timer passes this knob's value to the stereo
    // scope.
    const int stereoKnobRow = mainKnobRowOfParameter (cabinetStereoParameter);
}

//==============================================================================
juce::AudioProcessorParameter* AmpSimAudioProcessorEditor::hostParameter (int index) const
{
    // Without the processor every edit, gesture and value read comes to nothing.
    return processor != nullptr ? processor->getHostParameter (index) : nullptr;
}

// Edits go through setValueNotifyingHost so the host sees them; nothing happens once the processor
// is gone.
void AmpSimAudioProcessorEditor::setHostValue (int index, float value)
{
    if (auto* parameter = hostParameter (index))
        parameter->setValueNotifyingHost (value);
}

// Marks both the browser's display and the processor's own preset state, so a later
// refreshPresetSelection shows the same mark.
void AmpSimAudioProcessorEditor::markPresetModified()
{
    if (processor == nullptr)
        return;

    presetBrowser.markPresetModified();
    processor->markPresetModified();
}

int AmpSimAudioProcessorEditor::cleanDriveChoice() const
{
    // The switch counts as drive from 0.5 up, the same threshold valueChanged uses.
    return cleanDriveSwitch.getValue() >= 0.5f ? 1 : 0;
}

//==============================================================================
void AmpSimAudioProcessorEditor::valueChanged (EComponent* sender, int index, float value)
{
    // The clean/drive switch picks a model; it is no preset edit.
    if (sender == &cleanDriveSwitch)
    {
        // The model keeps the amp list's entry and takes the switch's position, so list entry 3 on
        // drive gives model 7; no host parameter is set and the preset is not marked modified.
        if (processor != nullptr)
        {
            processor->setAmpModel (ampList.getCurrentIndex() * 2 + (value >= 0.5f ? 1 : 0));
            processor->reportStateChange();
        }
        return;
    }

    // Any other widget edit counts as a preset edit before the host value changes.
    markPresetModified();
    setHostValue (index, value);

    // Only main parameters have text here; other indices leave the pop-up text unchanged.
    if (index >= 0 && index < numMainParameters)
        valuePopup.setText (mainParameterValueText (index, value));
}

void AmpSimAudioProcessorEditor::mouseEntered (EComponent*, int) {}
void AmpSimAudioProcessorEditor::mouseExited (EComponent*, int) {}
void AmpSimAudioProcessorEditor::reservedNotificationA() {}

void AmpSimAudioProcessorEditor::editStarted (EComponent* sender, int index)
{
    // Centres the 44-wide pop-up over the widget: a widget at x 100 that is 50 wide gives 100 + 25
    // - 22 = 103, so the pop-up spans 103..147 around the centre 125.
    const int x = (int) ((double) sender->getX() + (double) sender->getWidth() * 0.5 - 22.0);

    // Main parameters sit 20 above the widget with text from the host value; higher indices are
    // board parameters, 18 above, with text from the pedal view at index - firstBoardParameter.
    if (index < numMainParameters)
    {
        valuePopup.setBounds (x, sender->getY() - 20, popupWidth, popupHeight);
        valuePopup.setText (mainParameterValueText (index, getHostParameterValue (index)));
    }
    else
    {
        valuePopup.setBounds (x, sender->getY() - 18, popupWidth, popupHeight);
        valuePopup.setText (pedalBoardView.getValueText (index - firstBoardParameter));
    }

    valuePopup.setShown (true);
}

void AmpSimAudioProcessorEditor::editEnded (EComponent*, int)
{
    valuePopup.setShown (false);
}

// Widgets asking for value text get the parameter's name.
juce::String AmpSimAudioProcessorEditor::getValueText (int index)
{
    return getName (index);
}

juce::String AmpSimAudioProcessorEditor::getName (int index)
{
    return index >= 0 && index < numMainParameters ? juce::String (mainParameterSpecs[index].name) : juce::String();
}

float AmpSimAudioProcessorEditor::getDefaultValue (int index)
{
    // Indices outside the main parameters default to 0.
    return index >= 0 && index < numMainParameters ? mainParameterHostDefault (index) : 0.0f;
}

float AmpSimAudioProcessorEditor::getHostParameterValue (int index)
{
    auto* parameter = hostParameter (index);
    // Reads 0 once the processor is gone or when the index has no parameter.
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void AmpSimAudioProcessorEditor::beginGesture (EComponent*, int index)
{
    // A negative index starts no gesture and never reaches the processor.
    if (auto* parameter = index >= 0 ? hostParameter (index) : nullptr)
        parameter->beginChangeGesture();
}

void AmpSimAudioProcessorEditor::endGesture (EComponent*, int index)
{
    if (auto* parameter = index >= 0 ? hostParameter (index) : nullptr)
        parameter->endChangeGesture();
}

//==============================================================================
void AmpSimAudioProcessorEditor::itemSelected (int listId, int index)
{
    // Lists close even when the processor is gone, so no picker stays open.
    closeOpenLists();
    if (processor == nullptr)
        return;

    // A picker choice counts as a preset edit, and the processor reports one state change for it
    // afterwards.
    markPresetModified();

    if (listId == 0)
        processor->setAmpModel (index * 2 + cleanDriveChoice());
    else if (listId == 1)
        processor->setCabinet (index);
    else if (listId == 2)
        processor->setAmbienceCharacter (index);

    processor->reportStateChange();
}

void AmpSimAudioProcessorEditor::presetChosen (int category, int preset)
{
    // The player's own choice shows at once; other editors show it at their next tick.
    if (processor != nullptr && processor->loadFactoryPreset (category, preset))
    {
        // Only a successful load refreshes: every widget, the pedal views and the browser
        // selection update now rather than at the next tick.
        processorStateRestored();
        processor->reportStateChange();
    }
}

void AmpSimAudioProcessorEditor::showBrowser()
{
    // Added as a child only on demand, and raised without taking keyboard focus.
    addAndMakeVisible (presetBrowser);
    presetBrowser.toFront (false);
}

//==============================================================================
void AmpSimAudioProcessorEditor::beginGesture (int i)
{
    if (auto* parameter = hostParameter (firstBoardParameter + i))
        parameter->beginChangeGesture();
}

void AmpSimAudioProcessorEditor::endGesture (int i)
{
    if (auto* parameter = hostParameter (firstBoardParameter + i))
        parameter->endChangeGesture();
}

void AmpSimAudioProcessorEditor::valueChanged (int i, float value)
{
    markPresetModified();
    // Board edits are preset edits too, sent to the host at the offset index.
    setHostValue (firstBoardParameter + i, value);
}

void AmpSimAudioProcessorEditor::updateValueText (int i)
{
    valuePopup.setText (pedalBoardView.getValueText (i));
}

void AmpSimAudioProcessorEditor::hideValue()
{
    valuePopup.setShown (false);
}

void AmpSimAudioProcessorEditor::showValue (int i, float)
{
    const auto p = pedalBoardView.getValuePopupPosition (i);
    // The pop-up sits 4 left of and 12 above the point the pedal view reports for control i.
    valuePopup.setBounds ((int) (p.x - 4.0f), (int) (p.y - 12.0f), popupWidth, popupHeight);
    valuePopup.setText (pedalBoardView.getValueText (i));
    valuePopup.setShown (true);
}

float AmpSimAudioProcessorEditor::getBoardParameterValue (int i)
{
    // Reads through the host parameter, so board views read 0 once the processor is gone.
    return getHostParameterValue (firstBoardParameter + i);
}

void AmpSimAudioProcessorEditor::pedalsRearranged()
{
    // A rearrangement reports a state change but does not mark the preset modified.
    if (processor != nullptr)
        processor->reportStateChange();
}

//==============================================================================
void AmpSimAudioProcessorEditor::refreshFromProcessor()
{
    showProcessorChoices();
    // The pedal views are rebuilt before refreshFromBoard so the values go into views that match
    // the board's current pedals.
    pedalBoardView.rebuildPedalViews();
    pedalBoardView.refreshFromBoard();
}

void AmpSimAudioProcessorEditor::showProcessorChoices()
{
    // Each registered widget is synced with this editor as its callback, then the pickers and
    // switch follow the processor's model, cabinet and ambience.
    for (auto* widget : registeredWidgets)
        widget->syncFromCallback (false);

    showPickerChoices();
}

void AmpSimAudioProcessorEditor::showPickerChoices()
{
    // Decodes the packed amp model, so model 5 selects amp entry 2 and sets the switch to drive;
    // each bar is repainted after its change.
    const int amp = processor->getAmpModel();
    ampList.setCurrentIndex (amp / 2);
    ampList.getBar().repaint();
    cleanDriveSwitch.setValue ((float) (amp % 2), true);
    cabinetList.setCurrentIndex (processor->getCabinet());
    cabinetList.getBar().repaint();
    ambienceList.setCurrentIndex (processor->getAmbienceCharacter());
    ambienceList.getBar().repaint();
}

void AmpSimAudioProcessorEditor::refreshPresetSelection()
{
    if (processor == nullptr)
        return;

    const auto selection = processor->getPresetSelection();
    // Selects the processor's current preset and adds the modified mark when the processor reports
    // the preset as edited.
    presetBrowser.selectPreset (selection.category, selection.index);
    if (selection.modified)
        presetBrowser.markPresetModified();
}

void AmpSimAudioProcessorEditor::processorStateRestored()
{
    if (processor == nullptr)
        return;

    // Taken before reading, so that a restore running meanwhile is shown at the next tick.
    shownRestoreSerial = processor->getRestoreSerial();
    refreshFromProcessor();
    refreshPresetSelection();
}

//==============================================================================
void AmpSimAudioProcessorEditor::timerCallback()
{
    // After processorGoing nothing below runs.
    if (processor == nullptr)
        return;

    // A restore leaves its refresh to this tick.
    if (processor->getRestoreSerial() != shownRestoreSerial)
        processorStateRestored();

    // Board values are pulled every tick, so host changes to pedal parameters show within one 16
    // ms tick.
    pedalBoardView.refreshFromBoard();

    for (auto* widget : registeredWidgets)
        widget->syncFromCallback (false);

    // Advances the value pop-up's fade once per tick.
    valuePopup.updateFade();

    int numInputs = 0, numOutputs = 0;
    // levels holds four values: two input channels, then two output channels.
    const auto levels = processor->getMeterLevels (meterReader, numInputs, numOutputs);

    // Every open editor ticks; the shared ring decays once a tick all the same.
    processor->scopeBuffer.decayOncePerTick (scopeDecayPerTick, juce::Time::getMillisecondCounter(), timerIntervalMs * 3 / 4);
    // The decay above is given the current millisecond counter and 16 * 3 / 4 = 12 ms; the scope
    // is then drawn with the value of the knob driving cabinetStereoParameter.
    stereoScope.push (processor->scopeBuffer, knobs[stereoKnobRow].getValue());

    // Each meter shows the louder channel of its pair and falls by 1 dB per tick, about 62 dB a
    // second at 16 ms ticks.
    inputMeters.showPeak (std::max (levels[0], levels[1]), meterFallDbPerTick);
    outputMeters.showPeak (std::max (levels[2], levels[3]), meterFallDbPerTick);
}

} // namespace quelm
