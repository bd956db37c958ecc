// The built QUELM.so driven by a bare VST2 host of our own: its dispatcher called with the
// opcodes hosts send, its host callback recording the opcodes the plug-in sends. The
// numbers are written out here as the VST 2.x interface has them, not taken from the
// headers the plug-in was built with, so a wrong value there shows as a plug-in that
// talks past its host.

#include "engine/processor/AmpSimAudioProcessor.h"
#include "engine/processor/FactoryPresetTable.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ParentWindow.h"   // after the interfaces

namespace
{

using quelm::AmpSimAudioProcessor;
using quelm::test::ParentWindow;

// The VST 2.x numbers these tests use.
namespace abi
{
    constexpr int effOpen = 0, effClose = 1, effSetSampleRate = 10, effSetBlockSize = 11, effMainsChanged = 12,
                  effEditOpen = 14, effEditClose = 15, effEditIdle = 19, effSetChunk = 24, effSetBypass = 44,
                  effGetTailSize = 52;
    constexpr int audioMasterVersion = 1, audioMasterUpdateDisplay = 42;
}

constexpr float hostRate = 48000.0f;
constexpr int hostBlock = 256;

/** What the plug-in has asked of its host. The callback may come from the plug-in's own
    message thread. */
class CallbackLog
{
public:
    void add (int opcode)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        opcodes.push_back (opcode);
    }

    bool contains (int opcode)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::find (opcodes.begin(), opcodes.end(), opcode) != opcodes.end();
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        opcodes.clear();
    }

private:
    std::mutex mutex;
    std::vector<int> opcodes;
};

CallbackLog callbackLog;

t_fstPtrInt recordingHostCallback (AEffect*, int opcode, int, t_fstPtrInt, void*, float)
{
    callbackLog.add (opcode);
    return opcode == abi::audioMasterVersion ? 2400 : 0;
}

/** One instance of the plug-in, opened and running as a host starts it. */
class Vst2Instance
{
public:
    Vst2Instance()
    {
        static void* handle = dlopen (QUELM_TEST_VST2_BINARY, RTLD_NOW | RTLD_LOCAL);
        using Main = AEffect* (*) (audioMasterCallback);
        auto main = handle != nullptr ? (Main) dlsym (handle, "VSTPluginMain") : nullptr;
        effect = main != nullptr ? main (recordingHostCallback) : nullptr;
        if (effect == nullptr)
            return;

        dispatch (abi::effOpen);
        dispatch (abi::effSetSampleRate, 0, 0, nullptr, hostRate);
        dispatch (abi::effSetBlockSize, 0, hostBlock);
        dispatch (abi::effMainsChanged, 0, 1);
    }

    ~Vst2Instance()
    {
        if (effect == nullptr)
            return;

        dispatch (abi::effMainsChanged, 0, 0);
        dispatch (abi::effClose);
    }

    bool isOpen() const noexcept { return effect != nullptr; }

