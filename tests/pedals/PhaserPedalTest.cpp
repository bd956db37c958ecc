// Phaser: the number of all-pass sections, notches that follow the sweep, and a
// loop that stays stable at full feedback.
#include "EffectPedalTestSupport.h"

#include "pedals/modulation/PhaserPedal.h"

#include <complex>
#include <gtest/gtest.h>

using namespace quelm;
using namespace quelm::test;

namespace
{
int sectionsThatRan (const PDLPhaser& phaser)
{
    // reset() clears every section's coefficients; a section that ran has c0 > 0.
    int n = 0;
    for (const auto& s : phaser.stages)
        n += s.c0.lane (0) != 0.0f ? 1 : 0;
    return n;
}

TEST (PhaserPedal, RunsTheSectionCountThatStagesAsks)
{
    const struct { float stages; int sections; } cases[] = {
        { 0.0f, 1 }, { 0.14f, 1 }, { 0.15f, 2 }, { 0.5f, 4 }, { 0.8f, 6 }, { 0.99f, 7 }, { 1.0f, 7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stages);
        PDLPhaser phaser;
        prepareAsSelected (phaser, 44100.0f);
        phaser.setParameter (5, c.stages);

        auto frames = noiseFrames (64, 0.5f);
        phaser.process (frames.data(), (int) frames.size());

        EXPECT_EQ (sectionsThatRan (phaser), c.sections);
        EXPECT_EQ (phaser.stages[PDLPhaser::numSections - 1].c0.lane (0), 0.0f);
    }
}

/** Frequency of the deepest point of the magnitude response between lo and hi Hz. */
double notchFrequency (const Frames& impulseResponse, double sampleRate, double lo, double hi)
{
    double bestF = lo, bestMag = 1e30;
    for (double f = lo; f <= hi; f += 10.0)
    {
        const double w = 2.0 * 3.141592653589793 * f / sampleRate;
        std::complex<double> sum;
        for (size_t n = 0; n < impulseResponse.size(); ++n)
            sum += (double) impulseResponse[n].lane (0) * std::polar (1.0, -w * (double) n);
        if (std::abs (sum) < bestMag)
        {
            bestMag = std::abs (sum);
            bestF = f;
        }
    }
    return bestF;
}

TEST (PhaserPedal, NotchMovesWithTheLfo)
{
    // One section swept from 3200 Hz (LFO at 0) to 7200 Hz (LFO at 1), the LFO frozen
    // at three points of its cycle. The low-pass shifts the notch somewhat below the
    // section's centre.
    const struct { float lfoEntry; double sectionHz; } points[] = { { 7500.0f, 3200.0 }, { 0.0f, 5200.0 }, { 2500.0f, 7200.0 } };

    double previous = 0.0;
    for (const auto& p : points)
    {
        SCOPED_TRACE (p.sectionHz);
        PDLPhaser phaser;
        // LFO Freq, LFO Depth, Center, Feedback, Mix, Stages.
        prepareWithKnobs (phaser, { 0.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f }, 44100.0f);
        phaser.lfo.phase = Float4 (p.lfoEntry);

        Frames frames ((size_t) 8192);
        frames[0] = Float4 (1.0f, 1.0f, 0.0f, 0.0f);
        processInBlocks (phaser, frames, 512);
        EXPECT_NEAR (phaser.stages[0].frequency.lane (0), p.sectionHz, 0.5);

        const double notch = notchFrequency (frames, 44100.0, 500.0, 12000.0);
        EXPECT_GT (notch, 0.5 * p.sectionHz);
        EXPECT_LT (notch, p.sectionHz);
        EXPECT_GT (notch, previous);
        previous = notch;
    }
}

TEST (PhaserPedal, FullFeedbackStaysStableAndDecays)
{
    const ScopedFlushDenormals audioThreadMode;
    for (float rate : { 8000.0f, 44100.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        PDLPhaser phaser;
        prepareWithKnobs (phaser, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f }, rate);

        auto noise = noiseFrames ((int) rate * 2, 1.0f);
        processInBlocks (phaser, noise, 1024);
        EXPECT_TRUE (allNormalOrZero (noise));
        EXPECT_LT (peakOfAllLanes (noise), 20.0);

        // The loop rings on (long near Nyquist, where the sections are sharp) but dies away.
        Frames tail ((size_t) rate);
        processInBlocks (phaser, tail, 1024);
        const size_t tenth = (size_t) (rate / 10);
        const double start = peakOfAllLanes (Frames (tail.begin(), tail.begin() + (long) tenth));
        const double end = peakOfAllLanes (Frames (tail.end() - (long) tenth, tail.end()));
        EXPECT_LT (end, 0.01f * start);
    }
}
}
