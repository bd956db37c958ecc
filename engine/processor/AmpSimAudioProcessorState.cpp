// The 200-byte plug-in state and the factory presets, which are its first 188 bytes.

#include "AmpSimAudioProcessor.h"

#include "embedded/ResourceLookup.h"
#include "engine/processor/FactoryPresetTable.h"
#include "engine/processor/StateStream.h"

#include <cstdint>

namespace quelm
{

void AmpSimAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    writeState (destination);
}

void AmpSimAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes, false);
}

void AmpSimAudioProcessor::writeState (juce::MemoryBlock& destination)
{
    StateWriter<juce::MemoryBlock> out (destination);

    for (int i = 0; i < numHostParameters; ++i)
        out.writeFloat (getHostValue (i));

    out.writeInt32 (ampIndex.load());
    out.writeInt32 (cabinetIndex.load());
    out.writeInt32 (ambienceCharacterIndex.load());

    for (int slot = 0; slot < PedalBoard::numSlots; ++slot)
        out.writeInt32 (pedalBoard.getSelectedType (slot));

    const PresetSelection selection = getPresetSelection();
    out.writeInt32 (selection.category);
    out.writeInt32 (selection.index);
    out.writeInt32 (selection.modified ? 1 : 0);
}

/** A saved state or preset, read as far as it goes. */
struct AmpSimAudioProcessor::StoredState
{
    int numValues = 0;                      // host values read, in index order
    float values[numHostParameters] {};
    bool hasModels = false;
    int amp = 0, cabinet = 0, character = 0;
    bool hasPedals = false;
    PedalType types[PedalBoard::numSlots] {};
    bool hasSelection = false;
    int category = 0, index = 0;
    bool modified = false;
};

void AmpSimAudioProcessor::restoreState (const void* data, int size, bool isPreset)
{
    if (data == nullptr || size <= 0)
        return;

    StateReader in (data, (std::size_t) size);
    StoredState stored;

    // Earlier layouts lack the presence value (and presets the boost value); the size tells.
    const bool skipPresence = isPreset ? size == 180 : size <= 196;
    const bool skipBoost = isPreset && size <= 184;

    for (int i = 0; i < numHostParameters && ! in.isExhausted(); ++i, ++stored.numValues)
    {
        if (i == ampPresenceParameter && skipPresence)
            stored.values[i] = 0.0f;
        else if (i == ampBoostParameter && skipBoost)
            stored.values[i] = 0.2f;
        else
            stored.values[i] = usableHostValue (i, in.readFloat());
    }

    if (stored.numValues == numHostParameters && ! in.isExhausted())
    {
        stored.hasModels = true;
        stored.amp = in.readInt32();
        stored.cabinet = in.readInt32();
        stored.character = in.readInt32();
    }

    if (stored.hasModels && ! in.isExhausted())
    {
        // Missing bytes read as 0; the board reads types outside its table as the empty pedal.
        stored.hasPedals = true;
        std::uint8_t types[PedalBoard::stateSize] = {};
        in.readBytes (types, sizeof types);
        StateReader typeReader (types, sizeof types);
        for (auto& type : stored.types)
            type = typeReader.readInt32();
    }

    if (stored.hasPedals && ! in.isExhausted())
    {
        stored.hasSelection = true;
        stored.category = in.readInt32();
        stored.index = in.readInt32();
        stored.modified = in.readWord() != 0;
    }

    // Blocks that start meanwhile keep playing the sound they had (see processBlock); once
    // the restore is done it is one request for the whole new sound.
    struct Running
    {
        std::atomic<int>& count;
        std::atomic<std::uint64_t>& serial;
        Running (std::atomic<int>& c, std::atomic<std::uint64_t>& s) : count (c), serial (s) { count.fetch_add (1, std::memory_order_acq_rel); }
        ~Running()
        {
            serial.fetch_add (1, std::memory_order_acq_rel);
            count.fetch_sub (1, std::memory_order_acq_rel);
        }
    } running (restoresRunning, requestSerial);

    applyStoredState (stored);
}