    t_fstPtrInt dispatch (int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    /** One block of a 220 Hz tone at -12 dBFS in both channels through processReplacing. */
    void processTone (std::vector<float> (&in)[2], std::vector<float> (&out)[2], int firstSample)
    {
        float* inputs[2], * outputs[2];
        for (int c = 0; c < 2; ++c)
        {
            in[c].resize (hostBlock);
            out[c].assign (hostBlock, 0.0f);
            for (int i = 0; i < hostBlock; ++i)
                in[c][(size_t) i] = 0.25f * std::sin (6.2831853f * 220.0f * (float) (firstSample + i) / hostRate);
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
        effect->processReplacing (effect, inputs, outputs, hostBlock);
    }

private:
    AEffect* effect = nullptr;
};

/** An instance of the processor in this process, with a factory preset, as the plug-in's
    own processor has it once it has the same state. */
struct ReferenceProcessor
{
    explicit ReferenceProcessor (int category, int index)
    {
        processor.setRateAndBufferSizeDetails (hostRate, hostBlock);
        processor.prepareToPlay (hostRate, hostBlock);
        processor.loadFactoryPreset (category, index);
        processor.getStateInformation (state);
    }

    AmpSimAudioProcessor processor;
    juce::MemoryBlock state;
};

/** The largest difference between two blocks of a channel. */
float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}

/** The factory preset (category, index) of a "Category/Name" text. */
std::pair<int, int> findPreset (const std::string& name)
{
    for (int c = 0; c < quelm::numPresetCategories; ++c)
        for (int i = 0; i < quelm::presetCounts[c]; ++i)
            if (std::string (quelm::presetCategoryNames[c]) + "/" + quelm::presetDisplayNames[c][i] == name)
                return { c, i };
    return { -1, -1 };
}

TEST (Vst2Opcodes, GetTailSizeAnswersTheTailTheProcessorReports)
{
    Vst2Instance plugin;
    ASSERT_TRUE (plugin.isOpen());

    // The plug-in as it starts, then with a preset whose delay and reverb pedals ring long.
    for (const char* preset : { "Guitar Clean/American 1", "Guitar FX/Enourmous Pads" })
    {
        SCOPED_TRACE (preset);
        const auto [category, index] = findPreset (preset);
        ASSERT_GE (category, 0);
        ReferenceProcessor reference (category, index);
        plugin.dispatch (abi::effSetChunk, 0, (t_fstPtrInt) reference.state.getSize(), reference.state.getData());

        const double seconds = reference.processor.getTailLengthSeconds();
        ASSERT_GT (seconds, 0.0);
        EXPECT_EQ (plugin.dispatch (abi::effGetTailSize), (t_fstPtrInt) (seconds * hostRate));
    }
}

TEST (Vst2Opcodes, SetBypassReachesTheProcessor)
{
    Vst2Instance plugin;
    ASSERT_TRUE (plugin.isOpen());
    std::vector<float> in[2], out[2];

    // Bypassed, the framework's processor passes its input through.
    EXPECT_EQ (plugin.dispatch (abi::effSetBypass, 0, 1), 1);
    for (int block = 0; block < 8; ++block)
        plugin.processTone (in, out, block * hostBlock);
    EXPECT_EQ (largestDifference (out[0], in[0]), 0.0f);
    EXPECT_EQ (largestDifference (out[1], in[1]), 0.0f);

    // Back in, the amplifier plays it.
    EXPECT_EQ (plugin.dispatch (abi::effSetBypass, 0, 0), 1);
    for (int block = 8; block < 16; ++block)
        plugin.processTone (in, out, block * hostBlock);
    EXPECT_GT (largestDifference (out[0], in[0]), 0.01f);
}

TEST (Vst2Opcodes, AModelChosenInTheEditorSendsUpdateDisplay)
{
    ParentWindow window;
    ASSERT_TRUE (window.isOpen());
    Vst2Instance plugin;
    ASSERT_TRUE (plugin.isOpen());

    const auto idle = [&] (int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 16)
        {
            plugin.dispatch (abi::effEditIdle);
            window.drain();
            std::this_thread::sleep_for (std::chrono::milliseconds (16));
        }
    };

    ASSERT_EQ (plugin.dispatch (abi::effEditOpen, 0, 0, (void*) window.id()), 1);
    idle (500);   // the editor paints and its timer runs
    callbackLog.clear();

    // The amplifier picker's next arrow, at the right end of its bar (260, 76, 199, 38).
    ASSERT_TRUE (window.pressAt (452, 95));
    idle (50);
    window.release();
    for (int waited = 0; waited < 3000 && ! callbackLog.contains (abi::audioMasterUpdateDisplay); waited += 50)
        idle (50);

    EXPECT_TRUE (callbackLog.contains (abi::audioMasterUpdateDisplay));
    plugin.dispatch (abi::effEditClose);
    idle (100);
}

} // namespace
