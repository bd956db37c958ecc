// What the deliverable tests share: the framework's runtime for a test suite, a fixture
// that loads the deliverable, its parameters without a wrapper's bypass, and a test tone.
#pragma once

#include "tools/host/PluginHosting.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace quelm::test
{

constexpr double hostSampleRate = 48000.0;
constexpr int hostBlockSize = 256;

/** The processor's own parameters, without a format wrapper's bypass. */
inline juce::Array<juce::AudioProcessorParameter*> processorParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    for (auto* p : plugin.getParameters())
        if (p != plugin.getBypassParameter())
            result.add (p);
    return result;
}

/** Channels 0..numChannels-1 of buffer: amplitude × sin (2π f t), f = hz + hzPerChannel × channel,
    t counted in samples from firstSample at hostSampleRate. */
inline void fillSine (juce::AudioBuffer<float>& buffer, int numChannels, int firstSample, float amplitude, float hz,
                      float hzPerChannel = 0.0f)
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const float f = hz + hzPerChannel * (float) channel;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * f
                                                                * (float) (firstSample + i) / (float) hostSampleRate));
    }
}

/** The framework's GUI runtime, started before a suite's first test and ended after its last. */
class JuceRuntimeSuite
{
public:
    static void start() { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void stop() { initialiser.reset(); }

private:
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

/** Loads the deliverable at GetParam().path afresh for every test. Param needs a label
    (the test name) and a path. */
template <typename Param>
class LoadedDeliverableTest : public testing::TestWithParam<Param>
{
protected:
    static void SetUpTestSuite() { JuceRuntimeSuite::start(); }
    static void TearDownTestSuite() { JuceRuntimeSuite::stop(); }

    void SetUp() override
    {
        juce::String error;
        loaded = quelm::host::loadPlugin (juce::File (this->GetParam().path), hostSampleRate, hostBlockSize, error);
        ASSERT_NE (loaded.instance, nullptr) << error;
    }

    void TearDown() override { loaded.instance.reset(); }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    quelm::host::LoadedPlugin loaded;
};

/** The component interface of a hosted VST3 plug-in (null for other formats). */
inline Steinberg::Vst::IComponent* vst3Component (juce::AudioPluginInstance& plugin)
{
    struct Finder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    Finder finder;
    plugin.getExtensions (finder);
    return finder.component;
}

/** The test name of a parameter with a label. */
struct LabelName
{
    template <typename Param>
    std::string operator() (const testing::TestParamInfo<Param>& info) const { return info.param.label; }
};

} // namespace quelm::test
