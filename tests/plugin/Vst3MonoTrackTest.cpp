// The VST3 plug-in on a mono track that keeps its channel count through the chain,
// driven through its own VST3 interfaces in the order such a host uses: it arranges the
// buses for stereo in and out, then (stopped, buses activated first) asks for stereo in
// and mono out, and whatever the answer feeds the two inputs and two outputs it found
// when it made the plug-in, the track on the first input, and reads the first output.
// The second input is never fed: silent while playing, holding whatever an earlier
// block left there in an offline export. Turning the track back to stereo, the host
// asks for stereo in and out again.

#include "Vst3HostCalls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace quelm::test;
using namespace Steinberg;

constexpr int blocks = 40;
constexpr Vst::SpeakerArrangement mono = Vst::SpeakerArr::kMono;
constexpr Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;

struct Bundle
{
    const char* label;
    const char* path;
};

/** The host's calls for a mono track that keeps its channel count, up to the first block. */
void arrangeMonoTrack (Vst3Playback& playback)
{
    EXPECT_EQ (playback.arrange (stereo, stereo), kResultTrue);
    playback.arrange (stereo, mono);
    ASSERT_TRUE (playback.isRunning());

    // The buses the host keeps feeding are still the plug-in's.
    Vst::SpeakerArrangement input = 0, output = 0;
    EXPECT_EQ (playback.audioProcessor()->getBusArrangement (Vst::kInput, 0, input), kResultTrue);
    EXPECT_EQ (playback.audioProcessor()->getBusArrangement (Vst::kOutput, 0, output), kResultTrue);
    EXPECT_EQ (input, stereo);
    EXPECT_EQ (output, stereo);
}

/** A different tone on the second input. */
void secondTone (std::vector<float>& second, int block)
{
    for (int i = 0; i < hostBlockSize; ++i)
        second[(size_t) i] = toneSample ((long long) block * hostBlockSize, i, 0.2f, 330.0);
}

/** The first output over the blocks, the tone on the first input; the second input, if
    the host has one, holds whatever secondInput writes there before each block. */
template <typename SecondInput>
std::vector<float> render (Vst3Playback& playback, bool hasSecondInput, SecondInput&& secondInput)
{
    std::vector<float> rendered;
    for (int block = 0; block < blocks; ++block)
    {
        for (int i = 0; i < hostBlockSize; ++i)
            playback.input (0)[(size_t) i] = toneSample ((long long) block * hostBlockSize, i);
        if (hasSecondInput)
            secondInput (playback.input (1), block);

        EXPECT_EQ (playback.process(), kResultOk);
        rendered.insert (rendered.end(), playback.output (0).begin(), playback.output (0).end());
    }
    return rendered;
}

/** Samples of out that differ from expected's; -1 when the lengths differ. */
int differingSamples (const std::vector<float>& out, const std::vector<float>& expected)
{
    if (out.size() != expected.size())
        return -1;

    int differing = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != expected[i])
            ++differing;
    return differing;
}

/** The loaded plug-in on a mono track that keeps its channel count, ready for its first block. */
class Vst3MonoTrack : public LoadedDeliverableTest<Bundle>
{
protected:
    void SetUp() override
    {
        LoadedDeliverableTest<Bundle>::SetUp();
        auto* component = vst3Component (plugin());
        ASSERT_NE (component, nullptr);
        track = std::make_unique<Vst3Playback> (*component, 2, 2);
        ASSERT_NE (track->audioProcessor(), nullptr);
        arrangeMonoTrack (*track);
    }

    void TearDown() override
    {
        track.reset();
        LoadedDeliverableTest<Bundle>::TearDown();
    }

    /** The tone rendered by another instance arranged as asked, the second input (if any)
        carrying the second tone. */
    std::vector<float> referenceRender (Vst::SpeakerArrangement arrangement)
    {
        juce::String error;
        auto reference = quelm::host::loadPlugin (juce::File (GetParam().path), hostSampleRate, hostBlockSize, error);
        EXPECT_NE (reference.instance, nullptr) << error;
        auto* component = reference.instance != nullptr ? vst3Component (*reference.instance) : nullptr;
        if (component == nullptr)
            return {};

        const int channels = Vst::SpeakerArr::getChannelCount (arrangement);
        Vst3Playback playback (*component, channels, channels);
        // Started twice, as the instance it is compared with: a start after the first does
        // not set everything up afresh (the reverb rings on at the same rate).
        for (int start = 0; start < 2; ++start)
            EXPECT_EQ (playback.arrange (arrangement, arrangement), kResultTrue);
        return render (playback, channels > 1, secondTone);
    }

    std::unique_ptr<Vst3Playback> track;
};

TEST_P (Vst3MonoTrack, PlaysAfterTheHostAsksForStereoInAndMonoOut)
{
    const auto out = render (*track, true, [] (std::vector<float>& second, int) { std::fill (second.begin(), second.end(), 0.0f); });

    double energy = 0.0;
    bool finite = true;
    for (float s : out)
    {
        finite = finite && std::isfinite (s);
        energy += (double) s * s;
    }
    EXPECT_TRUE (finite);
    EXPECT_GT (energy / (double) out.size(), 1.0e-4) << "the first output is silent";
}

TEST_P (Vst3MonoTrack, TheFirstInputIsTheMonoSourceWhateverTheSecondHolds)
{
    const auto expected = referenceRender (mono);

    // The second input as an offline export leaves it: loud garbage, changing from block to block.
    const auto out = render (*track, true, [] (std::vector<float>& second, int block)
    {
        juce::Random random (block);
        for (float& s : second)
            s = 4.0f * (random.nextFloat() - 0.5f);
    });

    EXPECT_EQ (differingSamples (out, expected), 0) << "samples differ from the mono track's";

    // A host that reads the second output hears the same sound, not one side.
    EXPECT_EQ (track->output (1), track->output (0));
}

TEST_P (Vst3MonoTrack, AskingForStereoOutAgainPlaysBothInputs)
{
    const auto expected = referenceRender (stereo);

    // The track turned stereo (or its strict channel count switched off): the host asks for
    // stereo in and out again, the buses it has.
    EXPECT_EQ (track->arrange (stereo, stereo), kResultTrue);

    EXPECT_EQ (differingSamples (render (*track, true, secondTone), expected), 0) << "samples differ from the stereo track's";
}

const Bundle vst3[] = { { "VST3", QUELM_TEST_VST3_BUNDLE } };

INSTANTIATE_TEST_SUITE_P (Deliverables, Vst3MonoTrack, testing::ValuesIn (vst3), LabelName());

} // namespace
