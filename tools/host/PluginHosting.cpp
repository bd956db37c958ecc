/*
 * Loads a VST2 or VST3 plug-in chosen by file extension and moves the processor's own state in and
 * out of it. For VST2 that state is the plug-in's chunk. For VST3, getStateInformation gives XML
 * whose IComponent child holds the base64 component state, from which the wrapper's trailing
 * private data is cut. writeProcessorState wraps a state back into that same XML shape, so both
 * functions deal in the bare processor bytes.
 */
#include "tools/host/PluginHosting.h"

#include <cstring>

namespace quelm::host
{
namespace
{

// Name of the VST3 component state inside the host's XML (JUCE's choice).
constexpr const char* vst3StateTag = "VST3PluginState";
constexpr const char* vst3ComponentTag = "IComponent";

// JUCE's VST3 wrapper appends its own data after the processor's state:
// 8 zero bytes, the private data, its size as an int64, then this text.
constexpr const char* jucePrivateDataTag = "JUCEPrivateData";

juce::MemoryBlock withoutJucePrivateData (const juce::MemoryBlock& componentState)
{
    const auto tagSize = std::strlen (jucePrivateDataTag);
    const auto total = componentState.getSize();
    const auto* bytes = static_cast<const char*> (componentState.getData());

    // A block too short to hold the trailer, or not ending in the tag, is returned unchanged.
    if (total < tagSize + 2 * sizeof (juce::int64)
        || std::memcmp (bytes + total - tagSize, jucePrivateDataTag, tagSize) != 0)
        return componentState;

    juce::uint64 privateSize = 0;
    // The private data's size is the int64 just before the tag, stored little-endian, hence the
    // swap on big-endian machines.
    std::memcpy (&privateSize, bytes + total - tagSize - sizeof (privateSize), sizeof (privateSize));
    privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);

    // The trailer is the 15-byte tag plus two int64s (the zero bytes and the size), 31 bytes; e.g.
    // 250 bytes with privateSize 19 keep 250 - 31 - 19 = 200.
    const auto trailer = tagSize + 2 * sizeof (juce::int64);
    // A size larger than the bytes before the trailer means the tag did not end a real trailer, so
    // nothing is cut.
    if (privateSize > total - trailer)
        return componentState;

    return juce::MemoryBlock (bytes, static_cast<size_t> (total - trailer - privateSize));
}

} // namespace

PluginFormat formatOfPath (const juce::File& path)
{
    // Any other extension, such as .so, is taken as VST2.
    return path.hasFileExtension (".vst3") ? PluginFormat::vst3 : PluginFormat::vst2;
}

PluginFormat formatOf (const juce::AudioPluginInstance& instance)
{
    return instance.getPluginDescription().pluginFormatName == "VST3" ? PluginFormat::vst3
                                                                      : PluginFormat::vst2;
}

const char* formatName (PluginFormat format)
{
    return format == PluginFormat::vst3 ? "VST3" : "VST2";
}

LoadedPlugin loadPlugin (const juce::File& path, double sampleRate, int blockSize, juce::String& error)
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    if (formatOfPath (path) == PluginFormat::vst3)
        format = std::make_unique<juce::VST3PluginFormat>();
    else
        format = std::make_unique<juce::VSTPluginFormat>();

    LoadedPlugin loaded;

    if (! path.exists())
    {
        error = "no plug-in at " + path.getFullPathName();
        return loaded;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, path.getFullPathName());

    if (found.isEmpty())
    {
        error = "no " + format->getName() + " plug-in found in " + path.getFullPathName();
        return loaded;
    }

    loaded.description = *found.getFirst();
    // createInstanceFromDescription may return null; it then sets error, and the description is
    // still filled in.
    loaded.instance = format->createInstanceFromDescription (loaded.description, sampleRate, blockSize, error);
    return loaded;
}

juce::MemoryBlock readProcessorState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;

    if (formatOf (instance) == PluginFormat::vst2)
    {
        // The false flag asks for the whole plug-in's chunk rather than the current program's.
        juce::VSTPluginFormat::getChunkData (&instance, state, false);
        return state;
    }

    instance.getStateInformation (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    // State that is not XML in the framework's binary form gives an empty block.
    if (xml == nullptr)
        return {};

    juce::MemoryBlock component;
    // Without an IComponent child the component stays empty, which withoutJucePrivateData returns
    // as it is.
    if (const auto* element = xml->getChildByName (vst3ComponentTag))
        component.fromBase64Encoding (element->getAllSubText());

    return withoutJucePrivateData (component);
}

void writeProcessorState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    if (formatOf (instance) == PluginFormat::vst2)
    {
        juce::VSTPluginFormat::setChunkData (&instance, state.getData(), static_cast<int> (state.getSize()), false);
        return;
    }

    juce::XmlElement xml (vst3StateTag);
    // The state is written without a private-data trailer; the XML has only the component child.
    xml.createNewChildElement (vst3ComponentTag)->addTextElement (state.toBase64Encoding());

    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (xml, wrapped);
    instance.setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getSize()));
}

} // namespace quelm::host
