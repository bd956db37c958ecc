// Super distortion: the band split, the two shaper families, and the output bound of
// the final soft clipper.
#include "EffectPedalTestSupport.h"

#include "pedals/drive/SuperDistortionPedal.h"

#include <array>
#include <gtest/gtest.h>

using namespace quelm;
using namespace quelm::test;

namespace
{
/** RMS of each band of the pedal's own splitter for a sine of the given frequency. */
std::array<double, 4> bandLevels (PDLSuperDistortion& pedal, float sampleRate, double hz)
{
    // The splitter is cleared so each measurement starts from silence. RMS is taken over the
    // second half of one second of sine, after the filters have settled.
    pedal.bandSplitter.reset();
    const auto sine = stereoSineFrames ((int) sampleRate, hz, hz, 1.0f, sampleRate);
    std::array<double, 4> sum {};
    for (size_t i = 0; i < sine.size(); ++i)
    {
        Float4 b[4];
        // One stereo frame goes in and four band frames come out, lowest band first. Only lane 0
        // of each is measured.
        pedal.bandSplitter.split (sine[i], b[0], b[1], b[2], b[3]);
        if (i >= sine.size() / 2)
            for (int k = 0; k < 4; ++k)
                sum[(size_t) k] += (double) b[k].lane (0) * b[k].lane (0);
    }
    for (auto& s : sum)
        s = std::sqrt (s / (double) (sine.size() / 2));
    return sum;
}

TEST (SuperDistortion, SplitsIntoBandsAt200And800And3200Hz)
{
    for (float rate : { 44100.0f, 96000.0f })
    {
        SCOPED_TRACE (rate);
        PDLSuperDistortion pedal;
        prepareAsSelected (pedal, rate);

        // At each crossover the two neighbouring bands carry the same level.
        const struct { double hz; int below; } edges[] = { { 200.0, 0 }, { 800.0, 1 }, { 3200.0, 2 } };
        for (const auto& e : edges)
        {
            const auto level = bandLevels (pedal, rate, e.hz);
            // At 200 Hz the ratio compares band 0 with band 1, and so on up the crossovers, within
            // 5 %.
            EXPECT_NEAR (level[(size_t) e.below] / level[(size_t) e.below + 1], 1.0, 0.05) << e.hz << " Hz";
        }

        // Between the crossovers one band carries nearly everything.
        const struct { double hz; int band; } centres[] = { { 50.0, 0 }, { 400.0, 1 }, { 1600.0, 2 }, { 12000.0, 3 } };
        for (const auto& c : centres)
        {
            const auto level = bandLevels (pedal, rate, c.hz);
            for (int k = 0; k < 4; ++k)
            {
                if (k != c.band)
                {
                    // Each other band must stay below half the level of the band that holds the
                    // tone; 12000 Hz must land in band 3.
                    EXPECT_LT (level[(size_t) k], 0.5 * level[(size_t) c.band]) << c.hz << " Hz, band " << k;
                }
            }
        }
    }
}

// Knobs other than Type are fixed, so any difference between two runs comes from the shaper type
// alone.
Frames distort (float type, const Frames& input)
{
    PDLSuperDistortion pedal;
    // Input, Drive, Output, Harmonics, Type.
    prepareWithKnobs (pedal, { 0.5f, 0.3f, 0.8f, 0.5f, type }, 44100.0f);

    auto frames = input;
    processInBlocks (pedal, frames, 512);
    return frames;
}

TEST (SuperDistortion, TubeAndClipTypesDiffer)
{
    const auto input = stereoSineFrames (8192, 220.0, 1500.0, 0.3f, 44100.0f);
    const auto tube = distort (0.0f, input);
    const auto clip = distort (1.0f, input);

    // The switch flips at 0.5 exactly.
    EXPECT_TRUE (bitIdentical (distort (0.49f, input), tube));
    EXPECT_TRUE (bitIdentical (distort (0.5f, input), clip));

    Frames difference (input.size());
    for (size_t i = 0; i < input.size(); ++i)
        difference[i] = tube[i] - clip[i];
    // For each of lanes 0 and 1, the RMS of tube minus clip must exceed a tenth of the tube RMS,
    // so the two families sound audibly different.
    for (int lane = 0; lane < 2; ++lane)
        EXPECT_GT (rms (difference, lane, 0, difference.size()), 0.1 * rms (tube, lane, 0, tube.size()));
}

TEST (SuperDistortion, OutputStaysInsideTheSoftClipper)
{
    for (float type : { 0.0f, 1.0f })
        for (float drive : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (::testing::Message() << "type " << type << " drive " << drive);
            PDLSuperDistortion pedal;
            // Input, Output and Harmonics are at full, and the input is noise of amplitude 4, the
            // hardest case for the final clipper.
            prepareWithKnobs (pedal, { 1.0f, drive, 1.0f, 1.0f, type });

            auto frames = noiseFrames (48000, 4.0f);
            processInBlocks (pedal, frames, 480);
            EXPECT_TRUE (allNormalOrZero (frames));
            // The peak must stay below 1, which the soft clipper bounds, yet above 0.1, so the
            // pedal is not simply muting.
            EXPECT_LT (peakOfAllLanes (frames), 1.0);
            EXPECT_GT (peakOfAllLanes (frames), 0.1);
        }
}
}