void AmpSimAudioProcessor::applyStoredState (const StoredState& stored)
{
    for (int i = 0; i < stored.numValues; ++i)
        hostParameters[(size_t) i]->setValueNotifyingHost (stored.values[i]);

    if (! stored.hasModels)
        return;

    setAmpModel (stored.amp);
    setCabinet (stored.cabinet);
    setAmbienceCharacter (stored.character);

    if (! stored.hasPedals)
        return;

    // Pedals that keep playing take the knob values once the request is adopted; pedals
    // chosen anew are prepared with them by the board, never while they play.
    PedalBoard::SlotSettings settings[PedalBoard::numSlots];
    for (int slot = 0; slot < PedalBoard::numSlots; ++slot)
    {
        for (int knob = 0; knob < PedalBoard::knobsPerSlot; ++knob)
            settings[slot].knobs[knob] = getHostValue (firstBoardParameter + slot * PedalBoard::knobsPerSlot + knob);
        settings[slot].bypassed = getHostValue (firstBypassParameter + slot) > 0.5f;
    }
    pedalBoard.restoreSlots (stored.types, settings);

    if (stored.hasSelection)
    {
        // A selection outside the preset tables reads as the first preset of its category,
        // or the very first preset when the category itself is unknown.
        PresetSelection selection { stored.category, stored.index, stored.modified };
        if (selection.category < 0 || selection.category >= numPresetCategories)
            selection.category = selection.index = 0;
        else if (! isValidFactoryPreset (selection.category, selection.index))
            selection.index = 0;
        setPresetSelection (selection);
    }

    refreshEditorsAfterRestore();
}

bool AmpSimAudioProcessor::loadFactoryPreset (int category, int index)
{
    if (! isValidFactoryPreset (category, index))
        return false;

    const juce::String name = juce::String (presetResourceNames[category][index]) + presetResourceSuffix;
    const ResourceData preset = findResource (name.toRawUTF8());
    if (preset.data == nullptr)
        return false;

    restorePreset (category, index, preset.data, (int) preset.size);
    return true;
}

void AmpSimAudioProcessor::restorePreset (int category, int index, const void* data, int size)
{
    setPresetSelection ({ category, index, false });
    restoreState (data, size, true);
}

//==============================================================================
namespace
{
    constexpr std::uint64_t modifiedBit = 1ull << 63;
    constexpr std::uint64_t indexMask = 0x7fffffffull;
}

AmpSimAudioProcessor::PresetSelection AmpSimAudioProcessor::getPresetSelection() const noexcept
{
    const std::uint64_t word = presetWord.load (std::memory_order_acquire);
    return { (int) (std::int32_t) (std::uint32_t) word, (int) ((word >> 32) & indexMask), (word & modifiedBit) != 0 };
}

void AmpSimAudioProcessor::setPresetSelection (PresetSelection selection) noexcept
{
    const std::uint64_t word = (std::uint64_t) (std::uint32_t) selection.category
                             | (((std::uint64_t) selection.index & indexMask) << 32)
                             | (selection.modified ? modifiedBit : 0);
    presetWord.store (word, std::memory_order_release);
}

void AmpSimAudioProcessor::markPresetModified() noexcept
{
    presetWord.fetch_or (modifiedBit, std::memory_order_acq_rel);
}

void AmpSimAudioProcessor::reportStateChange()
{
    // The framework's VST3 wrapper asks the host to mark the project modified on a
    // non-parameter change; its VST2 wrapper passes on only a program change, as
    // audioMasterUpdateDisplay. With one program the VST3 side ignores the latter.
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true).withProgramChanged (true));
}

void AmpSimAudioProcessor::refreshEditorsAfterRestore()
{
    // Each open editor shows the restore at its next timer tick, on the message thread:
    // a host's state call returns without rebuilding an editor (the pedal views take
    // milliseconds), and no component is ever touched from the host's state thread.
    restoreSerial.fetch_add (1, std::memory_order_acq_rel);
}

} // namespace quelm
