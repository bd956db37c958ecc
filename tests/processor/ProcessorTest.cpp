// The processor as constructed and prepared: initial state, host parameters,
// identity and bus layouts.

#include "ProcessorTestSupport.h"

#include "engine/params/FormatParameterValue.h"

namespace quelm::test
{
namespace
{

// A processor that is constructed but never prepared must already hold the initial preset: its
// first numMainParameters host values match initialMainValues exactly, and every later host
// parameter (the slot knobs and bypasses) reads 0.
TEST (Processor, StartsWithTheInitialPresetAndNoEngineYet)
{
    AmpSimAudioProcessor processor;

    // hostValues reads get() on each of the numHostParameters parameters in index order, so
    // values[i] is parameter i.
    const auto values = hostValues (processor);
    for (int i = 0; i < numMainParameters; ++i)
        EXPECT_EQ (values[(size_t) i], initialMainValues[i]) << "parameter " << i;
    for (int i = numMainParameters; i < numHostParameters; ++i)
        EXPECT_EQ (values[(size_t) i], 0.0f) << "parameter " << i;

    EXPECT_EQ (processor.getAmpModel(), 2);
    EXPECT_EQ (processor.getCabinet(), 6);
    EXPECT_EQ (processor.getAmbienceCharacter(), 2);
    EXPECT_FALSE (processor.driveChannel.load());
    // Every board slot starts on type 0.
    for (int slot = 0; slot < PedalBoard::numSlots; ++slot)
        EXPECT_EQ (processor.pedalBoard.getSelectedType (slot), 0);
    EXPECT_EQ (processor.getPresetSelection().category, 0);
    EXPECT_EQ (processor.getPresetSelection().index, 0);
    EXPECT_FALSE (processor.getPresetSelection().modified);

    // The initial model went into engine 1 and waits for the first block.
    EXPECT_EQ (processor.getActiveEngineIndex(), AmpSimAudioProcessor::noEngine);
    EXPECT_EQ (processor.getPendingEngineIndex(), 1);
    EXPECT_EQ (processor.engines[1].setIndex, 3);   // AmericanClean2's table set
    EXPECT_EQ (processor.engines[0].setIndex, 4);   // the start-up tables
}

// One host parameter to check: its index, the ID it must report and its display name.
struct ParameterCase
{
    int index;
    const char* id;
    const char* name;
};

class HostParameterNames : public ::testing::TestWithParam<ParameterCase> {};

TEST_P (HostParameterNames, HaveTheirIdAndName)
{
    AmpSimAudioProcessor processor;
    const auto& c = GetParam();
    auto* parameter = processor.getHostParameter (c.index);
    ASSERT_NE (parameter, nullptr);
    EXPECT_EQ (parameter->getParameterID(), juce::String (c.id));
    // getName is asked for up to 100 characters, so none of these names may come back shortened.
    EXPECT_EQ (parameter->getName (100), juce::String (c.name));
    EXPECT_EQ (parameter->getParameterIndex(), c.index);
    // No parameter carries a unit label.
    EXPECT_EQ (parameter->getLabel(), juce::String());
}

// Main rows carry their index as an ID prefix ("0Amp Gain"), slot rows do not. The cases take the
// ends of each group: with 4 slots of 6 knobs the knobs fill 12..35 (12 + 24 = 36), and the four
// slot bypasses fill 36..39.
INSTANTIATE_TEST_SUITE_P (Processor, HostParameterNames, ::testing::Values (
    ParameterCase { 0, "0Amp Gain", "Amp Gain" },
    ParameterCase { 3, "3Ambience Decay", "Ambience Decay" },
    ParameterCase { 11, "11Bypass", "Bypass" },
    ParameterCase { 12, "Slot 1 param 1", "Slot 1 param 1" },
    ParameterCase { 35, "Slot 4 param 6", "Slot 4 param 6" },
    ParameterCase { 36, "Slot 1 bypass", "Slot 1 bypass" },
    ParameterCase { 39, "Slot 4 bypass", "Slot 4 bypass" }),
    [] (const ::testing::TestParamInfo<ParameterCase>& info) { return "Index" + std::to_string (info.param.index); });

// With 40 parameters, index 40 is past the end and getHostParameter returns nullptr. Every range
// is 0..1, linear (skew 1) and unstepped (interval 0).
TEST (Processor, HasFortyLinearParametersWithTheTableDefaults)
{
    AmpSimAudioProcessor processor;
    ASSERT_EQ (processor.getParameters().size(), numHostParameters);
    EXPECT_EQ (processor.getHostParameter (40), nullptr);

    // Index 3 is the decay row, whose default is 0.5 / 0.9 = 0.5555556.
    const float expectedDefaults[numMainParameters] = { 0.5f, 0.5f, 0.2f, 0.5f / 0.9f, 0.0f, 0.5f,
                                                        0.5f, 0.5f, 0.5f, 0.2f, 0.7f, 0.0f };
    for (int i = 0; i < numHostParameters; ++i)
    {
        auto* parameter = processor.getHostParameter (i);
        const float expected = i < numMainParameters ? expectedDefaults[i] : 0.0f;
        // getDefaultValue is called through the juce::AudioProcessorParameter base class.
        EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue(), expected) << "parameter " << i;
        EXPECT_EQ (parameter->range.start, 0.0f);
        EXPECT_EQ (parameter->range.end, 1.0f);
        EXPECT_EQ (parameter->range.interval, 0.0f);
        EXPECT_EQ (parameter->range.skew, 1.0f);
    }

