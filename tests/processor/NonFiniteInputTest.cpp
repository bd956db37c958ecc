// Faulty input from whatever plays before the plug-in (NaN, infinities, absurd
// magnitudes) costs at most the block it arrives in: it goes in as silence, the output
// stays finite and is back at its level a few hundred milliseconds later, whatever pedal
// plays, also when the fault lands inside a change of preset. And should a stage after
// the board ever hold a non-finite value, it is cleared within the block.

#include "ProcessorTestSupport.h"

#include "engine/processor/StateStream.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <functional>
#include <limits>
#include <string>

namespace quelm::test
{
namespace
{

constexpr int blocksPerSecond = (int) (testSampleRate / testBlockSize);
constexpr int recoveryBlocks = (int) (0.3 * blocksPerSecond);   // "back at its level" from here on
constexpr float levelTolerance = 0.1f;                           // of the level without the fault

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

/** A steady sine, a little different on each channel. */
void fillSine (juce::AudioBuffer<float>& buffer, long long start)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, (float) (0.25 * std::sin (2.0 * M_PI * (220.0 + 3.0 * c) * (double) (start + i) / testSampleRate)));
}

/** A fault in the input, and the samples it spoils. */
struct Fault
{
    const char* name;
    float value;        // what the spoilt samples hold (alternating in sign for a block)
    bool wholeBlock;    // else one sample of the right channel
};

const Fault faults[] = {
    { "one NaN sample", nan, false },
    { "a block of infinities", inf, true },
    { "a block of 3e38", 3.0e38f, true },   // finite, but it overflows any filter it enters
};

/** Puts value (or, with silence, 0) where the fault spoils the block. */
void spoil (juce::AudioBuffer<float>& buffer, const Fault& fault, bool silence = false)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (fault.wholeBlock || (c == 1 && i == 100))
                buffer.setSample (c, i, silence ? 0.0f : ((i + c) % 2 == 0 ? fault.value : -fault.value));
}

/** The processor's state with `type` in slot 1 at every knob 0.5, amplifier model `model`
    and the ambience mix `mix`. */
std::vector<std::uint8_t> stateWith (AmpSimAudioProcessor& processor, PedalType type, int model, float mix = 0.0f)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    std::vector<std::uint8_t> state ((const std::uint8_t*) block.getData(), (const std::uint8_t*) block.getData() + block.getSize());

    const auto put = [&state] (int at, const void* word) { std::memcpy (state.data() + at, word, 4); };
    const float half = 0.5f, off = 0.0f;
    for (int knob = 0; knob < PedalBoard::knobsPerSlot; ++knob)
        put (4 * (firstBoardParameter + knob), &half);
    put (4 * firstBypassParameter, &off);
    put (4 * ambienceMixParameter, &mix);
    put (4 * StateLayout::parameterCount, &model);
    put (4 * StateLayout::parameterCount + 12, &type);
    return state;
}

void restore (AmpSimAudioProcessor& processor, const std::vector<std::uint8_t>& state)
{
    processor.restoreState (state.data(), (int) state.size(), false);
}

/** The largest difference of the block peaks from the reference's, relative to them. */
float levelDeviation (const juce::AudioBuffer<float>& heard, const juce::AudioBuffer<float>& reference)
{
    float worst = 0.0f;
    for (int c = 0; c < heard.getNumChannels(); ++c)
    {
        const float wanted = peakOf (reference, c);
        worst = std::max (worst, std::abs (peakOf (heard, c) - wanted) / (wanted + 1.0e-3f));
    }
    return worst;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

struct Scenario
{
    PedalType type;
    bool changeInFlight;   // each fault arrives one block into a change of model and pedal
};

void PrintTo (const Scenario& s, std::ostream* os)
{
    *os << "pedal type " << s.type << (s.changeInFlight ? " inside a change" : "");
}

class FaultyInput : public ::testing::TestWithParam<Scenario> {};

TEST_P (FaultyInput, CostsAtMostItsBlock)
{
    const Scenario scenario = GetParam();

    // Triplets: one hears the faults, one silence in their place, one the sine alone.
    auto faulty = makePreparedProcessor();
    auto silenced = makePreparedProcessor();
    auto clean = makePreparedProcessor();
    AmpSimAudioProcessor* const processors[] = { faulty.get(), silenced.get(), clean.get() };

    // In a change the slot switches to the next type, and the model between a drive and a clean one.
    const PedalType next = scenario.type % (numPedalTypes - 1) + 1;
    const std::vector<std::uint8_t> states[2] = { stateWith (*clean, scenario.type, 3), stateWith (*clean, next, 6) };
    for (auto* p : processors)
        restore (*p, states[0]);

    juce::AudioBuffer<float> buffers[3] { { 2, testBlockSize }, { 2, testBlockSize }, { 2, testBlockSize } };
    juce::AudioBuffer<float>& heard = buffers[0];
    juce::MidiBuffer midi;
    long long position = 0;

    const auto play = [&] (const Fault* fault)
    {
        for (int k = 0; k < 3; ++k)
        {
            fillSine (buffers[k], position);
            if (fault != nullptr && k < 2)
                spoil (buffers[k], *fault, k == 1);
            processors[k]->processBlock (buffers[k], midi);
        }
        position += testBlockSize;
    };

    for (int b = 0; b < blocksPerSecond / 2; ++b)
        play (nullptr);

    int shown = 0;
    for (const Fault& fault : faults)
    {
        if (scenario.changeInFlight)
        {
            shown = 1 - shown;
            for (auto* p : processors)
                restore (*p, states[shown]);
            play (nullptr);
            ASSERT_NE (faulty->getFadingEngineIndex(), AmpSimAudioProcessor::noEngine) << "no change in flight";
        }

        float worst = 0.0f;
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            play (b == 0 ? &fault : nullptr);
            ASSERT_TRUE (allFinite (heard)) << fault.name << ", block " << b;
            ASSERT_TRUE (sameSamples (heard, buffers[1])) << fault.name << " is not heard as silence, block " << b;
            if (b >= recoveryBlocks)
                worst = std::max (worst, levelDeviation (heard, buffers[2]));
        }
        EXPECT_LT (worst, levelTolerance) << fault.name << ": not back at its level " << recoveryBlocks * 1000 / blocksPerSecond
                                          << " ms after";
    }
}

