// What a host does through a VST3 plug-in's own interfaces, with nothing of the framework
// between: it keeps the component's state as bytes and hands it back, and feeds blocks
// through the buses it arranged.
#pragma once

#include "DeliverableTestSupport.h"

#include "engine/processor/StateStream.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace quelm::test
{

/** A state held in memory as a host holds its session data: read and written at a cursor,
    its size known up front. Lives on the caller's stack. */
class HostStateStream final : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    HostStateStream() = default;
    explicit HostStateStream (std::vector<char> contents) : bytes (std::move (contents)) {}

    const std::vector<char>& contents() const noexcept { return bytes; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        using namespace Steinberg;
        QUERY_INTERFACE (iid, obj, FUnknown::iid, IBStream)
        QUERY_INTERFACE (iid, obj, IBStream::iid, IBStream)
        QUERY_INTERFACE (iid, obj, ISizeableStream::iid, ISizeableStream)
        *obj = nullptr;
        return kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        const auto n = std::clamp<Steinberg::int64> (numBytes, 0, size() - cursor);
        if (n > 0)
            std::memcpy (buffer, bytes.data() + cursor, (size_t) n);
        cursor += n;
        if (numBytesRead != nullptr)
            *numBytesRead = (Steinberg::int32) n;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return Steinberg::kInvalidArgument;
        if (cursor + numBytes > size())
            bytes.resize ((size_t) (cursor + numBytes));
        if (numBytes > 0)
            std::memcpy (bytes.data() + cursor, buffer, (size_t) numBytes);
        cursor += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        const Steinberg::int64 base = mode == kIBSeekCur ? cursor : mode == kIBSeekEnd ? size() : 0;
        if (base + pos < 0 || base + pos > size())
            return Steinberg::kInvalidArgument;
        cursor = base + pos;
        if (result != nullptr)
            *result = cursor;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        if (pos == nullptr)
            return Steinberg::kInvalidArgument;
        *pos = cursor;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& streamSize) override
    {
        streamSize = size();
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 newSize) override
    {
        if (newSize < 0)
            return Steinberg::kInvalidArgument;
        bytes.resize ((size_t) newSize);
        cursor = std::min (cursor, newSize);
        return Steinberg::kResultTrue;
    }

private:
    Steinberg::int64 size() const noexcept { return (Steinberg::int64) bytes.size(); }

    std::vector<char> bytes;
    Steinberg::int64 cursor = 0;
};

/** The component's state, as the host saves it. */
inline std::vector<char> saveVst3State (Steinberg::Vst::IComponent& component)
{
    HostStateStream stream;
    EXPECT_EQ (component.getState (&stream), Steinberg::kResultOk);
    return stream.contents();
}

/** Hands a saved state back to the component, as a host loading a session. */
inline Steinberg::tresult loadVst3State (Steinberg::Vst::IComponent& component, std::vector<char> state)
{
    HostStateStream stream (std::move (state));
    return component.setState (&stream);
}

/** The channels of one bus, as the host hands them over. */
struct HostBus
{
    HostBus (int numChannels, int numSamples)
        : channels ((size_t) numChannels, std::vector<float> ((size_t) numSamples))
    {
        for (auto& channel : channels)
            pointers.push_back (channel.data());

        buffers.numChannels = numChannels;
        buffers.silenceFlags = 0;
        buffers.channelBuffers32 = pointers.data();
    }

    std::vector<std::vector<float>> channels;
    std::vector<float*> pointers;
    Steinberg::Vst::AudioBusBuffers buffers {};
};

/** A component's audio processor run as a host runs it, blocks of hostBlockSize from one
    input bus into one output bus with the given channel counts (the buses the host found
    when it made the plug-in). Processing is set up when it is made; arrange() configures
    and starts it, in a host's order; it is stopped and released when it goes. */
class Vst3Playback
{
public:
    Vst3Playback (Steinberg::Vst::IComponent& componentIn, int numInputChannels, int numOutputChannels)
        : component (componentIn), in (numInputChannels, hostBlockSize), out (numOutputChannels, hostBlockSize)
    {
        using namespace Steinberg;
        if (component.queryInterface (Vst::IAudioProcessor::iid, (void**) &processor) != kResultOk)
        {
            processor = nullptr;
            return;
        }

        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, hostBlockSize, hostSampleRate };
        EXPECT_EQ (processor->setupProcessing (setup), kResultOk);
    }

    ~Vst3Playback()
    {
        if (processor == nullptr)
            return;

        stop();
        processor->release();
    }

    Vst3Playback (const Vst3Playback&) = delete;
    Vst3Playback& operator= (const Vst3Playback&) = delete;

    Steinberg::Vst::IAudioProcessor* audioProcessor() const noexcept { return processor; }

    /** A host's (re)configuration: stops the plug-in if it runs, activates the buses, asks
        for the arrangement and starts the plug-in again, whatever the answer, which it
        returns. */
    Steinberg::tresult arrange (Steinberg::Vst::SpeakerArrangement input, Steinberg::Vst::SpeakerArrangement output)
    {
        using namespace Steinberg;
        stop();
        component.activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component.activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        const tresult answer = processor->setBusArrangements (&input, 1, &output, 1);

        running = component.setActive (true) == kResultOk;
        EXPECT_TRUE (running);
        processor->setProcessing (true);
        return answer;
    }

    bool isRunning() const noexcept { return running; }

    /** One block from the input bus's channels into the output bus's. */
    Steinberg::tresult process()
    {
        Steinberg::Vst::ProcessData data;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = hostBlockSize;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &in.buffers;
        data.outputs = &out.buffers;
        return processor->process (data);
    }

    std::vector<float>& input (int channel) { return in.channels[(size_t) channel]; }
    const std::vector<float>& output (int channel) const { return out.channels[(size_t) channel]; }

private:
    void stop()
    {
        if (! running)
            return;

        processor->setProcessing (false);
        component.setActive (false);
        running = false;
    }

    Steinberg::Vst::IComponent& component;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    HostBus in, out;
    bool running = false;
};

/** A 200-byte processor state unlike the initial preset: other values, models and pedals. */
inline std::vector<char> distinctProcessorState()
{
    juce::MemoryBlock state;
    quelm::StateWriter<juce::MemoryBlock> out (state);
    for (int i = 0; i < 40; ++i)
        out.writeFloat (i < 12 ? 0.07f + 0.07f * (float) i : (i < 36 ? 0.25f : 0.0f));
    for (int v : { 5, 3, 2, 1, 4, 7, 2, 0, 3, 0 })
        out.writeInt32 (v);
    const char* bytes = static_cast<const char*> (state.getData());
    return { bytes, bytes + state.getSize() };
}

/** Sample i of the block starting at firstSample: amplitude × sin (2π hz t). */
inline float toneSample (long long firstSample, int i, float amplitude = 0.25f, double hz = 220.0)
{
    const double t = (double) (firstSample + i) / hostSampleRate;
    return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * t);
}

} // namespace quelm::test