    // Decay's default is its row default normalised through 0..0.9, not 0.5.
    EXPECT_NEAR (static_cast<juce::AudioProcessorParameter*> (processor.getHostParameter (3))->getDefaultValue(), 0.5555556f, 1e-6f);
}

// The checks cover the name, a tail above zero, no MIDI either way, a single program, zero latency
// and one stereo bus each way named Input and Output.
TEST (Processor, ReportsItsIdentity)
{
    AmpSimAudioProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String ("QUELM"));
    EXPECT_GT (processor.getTailLengthSeconds(), 0.0);   // the chain rings on (ChainTail.h)
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String ("QUELM"));
    // Asking for a program index past the single program gives an empty name.
    EXPECT_EQ (processor.getProgramName (1), juce::String());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (processor.getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

// With hasInput false no input bus is added at all, which differs from adding a disabled set.
struct LayoutCase
{
    const char* label;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool hasInput;
    bool accepted;
};

// Mono or stereo on either side is accepted. A missing input bus, a disabled input, sets wider
// than two channels and two discrete channels (not the named stereo set) are refused.
TEST (Processor, AcceptsMonoAndStereoLayoutsOnly)
{
    using Set = juce::AudioChannelSet;
    const LayoutCase cases[] = {
        { "mono to stereo", Set::mono(), Set::stereo(), true, true },
        { "mono to mono", Set::mono(), Set::mono(), true, true },
        { "stereo to stereo", Set::stereo(), Set::stereo(), true, true },
        { "stereo to mono", Set::stereo(), Set::mono(), true, true },   // answered yes, never applied
        { "no input bus", Set(), Set::stereo(), false, false },
        { "disabled input", Set::disabled(), Set::mono(), true, false },
        { "LCR", Set::createLCR(), Set::createLCR(), true, false },
        { "quadraphonic", Set::quadraphonic(), Set::quadraphonic(), true, false },
        { "two discrete to stereo", Set::discreteChannels (2), Set::stereo(), true, false },
    };

    AmpSimAudioProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        if (c.hasInput)
            layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.label;
    }
}

// isBusesLayoutSupported answers yes to stereo in with mono out, yet setBusesLayout must refuse it
// and leave the starting layout as it was.
TEST (Processor, KeepsItsBusesWhenAskedForStereoInAndMonoOut)
{
    using Set = juce::AudioChannelSet;

    // Through the wrappers' path (setBusesLayout) and through a single bus.
    for (const auto& start : { makeLayout (Set::stereo(), Set::stereo()), makeLayout (Set::mono(), Set::stereo()) })
    {
        AmpSimAudioProcessor processor;
        ASSERT_TRUE (processor.setBusesLayout (start));

        EXPECT_FALSE (processor.setBusesLayout (makeLayout (Set::stereo(), Set::mono())));
        EXPECT_EQ (processor.getBusesLayout(), start);

        // Changing the output bus alone takes another path. With a stereo input the layout stays
        // unchanged; with a mono input it becomes mono to mono.
        processor.getBus (false, 0)->setCurrentLayout (Set::mono());
        if (start.getMainInputChannelSet() == Set::stereo())
            EXPECT_EQ (processor.getBusesLayout(), start);
        else
            EXPECT_EQ (processor.getBusesLayout(), makeLayout (Set::mono(), Set::mono()));
    }
}

