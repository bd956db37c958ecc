// The plug-in's editor: the fixed 1112 x 364 panel with the main knobs, the
// room-size selector, the clean/drive switch, the amplifier, cabinet and
// ambience pickers, the meters and scope, the pedal board, the preset browser
// and the value pop-up. It keeps a plain pointer to its processor, changes host
// parameters only through gestures and the notifying setter, and calls the
// processor's own loaders for picker and preset choices. Message thread only;
// a 16 ms timer keeps it in step with the processor.
//
// A host may destroy the processor before the editor: the processor then tells the
// editor (processorGoing), which stops its timer, drops the pedal views and its
// processor pointer, and from then on answers every widget without reaching for the
// processor. Its first base holds the processor's storage until the editor is wholly
// gone, because the framework's editor base and wrappers still reach it as the editor
// is deleted.
#pragma once

#include "editor/board/PedalBoardView.h"
#include "editor/eq/StockEQ.h"
#include "editor/main/RoomSizeSelector.h"
#include "editor/meters/Meters.h"
#include "editor/meters/StereoScope.h"
#include "engine/processor/DeferredStorage.h"
#include "engine/processor/EditorLink.h"
#include "engine/processor/LevelMeter.h"
#include "widgets/VTChangeView.h"
#include "widgets/VTImageKnob.h"
#include "widgets/VTList.h"
#include "widgets/VTMultiSwitch.h"
#include "widgets/VTPopupFactoryList.h"
#include "widgets/VTUICallback.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace quelm
{

class AmpSimAudioProcessor;

namespace editor_detail
{
    // The widgets and the pedal board both ask their owner for a value by an int, one
    // by host parameter, the other by board parameter; these give each question its
    // own name in the editor.
    class WidgetCallback : public VTUICallback
    {
    public:
        float getValue (int index) final { return getHostParameterValue (index); }
        virtual float getHostParameterValue (int index) = 0;
    };

    class BoardDelegate : public PedalBoardView::Delegate
    {
    public:
        float getValue (int i) final { return getBoardParameterValue (i); }
        virtual float getBoardParameterValue (int i) = 0;
    };
}

class AmpSimAudioProcessorEditor : private StorageHold,     // first, so released last
                                   public juce::AudioProcessorEditor,
                                   public VTPopupFactoryList::Delegate,
                                   public editor_detail::WidgetCallback,
                                   public juce::Timer,
                                   public VTList::Delegate,
                                   public editor_detail::BoardDelegate,
                                   public EditorLink
{
public:
    static constexpr int numKnobs = 10;
    static constexpr int timerIntervalMs = 16;
    static constexpr float meterFallDbPerTick = 1.0f;
    static constexpr float scopeDecayPerTick = 0.9f;

    explicit AmpSimAudioProcessorEditor (AmpSimAudioProcessor& processor);
    ~AmpSimAudioProcessorEditor() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** The host's scale also sets the images' density of the next editor that opens. */
    void setScaleFactor (float newScale) override;

    /** Closes every picker list that is open. */
    void closeOpenLists();

    /** Shows the processor's values, choices and pedals again. */
    void refreshFromProcessor();

    /** refreshFromProcessor but for the pedal views: the knobs, switches and pickers. */
    void showProcessorChoices();

    /** Shows the processor's current preset (and its modified mark) in the browser. */
    void refreshPresetSelection();

    void processorStateRestored() override;
    void processorGoing() override;

    /** False once the processor is gone. */
    bool hasProcessor() const noexcept { return processor != nullptr; }

    //==============================================================================
    // Preset browser.
    void presetChosen (int category, int preset) override;
    void showBrowser() override;

    // Bound widgets (knobs, room-size selector, clean/drive switch).
    void valueChanged (EComponent* sender, int index, float value) override;
    void mouseEntered (EComponent* sender, int index) override;
    void mouseExited (EComponent* sender, int index) override;
    void editStarted (EComponent* sender, int index) override;
    void editEnded (EComponent* sender, int index) override;
    void reservedNotificationA() override;
    juce::String getValueText (int index) override;
    juce::String getName (int index) override;
    float getDefaultValue (int index) override;
    float getHostParameterValue (int index) override;
    void beginGesture (EComponent* sender, int index) override;
    void endGesture (EComponent* sender, int index) override;

    void timerCallback() override;

    // Pickers.
    void itemSelected (int listId, int index) override;
    juce::Rectangle<float> getPopupBounds (int listId) override;

    // Pedal board (i = board parameter, host parameter 12 + i).
    void beginGesture (int i) override;
    void endGesture (int i) override;
    void valueChanged (int i, float value) override;
    void updateValueText (int i) override;
    void hideValue() override;
    void showValue (int i, float value) override;
    float getBoardParameterValue (int i) override;
    void pedalsRearranged() override;

    //==============================================================================
    // For tests and measurements.
    VTImageKnob& getKnob (int row) noexcept { return knobs[row]; }
    RoomSizeSelector& getRoomSizeSelector() noexcept { return roomSizeSelector; }
    VTMultiSwitch& getCleanDriveSwitch() noexcept { return cleanDriveSwitch; }
    VTList& getAmpList() noexcept { return ampList; }
    VTList& getCabinetList() noexcept { return cabinetList; }
    VTList& getAmbienceList() noexcept { return ambienceList; }
    VTPopupFactoryList& getPresetBrowser() noexcept { return presetBrowser; }
    VTChangeView& getValuePopup() noexcept { return valuePopup; }
    Meters& getInputMeters() noexcept { return inputMeters; }
    Meters& getOutputMeters() noexcept { return outputMeters; }
    StereoScope& getStereoScope() noexcept { return stereoScope; }
    PedalBoardView& getPedalBoardView() noexcept { return pedalBoardView; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }

private:
    void acquireSharedFonts();
    void attachKnob (VTImageKnob& knob, const char* imageName, int parameterIndex);
    void buildPresetBrowser();
    void markPresetModified();
    void setHostValue (int index, float value);
    juce::AudioProcessorParameter* hostParameter (int index) const;
    int cleanDriveChoice() const;
    void showPickerChoices();
    void showMeterLevels();

    VTPopupFactoryList presetBrowser;
    std::vector<EComponent*> registeredWidgets;
    AmpSimAudioProcessor* processor;   // null once the processor is gone
    std::uint64_t shownRestoreSerial = 0;
    MeterReader meterReader;
    VTChangeView valuePopup;
    Meters inputMeters, outputMeters;
    StereoScope stereoScope;
    PedalBoardView pedalBoardView;
    StockEQ eqPanel;
    VTImageKnob knobs[numKnobs];
    RoomSizeSelector roomSizeSelector;
    VTMultiSwitch cleanDriveSwitch;
    VTList ampList, cabinetList, ambienceList;
    juce::Label versionLabel;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpSimAudioProcessorEditor)
};

} // namespace quelm