std::vector<Scenario> everyPedalType()
{
    std::vector<Scenario> scenarios;
    for (bool change : { false, true })
        for (PedalType t = 0; t < numPedalTypes; ++t)
            scenarios.push_back ({ t, change });
    return scenarios;
}

INSTANTIATE_TEST_SUITE_P (NonFiniteInput, FaultyInput, ::testing::ValuesIn (everyPedalType()),
                          [] (const ::testing::TestParamInfo<Scenario>& info)
                          {
                              return "Pedal" + std::to_string (info.param.type) + (info.param.changeInFlight ? "InAChange" : "");
                          });

/** A stage after the board found holding a NaN (as if it had made one itself). */
struct StageFault
{
    const char* stage;
    std::function<void (AmpSimAudioProcessor&)> poison;
};

AmpEngine& playingEngine (AmpSimAudioProcessor& p) { return p.engines[p.getActiveEngineIndex()]; }

const StageFault stageFaults[] = {
    { "the model equaliser", [] (AmpSimAudioProcessor& p) { p.equalisers[p.getActiveEngineIndex()].channelFilters[1].peakBiquad.z1 = Float4 (nan); } },
    { "the engine's splitter", [] (AmpSimAudioProcessor& p) { playingEngine (p).channelUnits[0].splitA.units[0].sections[0].w1 = Float4 (nan); } },
    { "an engine low-pass", [] (AmpSimAudioProcessor& p) { playingEngine (p).lowPass[1][3][0].z2 = Float4 (inf); } },
    { "a cabinet delay", [] (AmpSimAudioProcessor& p) { auto& line = p.delayStage.units[2].line; std::fill_n (line.ring, line.size, Float4 (nan)); } },
    { "the drive equaliser", [] (AmpSimAudioProcessor& p) { p.driveFilters[1].z1 = Float4 (nan); } },
    { "the ambience", [] (AmpSimAudioProcessor& p) { p.ambience.combsLeft[3].dampingState = Float4 (nan); } },
    { "the cabinet filters", [] (AmpSimAudioProcessor& p) { p.cabinetFilters.highPass.z2 = Float4 (-inf); } },
    { "the cabinet resonator", [] (AmpSimAudioProcessor& p) { p.resonator.bandPass.z1 = Float4 (nan); } },
};

class NonFiniteStage : public ::testing::TestWithParam<int> {};

TEST_P (NonFiniteStage, IsClearedWithinItsBlock)
{
    const StageFault& fault = stageFaults[GetParam()];
    auto poisoned = makePreparedProcessor();
    auto clean = makePreparedProcessor();

    // A drive model (its equaliser plays) with the ambience in the mix, the delay pedal in slot 1.
    const auto state = stateWith (*clean, 1, 3, 0.5f);
    restore (*poisoned, state);
    restore (*clean, state);

    juce::AudioBuffer<float> heard (2, testBlockSize), reference (2, testBlockSize);
    juce::MidiBuffer midi;
    long long position = 0;
    const auto play = [&]
    {
        fillSine (heard, position);
        fillSine (reference, position);
        position += testBlockSize;
        poisoned->processBlock (heard, midi);
        clean->processBlock (reference, midi);
    };

    for (int b = 0; b < blocksPerSecond / 2; ++b)
        play();

    fault.poison (*poisoned);

    float worst = 0.0f;
    for (int b = 0; b < blocksPerSecond; ++b)
    {
        play();
        ASSERT_TRUE (allFinite (heard)) << fault.stage << ", block " << b;
        if (b >= recoveryBlocks)
            worst = std::max (worst, levelDeviation (heard, reference));
    }
    EXPECT_LT (worst, levelTolerance) << fault.stage << ": not back at its level " << recoveryBlocks * 1000 / blocksPerSecond
                                      << " ms after";
}

INSTANTIATE_TEST_SUITE_P (NonFiniteState, NonFiniteStage, ::testing::Range (0, (int) std::size (stageFaults)),
                          [] (const ::testing::TestParamInfo<int>& info)
                          {
                              std::string name;
                              for (const char* c = stageFaults[info.param].stage; *c != 0; ++c)
                                  if (std::isalpha ((unsigned char) *c))
                                      name += (name.empty() || c[-1] == ' ') ? (char) std::toupper ((unsigned char) *c) : *c;
                              return name;
                          });

TEST (NonFiniteState, PrepareToPlayStartsTheEqualisersFromSilence)
{
    auto processor = makePreparedProcessor();
    runBlocks (*processor, 20);
    for (auto& equaliser : processor->equalisers)
        equaliser.channelFilters[0].compoundBiquad.z2 = Float4 (nan);

    processor->prepareToPlay (testSampleRate, testBlockSize);
    for (const auto& equaliser : processor->equalisers)
        for (const auto& filter : equaliser.channelFilters)
            for (const Float4 value : { filter.peakBiquad.z1, filter.peakBiquad.z2, filter.compoundBiquad.z1,
                                        filter.compoundBiquad.z2, filter.peakPipeline, filter.compoundPipeline })
                EXPECT_TRUE (simdIsZero (value.v));
}

} // namespace
} // namespace quelm::test