// A second prepare at a new rate must reach every stage; on the SIMD stages a single lane is read
// as a sample of the rate.
TEST (Processor, PrepareTwiceLeavesEveryStageAtTheSecondRate)
{
    auto processor = makePreparedProcessor (2, 2, 44100.0);
    setHostValue (*processor, ampGainParameter, 0.9f);
    runBlocks (*processor, 1);
    processor->prepareToPlay (96000.0, 512);

    for (const auto& equaliser : processor->equalisers)
        EXPECT_EQ (equaliser.sampleRate, 96000.0f);
    for (const auto& engine : processor->engines)
        EXPECT_EQ (engine.sampleRate.getLane0(), 96000.0f);
    EXPECT_EQ (processor->delayStage.sampleRate.getLane3(), 96000.0f);
    EXPECT_EQ (processor->resonator.sampleRate.getLane0(), 96000.0f);
    EXPECT_EQ (processor->cabinetFilters.sampleRate.getLane0(), 96000.0f);
    EXPECT_EQ (processor->ambience.sampleRate, 96000.0f);
    EXPECT_EQ (processor->pedalBoard.getSampleRate(), 96000.0f);

    // Each smoother must sit at its target rather than glide, so the second prepare snaps the
    // values instead of ramping them.
    for (const ParamSmoother* s : { &processor->gainSmoother, &processor->outputSmoother, &processor->boostSmoother,
                                    &processor->mixSmoother, &processor->widthSmoother })
    {
        EXPECT_FALSE (s->isRamping());
        EXPECT_EQ (s->current, s->target);
    }
    // Host gain 0.9 gives 0.9 × 0.9 × 0.9 × 8 = 5.832, a cubic law scaled by 8.
    EXPECT_FLOAT_EQ (processor->gainSmoother.target, 0.9f * 0.9f * 0.9f * 8.0f);
    // The output target is twice its host value (0.566 → 1.132), and the width target is the host
    // value itself.
    EXPECT_EQ (processor->outputSmoother.target, initialMainValues[1] * 2.0f);
    EXPECT_EQ (processor->boostSmoother.target, 2.0f);
    EXPECT_EQ (processor->widthSmoother.target, initialMainValues[10]);
}

// A prepare after blocks have played starts the resonances from silence, as the first one
// does; one with nothing played since leaves the silent line alone.
TEST (Processor, PrepareAfterPlayingSilencesTheResonator)
{
    // The line counts as silent only if every ring entry, both band-pass states and the last
    // output are all zero.
    const auto silent = [] (const CabinetResonator& resonator)
    {
        for (int i = 0; i < resonator.line.size; ++i)
            if (! simdIsZero (resonator.line.ring[i]))
                return false;
        return simdIsZero (resonator.bandPass.z1) && simdIsZero (resonator.bandPass.z2)
            && simdIsZero (resonator.line.lastOutput);
    };

    auto processor = makePreparedProcessor();
    EXPECT_TRUE (silent (processor->resonator));
    // A prepare with nothing played since must leave the line silent.
    processor->prepareToPlay (testSampleRate, testBlockSize);
    EXPECT_TRUE (silent (processor->resonator));

    runBlocks (*processor, 20);
    // This is an ASSERT because, if the blocks never reached the resonator, the silence check
    // after the next prepare would prove nothing.
    ASSERT_FALSE (silent (processor->resonator));   // the blocks reached it
    processor->prepareToPlay (testSampleRate, testBlockSize);
    EXPECT_TRUE (silent (processor->resonator));
    // The prepare also rewinds the write position to the start of the ring.
    EXPECT_EQ (processor->resonator.line.writeIndex, 0);
}

TEST (Processor, UnusableHostRatesFallBackToAWorkingRate)
{
    // The rates tried are zero, negative, NaN and far too high, and each must still give finite
    // output after four blocks.
    for (double rate : { 0.0, -48000.0, std::nan (""), 1.0e9 })
    {
        auto processor = makePreparedProcessor (2, 2, rate);
        const auto out = runBlocks (*processor, 4);
        EXPECT_TRUE (allFinite (out)) << rate;
    }
}

TEST (Processor, LowHostRatesKeepTheDriveEqualiserStable)
{
    // The drive models' fixed equaliser sits at up to 6400 Hz, above half of the
    // lowest host rates.
    for (double rate : { 1000.0, 8000.0, 11025.0 })
    {
        auto processor = makePreparedProcessor (2, 2, rate);
        // Model 3 is a drive model, so its fixed equaliser is in the path.
        processor->setAmpModel (3);
        const auto out = runBlocks (*processor, 200);
        EXPECT_TRUE (allFinite (out)) << rate;
        // The peak bound catches output that grows large yet stays finite within the 200 blocks.
        EXPECT_LT (peakOf (out, 0), 4.0f) << rate;
    }
}

// A row of mainParameterSpecs, a value in that row's own units, and the text expected from it.
struct FormatCase
{
    int row;
    float value;
    const char* text;
};

// The expected texts use two decimals below 10 dB and one at -12.25, keep the minus sign on
// -0.004, and round 0.1386 to a whole percent.
TEST (Processor, MainParameterValueTexts)
{
    // Values in each row's own units, as the editor shows them.
    const FormatCase cases[] = {
        { ampGainParameter, 0.5f, "50%" },
        { ambienceDecayParameter, 0.1386f, "14%" },
        { ampLowParameter, 3.5f, "3.50 dB" },
        { ampPresenceParameter, -0.004f, "-0.00 dB" },
        { ampMidParameter, -12.25f, "-12.2 dB" },
        { ampOutputParameter, 0.566f, "0.57 dB" },
    };

    // The row's spec in mainParameterSpecs decides the unit and precision used by
    // formatParameterValue.
    for (const auto& c : cases)
        EXPECT_EQ (formatParameterValue (mainParameterSpecs[c.row], c.value), c.text) << "row " << c.row;
}

} // namespace
} // namespace quelm::test
