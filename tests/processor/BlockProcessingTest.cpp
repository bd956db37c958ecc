// processBlock: channel paths, the chain steps after the reverb, room size,
// meters, the scope ring and blocks longer than the frame buffer.

#include "ProcessorTestSupport.h"

#include "engine/processor/ChainSteps.h"

namespace quelm::test
{
namespace
{

// The mono input processor gets 123 on its second input channel. Its output must match bit for
// bit, over 40 blocks, a stereo processor fed the same signal on both inputs.
TEST (BlockProcessing, MonoToStereoEqualsStereoWithTheSameSignalOnBothInputs)
{
    auto mono = makePreparedProcessor (1, 2);
    auto stereo = makePreparedProcessor (2, 2);
    juce::MidiBuffer midi;

    for (int block = 0; block < 40; ++block)
    {
        juce::AudioBuffer<float> a (2, testBlockSize), b (2, testBlockSize);
        for (int i = 0; i < testBlockSize; ++i)
        {
            const float x = testSignal (0, block * testBlockSize + i);
            a.setSample (0, i, x);
            a.setSample (1, i, 123.0f);   // the unused second channel must not leak in
            b.setSample (0, i, x);
            b.setSample (1, i, x);
        }
        mono->processBlock (a, midi);
        stereo->processBlock (b, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < testBlockSize; ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "block " << block << " channel " << c;
    }
}

TEST (BlockProcessing, StereoAndMonoPathsGiveFiniteSound)
{
    // Three layouts are checked, given as input and output channel counts: 2 to 2, 1 to 2 and 1 to
    // 1.
    for (auto [in, out] : { std::pair { 2, 2 }, std::pair { 1, 2 }, std::pair { 1, 1 } })
    {
        auto processor = makePreparedProcessor (in, out);
        // The buffer needs as many channels as the wider side of the layout. Each output channel
        // must then peak above 1e-3, about -60 dBFS.
        const auto last = runBlocks (*processor, 50, testBlockSize, std::max (in, out));
        EXPECT_TRUE (allFinite (last));
        for (int c = 0; c < out; ++c)
            EXPECT_GT (peakOf (last, c), 1.0e-3f) << in << "→" << out << " channel " << c;
    }
}

TEST (BlockProcessing, MonoToMonoRunsTheLeftPathOnly)
{
    auto processor = makePreparedProcessor (1, 1);
    auto meters = processor->makeMeterReader();
    // The current width is read before the knob moves, so the test can show that it never changes.
    const float widthBefore = processor->widthSmoother.current;
    setHostValue (*processor, cabinetStereoParameter, 0.1f);

    const auto last = runBlocks (*processor, 20, testBlockSize, 1);
    EXPECT_TRUE (allFinite (last));

    // The width step is skipped: its smoother has a new target but never moves.
    EXPECT_EQ (processor->widthSmoother.target, 0.1f);
    EXPECT_EQ (processor->widthSmoother.current, widthBefore);

    // The scope carries the output in both lanes; the output meter's right lane stays silent.
    const Float4 newest = processor->scopeBuffer.read (processor->scopeWriteIndex);
    // Lane 0 of the newest scope frame is the block's last output sample.
    EXPECT_EQ (newest.getLane0(), last.getSample (0, testBlockSize - 1));
    EXPECT_EQ (newest.getLane1(), newest.getLane0());

    int numIn = 0, numOut = 0;
    // The levels are ordered input left, input right, output left and output right; -100 is the
    // reading for silence.
    const auto levels = processor->getMeterLevels (meters, numIn, numOut);
    EXPECT_EQ (numIn, 1);
    EXPECT_EQ (numOut, 1);
    EXPECT_GT (levels[2], -100.0f);
    // With a single input and a single output, both right lanes stay at the silence floor.
    EXPECT_NEAR (levels[1], -100.0f, 1.0e-3f);
    EXPECT_NEAR (levels[3], -100.0f, 1.0e-3f);
}

TEST (BlockProcessing, RoomSizeFollowsTheKnobInThirds)
{
    auto processor = makePreparedProcessor();
    // The cases bracket the steps. 0.28 still gives size 0 and 0.3 gives 1; 0.5 still gives 1 and
    // 0.58 gives 2.
    const std::pair<float, int> cases[] = { { 0.0f, 0 }, { 0.2f, 0 }, { 0.28f, 0 }, { 0.3f, 1 }, { 0.5f, 1 },
                                            { 0.58f, 2 }, { 0.9f, 2 }, { 1.0f, 2 } };

    for (auto [knob, size] : cases)
    {
        setHostValue (*processor, ambienceRoomSizeParameter, knob);
        // One block is processed so that the processor takes up the knob before both copies of the
        // room size are read.
        runBlocks (*processor, 1);
        EXPECT_EQ (processor->ambience.roomSize.load(), size) << knob;
        EXPECT_EQ (processor->ambience.lastRoomSize, size) << knob;
    }
}

TEST (BlockProcessing, AmbienceRestsAtMixZeroAndComesBackWithoutItsOldTail)
{
    // Both play into a long room; then one turns the mix down to 0 while the sound goes on
    // and stops, the other keeps it up. Turned fully up over silence, only the second one
    // still holds a tail.
    double tailEnergy[2] = {};
    for (int k = 0; k < 2; ++k)
    {
        auto p = makePreparedProcessor();
        setHostValue (*p, ambienceDecayParameter, 1.0f);
        setHostValue (*p, ambienceMixParameter, 0.6f);
        // Both runs share one position counter, so the second run goes on with the same test
        // signal.
        long long position = 0;
        runBlocks (*p, 40, testBlockSize, 2, &position);

        const bool rests = k == 0;
        setHostValue (*p, ambienceMixParameter, rests ? 0.0f : 0.6f);
        runBlocks (*p, 40, testBlockSize, 2, &position);

        juce::AudioBuffer<float> buffer (2, testBlockSize);
        juce::MidiBuffer midi;
        // Processes cleared blocks and, when given a pointer, adds the energy of both channels.
        const auto silentBlocks = [&] (int count, double* energy)
        {
            for (int b = 0; b < count; ++b)
            {
                buffer.clear();
                p->processBlock (buffer, midi);
                for (int c = 0; c < 2 && energy != nullptr; ++c)
                    for (int i = 0; i < testBlockSize; ++i)
                        *energy += (double) buffer.getSample (c, i) * buffer.getSample (c, i);
            }
        };
        silentBlocks (40, nullptr);   // the chain before the reverb rings out
        // The lines must not still be clearing when the mix comes back up, so any energy measured
        // afterwards reflects what the lines hold.
        EXPECT_FALSE (p->ambience.isClearingLines());

        setHostValue (*p, ambienceMixParameter, 1.0f);
        silentBlocks (60, &tailEnergy[k]);
    }

    EXPECT_GT (tailEnergy[1], 1.0e-2);
    // A factor of 1e-5 is -50 dB: the resting ambience must hold almost nothing of its old tail.
    EXPECT_LT (tailEnergy[0], 1.0e-5 * tailEnergy[1]);   // what is left comes from the cabinet's ring-out
}

TEST (BlockProcessing, WidthOneKeepsTheImageAndZeroFoldsItToMono)
{
    const float dryL = 0.3f, dryR = -0.1f, wetL = 0.05f, wetR = 0.2f, m = 0.25f;
    // Here l = 0.25 × 0.05 + 0.75 × 0.3 = 0.2375 and r = 0.25 × 0.2 + 0.75 × -0.1 = -0.025.
    const float l = m * wetL + (1.0f - m) * dryL;
    const float r = m * wetR + (1.0f - m) * dryR;

    const auto full = mixAndWidth (dryL, dryR, wetL, wetR, m, 1.0f);
    // Exact equality: width 1 must pass the mix through without even rounding changes.
    EXPECT_EQ (full.left, l);
    EXPECT_EQ (full.right, r);

    const auto folded = mixAndWidth (dryL, dryR, wetL, wetR, m, 0.0f);
    // Folded, both sides become (0.2375 - 0.025) × 0.697 ≈ 0.1481.
    EXPECT_FLOAT_EQ (folded.left, (l + r) * 0.697f);
    EXPECT_EQ (folded.right, folded.left);

    EXPECT_EQ (mixMono (dryL, wetL, m), l);
}

TEST (BlockProcessing, WidthZeroMakesBothOutputsEqual)
{
    auto processor = makePreparedProcessor();
    setHostValue (*processor, cabinetStereoParameter, 0.0f);
    processor->prepareToPlay (testSampleRate, testBlockSize);   // no width ramp

    const auto last = runBlocks (*processor, 30);
    // Exact equality on every sample, not just closeness.
    for (int i = 0; i < testBlockSize; ++i)
        ASSERT_EQ (last.getSample (0, i), last.getSample (1, i)) << i;
}

TEST (BlockProcessing, BoostTriplesBeforeTheSoftClip)
{
    for (float x : { -40.0f, -1.0f, -0.01f, 0.0f, 0.01f, 0.4f, 3.0f, 1000.0f })
    {
        // The four lanes carry x, -x, 0.5x and 0. With the argument 2.0 the expected curve has
        // slope 3 at zero. For x = 0.4 that gives 1 - e^-1.2 ≈ 0.699.
        const Float4 y = boostAndSoftClip (Float4 (x, -x, 0.5f * x, 0.0f), 2.0f);
        const float expected = x > 0.0f ? 1.0f - std::exp (-3.0f * x) : std::exp (3.0f * x) - 1.0f;
        EXPECT_NEAR (y.getLane0(), expected, 2.0e-6f) << x;
        for (int lane = 0; lane < 4; ++lane)
        {
            // For x = 1000, e^-3000 underflows to 0 and the output reaches exactly 1, which LE
            // allows. Inputs below 1 in magnitude must stay strictly under full scale.
            EXPECT_LE (std::abs (y.lane (lane)), 1.0f) << x;
            if (std::abs (x) < 1.0f)
            {
                EXPECT_LT (std::abs (y.lane (lane)), 1.0f) << x;
            }
        }
        // The curve is odd: a negated input gives the exactly negated output.
        EXPECT_EQ (y.getLane1(), -y.getLane0()) << x;
    }
}

TEST (BlockProcessing, MetersHandOverPeaksOncePerBlock)
{
    auto processor = makePreparedProcessor();
    auto meters = processor->makeMeterReader();
    setHostValue (*processor, ampGainParameter, 0.5f);   // input gain 0.5³ × 8 = 1
    processor->prepareToPlay (testSampleRate, testBlockSize);
    juce::MidiBuffer midi;
    int numIn = 0, numOut = 0;

    // Nothing has ended yet.
    EXPECT_EQ (processor->getMeterLevels (meters, numIn, numOut), (std::array<float, 4> { -100.0f, -100.0f, -100.0f, -100.0f }));
    EXPECT_EQ (numIn, 2);
    EXPECT_EQ (numOut, 2);

    juce::AudioBuffer<float> buffer (2, testBlockSize);
    buffer.clear();
    // The input peaks are |-0.25| on the left, about -12.04 dB, and 0.5 on the right, about -6.02
    // dB.
    buffer.setSample (0, 10, -0.25f);
    buffer.setSample (1, 20, 0.5f);
    processor->processBlock (buffer, midi);

    // A block of no samples still ends a block; the peaks so far are handed over.
    juce::AudioBuffer<float> empty (2, 0);
    processor->processBlock (empty, midi);

    auto levels = processor->getMeterLevels (meters, numIn, numOut);
    // The negative sample is metered by its magnitude.
    EXPECT_FLOAT_EQ (levels[0], 20.0f * std::log10 (0.25f));
    EXPECT_FLOAT_EQ (levels[1], 20.0f * std::log10 (0.5f));
    EXPECT_GT (levels[2], -100.0f);

    // No block in between: nothing to hand over.
    EXPECT_EQ (processor->getMeterLevels (meters, numIn, numOut), (std::array<float, 4> { -100.0f, -100.0f, -100.0f, -100.0f }));

    // The taken peaks are gone: the next block starts afresh.
    buffer.clear();
    buffer.setSample (0, 5, 0.125f);
    processor->processBlock (buffer, midi);
    levels = processor->getMeterLevels (meters, numIn, numOut);
    EXPECT_FLOAT_EQ (levels[0], 20.0f * std::log10 (0.125f));
    // The right input's 0.5 from the earlier block was taken already, so this block reports the
    // floor there.
    EXPECT_NEAR (levels[1], -100.0f, 1.0e-3f);
}

TEST (BlockProcessing, ScopeRingHoldsTheLastOutputFrames)
{
    auto processor = makePreparedProcessor();
    const auto last = runBlocks (*processor, 3);
    const int newest = processor->scopeWriteIndex;

    // Frame newest - back must hold output sample testBlockSize - 1 - back. This requires
    // ScopeRing::size to be no larger than testBlockSize.
    for (int back = 0; back < ScopeRing::size; ++back)
    {
        const Float4 frame = processor->scopeBuffer.read (newest - back);
        const int i = testBlockSize - 1 - back;
        EXPECT_EQ (frame.getLane0(), last.getSample (0, i));
        EXPECT_EQ (frame.getLane1(), last.getSample (1, i));
        EXPECT_EQ (frame.getLane2(), 0.0f);
    }

    // Scaling multiplies the frames held in the ring in place.
    processor->scopeBuffer.scale (0.5f);
    EXPECT_EQ (processor->scopeBuffer.read (newest).getLane0(), 0.5f * last.getSample (0, testBlockSize - 1));

    // Preparing again resets the write index to 0 and clears the stored frames.
    processor->prepareToPlay (testSampleRate, testBlockSize);
    EXPECT_EQ (processor->scopeWriteIndex, 0);
    EXPECT_EQ (processor->scopeBuffer.read (newest).getLane0(), 0.0f);
}

TEST (BlockProcessing, LongBlocksRunInChunksAndMatchShortBlocks)
{
    // One block of 40000 samples against blocks of 16000, 16000 and 8000.
    auto longBlocks = makePreparedProcessor();
    auto shortBlocks = makePreparedProcessor();
    // Both processors first run 8 blocks, so the long signal starts at sample 8 × testBlockSize on
    // matching state.
    runBlocks (*longBlocks, 8);
    runBlocks (*shortBlocks, 8);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> whole (2, 40000);
    fillTestSignal (whole, 8 * testBlockSize);
    juce::AudioBuffer<float> pieces (whole);

    longBlocks->processBlock (whole, midi);
    for (auto [start, length] : { std::pair { 0, 16000 }, std::pair { 16000, 16000 }, std::pair { 32000, 8000 } })
    {
        // The part buffer points into pieces' own channel memory at offset start, so each short
        // block is processed in place inside pieces.
        juce::AudioBuffer<float> part (pieces.getArrayOfWritePointers(), 2, start, length);
        shortBlocks->processBlock (part, midi);
    }

    ASSERT_TRUE (allFinite (whole));
    // Chunking must be invisible: every sample of both channels must match exactly.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 40000; ++i)
            ASSERT_EQ (whole.getSample (c, i), pieces.getSample (c, i)) << "channel " << c << " sample " << i;
}

TEST (BlockProcessing, ALongBlockRampsItsControlsOverTheWholeBlock)
{
    auto processor = makePreparedProcessor();
    // Knob 0.25 gives a smoother target of 0.5, as the checks below show.
    setHostValue (*processor, ampOutputParameter, 0.25f);
    const float from = processor->outputSmoother.current;
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> buffer (2, 70000);
    fillTestSignal (buffer, 0);
    processor->processBlock (buffer, midi);

    EXPECT_TRUE (allFinite (buffer));
    // One ramp over all 70000 samples, ended exactly at the block's end.
    EXPECT_FALSE (processor->outputSmoother.isRamping());
    // The step spreads the whole distance over 70000 samples: one ramp per block, not per chunk.
    EXPECT_FLOAT_EQ (processor->outputSmoother.step, (0.5f - from) / 70000.0f);
    // Float accumulation over 70000 steps leaves current only near 0.5, while next() returns the
    // target exactly once the ramp has ended.
    EXPECT_NEAR (processor->outputSmoother.current, 0.5f, 2.0e-3f);
    EXPECT_EQ (processor->outputSmoother.next(), 0.5f);
}

TEST (BlockProcessing, AnEmptyBlockBetweenChangesLeavesTheSoundAsWithout)
{
    // Gain 0.5 -> 0.9 with an empty block between, then 0.8 (and every other control the
    // block ramps likewise): the empty block must not leave a ramp behind for the next
    // change to jump over.
    auto plain = makePreparedProcessor();
    auto withEmpty = makePreparedProcessor();
    const int smoothed[] = { ampGainParameter, ampOutputParameter, ampBoostParameter, ambienceMixParameter,
                             cabinetStereoParameter, ampLowParameter, ampPresenceParameter, ambienceDecayParameter };
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> empty (2, 0);
    long long positions[2] = {};

    // Runs the plain processor and then the other for the same number of blocks. Each has its own
    // signal position and collects its left channel.
    const auto play = [&] (int blocks, std::vector<float>* out[2])
    {
        AmpSimAudioProcessor* processors[2] = { plain.get(), withEmpty.get() };
        for (int p = 0; p < 2; ++p)
        {
            juce::AudioBuffer<float> buffer (2, testBlockSize);
            for (int b = 0; b < blocks; ++b)
            {
                fillTestSignal (buffer, positions[p]);
                positions[p] += testBlockSize;
                processors[p]->processBlock (buffer, midi);
                out[p]->insert (out[p]->end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + testBlockSize);
            }
        }
    };
    const auto setBoth = [&] (float value)
    {
        for (int index : smoothed)
        {
            setHostValue (*plain, index, value);
            setHostValue (*withEmpty, index, value);
        }
    };

    std::vector<float> a, b;
    std::vector<float>* out[2] = { &a, &b };
    setBoth (0.5f);
    play (4, out);
    setBoth (0.9f);
    // The amplifier model changes on both processors, so the empty block is the only difference
    // between them.
    plain->setAmpModel (5);
    withEmpty->setAmpModel (5);
    withEmpty->processBlock (empty, midi);
    play (2, out);
    setBoth (0.8f);
    play (4, out);

    ASSERT_EQ (a.size(), b.size());
    float largestStep = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Outputs must match bit for bit. The largest sample-to-sample step must also stay under
        // 0.05, so neither run jumps at a change.
        ASSERT_EQ (a[i], b[i]) << "sample " << i;
        if (i > 0)
            largestStep = std::max (largestStep, std::abs (b[i] - b[i - 1]));
    }
    EXPECT_LT (largestStep, 0.05f);
}

} // namespace
} // namespace quelm::test
