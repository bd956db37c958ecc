// The VST3 plug-in on a mono track that keeps its channel count through the chain,
// driven through its own VST3 interfaces exactly as such a host drives it: it asks
// for stereo in and out, then for stereo in and mono out, and then feeds the two
// inputs and two outputs it found when it created the plug-in, the track's signal
// on the first input, silence on the second, and reads the first output.

#include "DeliverableTestSupport.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace quelm::test;
using namespace Steinberg;

/** Two channels of one bus, as the host hands them over. */
struct HostBus
{
    explicit HostBus (int numSamples)
        : left ((size_t) numSamples), right ((size_t) numSamples)
    {
        buffers.numChannels = 2;
        buffers.silenceFlags = 0;
        buffers.channelBuffers32 = pointers;
    }

    std::vector<float> left, right;
    float* pointers[2] { left.data(), right.data() };
    Vst::AudioBusBuffers buffers {};
};

struct Bundle
{
    const char* label;
    const char* path;
};

using Vst3MonoTrack = LoadedDeliverableTest<Bundle>;

TEST_P (Vst3MonoTrack, PlaysAfterTheHostAsksForStereoInAndMonoOut)
{
    auto* component = vst3Component (plugin());
    ASSERT_NE (component, nullptr);

    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor), kResultOk);

    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    Vst::SpeakerArrangement mono = Vst::SpeakerArr::kMono;
    EXPECT_EQ (processor->setBusArrangements (&stereo, 1, &stereo, 1), kResultTrue);
    processor->setBusArrangements (&stereo, 1, &mono, 1);   // the host goes on whatever the answer

    // The buses the host keeps feeding are still the plug-in's.
    Vst::SpeakerArrangement input = 0, output = 0;
    ASSERT_EQ (processor->getBusArrangement (Vst::kInput, 0, input), kResultTrue);
    ASSERT_EQ (processor->getBusArrangement (Vst::kOutput, 0, output), kResultTrue);
    EXPECT_EQ (input, Vst::SpeakerArr::kStereo);
    EXPECT_EQ (output, Vst::SpeakerArr::kStereo);

    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, hostBlockSize, hostSampleRate };
    ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
    ASSERT_EQ (component->setActive (true), kResultOk);
    processor->setProcessing (true);

    HostBus in (hostBlockSize), out (hostBlockSize);
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = hostBlockSize;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in.buffers;
    data.outputs = &out.buffers;

    double energy = 0.0;
    bool finite = true;
    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < hostBlockSize; ++i)
        {
            const double t = (double) (block * hostBlockSize + i) / hostSampleRate;
            in.left[(size_t) i] = 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t);
            in.right[(size_t) i] = 0.0f;
        }

        ASSERT_EQ (processor->process (data), kResultOk);

        for (float s : out.left)
        {
            finite = finite && std::isfinite (s);
            energy += (double) s * s;
        }
    }

    processor->setProcessing (false);
    component->setActive (false);
    processor->release();

    EXPECT_TRUE (finite);
    EXPECT_GT (energy / (40.0 * hostBlockSize), 1.0e-4) << "the first output is silent";
}

const Bundle vst3[] = { { "VST3", QUELM_TEST_VST3_BUNDLE } };

INSTANTIATE_TEST_SUITE_P (Deliverables, Vst3MonoTrack, testing::ValuesIn (vst3), LabelName());

} // namespace
