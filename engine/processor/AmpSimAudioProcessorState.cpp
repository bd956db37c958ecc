// The 200-byte plug-in state and the factory presets, which are its first 188 bytes.

#include "AmpSimAudioProcessor.h"

#include "engine/processor/FactoryPresetTable.h"
#include "engine/processor/StateRestoreListener.h"
#include "engine/processor/StateStream.h"
#include "resources/ResourceLookup.h"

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

    out.writeInt32 (presetCategory.load());
    out.writeInt32 (presetIndex.load());
    out.writeInt32 (presetModified.load() ? 1 : 0);
}

void AmpSimAudioProcessor::restoreState (const void* data, int size, bool isPreset)
{
    if (data == nullptr || size <= 0)
        return;

    StateReader in (data, (std::size_t) size);

    // Earlier layouts lack the presence value (and presets the boost value); the size tells.
    const bool skipPresence = isPreset ? size == 180 : size <= 196;
    const bool skipBoost = isPreset && size <= 184;

    for (int i = 0; i < numHostParameters; ++i)
    {
        if (in.isExhausted())
            return;

        float value;
        if (i == ampPresenceParameter && skipPresence)
            value = 0.0f;
        else if (i == ampBoostParameter && skipBoost)
            value = 0.2f;
        else
            value = usableHostValue (i, in.readFloat());

        hostParameters[(size_t) i]->setValueNotifyingHost (value);
    }

    if (in.isExhausted())
        return;

    const int amp = in.readInt32();
    const int cabinet = in.readInt32();
    const int character = in.readInt32();
    setAmpModel (amp);
    setCabinet (cabinet);
    setAmbienceCharacter (character);

    if (in.isExhausted())
        return;

    // Missing bytes read as 0; the board reads types outside its table as the empty pedal.
    std::uint8_t types[PedalBoard::stateSize] = {};
    in.readBytes (types, sizeof types);
    pedalBoard.setState (types, PedalBoard::stateSize);

    // Once the host has prepared the plug-in, the restored knob values reach the pedals at
    // the next block start, where the audio thread pushes every board parameter: pushing
    // them from here would write pedals that may be playing.
    if (! preparedToPlay.load())
        for (int j = 0; j < numBoardParameters; ++j)
            pedalBoard.setParameter (j, getHostValue (firstBoardParameter + j));

    if (! in.isExhausted())
    {
        int category = in.readInt32();
        int index = in.readInt32();
        const bool modified = in.readWord() != 0;

        // A selection outside the preset tables reads as the first preset of its category,
        // or the very first preset when the category itself is unknown.
        if (category < 0 || category >= numPresetCategories)
            category = index = 0;
        else if (! isValidFactoryPreset (category, index))
            index = 0;

        presetCategory.store (category);
        presetIndex.store (index);
        presetModified.store (modified);
    }

    refreshEditorAfterRestore();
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
    presetIndex.store (index);
    presetCategory.store (category);
    presetModified.store (false);
    restoreState (data, size, true);
}

void AmpSimAudioProcessor::refreshEditorAfterRestore()
{
    // Hosts may restore from a thread of their own; the editor is then left alone and
    // picks the request up on the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (auto* editor = dynamic_cast<StateRestoreListener*> (getActiveEditor()))
        {
            editorRefreshPending.store (false);
            editor->processorStateRestored();
            return;
        }
    }

    editorRefreshPending.store (true);
}

} // namespace quelm
