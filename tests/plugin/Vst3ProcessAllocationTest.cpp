// The built VST3's process call makes no heap call, neither the plug-in nor its framework,
// in every layout a host may arrange and while a restored state changes the sound: every
// allocation and free made on the calling thread inside process is counted.

#include "HeapCallCounter.h"
#include "Vst3HostCalls.h"

#include <gtest/gtest.h>

namespace
{

using namespace quelm::test;
using namespace Steinberg;

struct Layout
{
    const char* label;
    Vst::SpeakerArrangement input, output;   // what the host asks for
    int hostInputs, hostOutputs;             // the channels it then feeds and reads
    const char* path = QUELM_TEST_VST3_BUNDLE;
};

constexpr Vst::SpeakerArrangement mono = Vst::SpeakerArr::kMono;
constexpr Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;

const Layout layouts[] = {
    { "MonoToMono", mono, mono, 1, 1 },
    { "MonoToStereo", mono, stereo, 1, 2 },
    { "StereoToStereo", stereo, stereo, 2, 2 },
    // A mono track that keeps its channel count: the host asks for stereo in and mono out
    // and goes on with the two inputs and outputs it found.
    { "StereoInMonoOut", stereo, mono, 2, 2 },
};

class Vst3ProcessHeapCalls : public LoadedDeliverableTest<Layout>
{
protected:
    void SetUp() override
    {
        LoadedDeliverableTest<Layout>::SetUp();
        component = vst3Component (plugin());
        ASSERT_NE (component, nullptr);
    }

    /** Heap calls made inside process over the given number of blocks of a tone. */
    long heapCallsInBlocks (Vst3Playback& playback, int blocks)
    {
        long calls = 0;
        for (int block = 0; block < blocks; ++block)
        {
            for (int channel = 0; channel < GetParam().hostInputs; ++channel)
                for (int i = 0; i < hostBlockSize; ++i)
                    playback.input (channel)[(size_t) i] = toneSample (position, i);
            position += hostBlockSize;

            startCountingHeapCalls();
            const tresult result = playback.process();
            calls += stopCountingHeapCalls();
            EXPECT_EQ (result, kResultOk);
        }
        return calls;
    }

    Vst::IComponent* component = nullptr;
    long long position = 0;
};

/** The counter itself, once. */
class Vst3HeapCallCounter : public Vst3ProcessHeapCalls {};

TEST_P (Vst3HeapCallCounter, SeesTheLoadedPlugIn)
{
    startCountingHeapCalls();
    const auto state = saveVst3State (*component);   // the wrapper gathers it on the heap
    EXPECT_GT (stopCountingHeapCalls(), 0);
    EXPECT_FALSE (state.empty());
}

TEST_P (Vst3ProcessHeapCalls, NoneInAnyBlockNorWhileARestoredStateChangesTheSound)
{
    const Layout& layout = GetParam();
    Vst3Playback playback (*component, layout.hostInputs, layout.hostOutputs);
    ASSERT_NE (playback.audioProcessor(), nullptr);

    // A host that keeps its stereo buses on a mono track arranges them for stereo first.
    const bool hostKeepsItsBuses = layout.hostOutputs != Vst::SpeakerArr::getChannelCount (layout.output);
    if (hostKeepsItsBuses)
    {
        ASSERT_EQ (playback.arrange (layout.input, layout.input), kResultTrue);
    }
    const tresult answer = playback.arrange (layout.input, layout.output);
    if (! hostKeepsItsBuses)
    {
        EXPECT_EQ (answer, kResultTrue);
    }
    ASSERT_TRUE (playback.isRunning());

    EXPECT_EQ (heapCallsInBlocks (playback, 40), 0) << "steady blocks";

    // A session's state restored between two blocks: the sound changes over the blocks
    // after it, the models and pedals of both presets playing at once for a while.
    const auto initial = saveVst3State (*component);
    ASSERT_EQ (loadVst3State (*component, distinctProcessorState()), kResultOk);
    EXPECT_EQ (heapCallsInBlocks (playback, 80), 0) << "blocks after a restore";

    ASSERT_EQ (loadVst3State (*component, initial), kResultOk);
    EXPECT_EQ (heapCallsInBlocks (playback, 80), 0) << "blocks after restoring the first state";
}

INSTANTIATE_TEST_SUITE_P (Layouts, Vst3ProcessHeapCalls, testing::ValuesIn (layouts), LabelName());
INSTANTIATE_TEST_SUITE_P (Layouts, Vst3HeapCallCounter, testing::Values (layouts[0]), LabelName());

} // namespace
