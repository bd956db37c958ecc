/*
 * Tests the six-band equalizer: each band's gain at its own frequency, both shelves at their full
 * gain far from the corner, the pedal as prepared with no knob set passing noise to within 1e-5,
 * and a band change whose smoother has stopped ramping by the end of one 100-frame block. Gains
 * are measured by running a quiet sine through the pedal in 512-frame blocks and comparing the
 * output RMS with the dry copy's RMS.
 */
#include "PedalTestSupport.h"

#include "pedals/eq/EqualizerPedal.h"

#include <gtest/gtest.h>

using namespace quelm;
using namespace quelm::test;

namespace
{
// Measures over frames 38400 to 48000, after the filters have settled; an amplitude of 0.01 stays
// far below full scale even at +24 dB (about 0.16).
double gainDbAt (PDLEqualizer& eq, double frequency)
{
    const float amplitude = 0.01f;
    Frames frames = sineFrames (48000, frequency, amplitude);
    const Frames dry = frames;
    processInBlocks (eq, frames, 512);
    // A 0.2 s window holds whole periods of every frequency used here.
    return toDb (rms (frames, 0, 38400, 48000) / rms (dry, 0, 38400, 48000));
}
}

TEST (EqualizerPedal, EachBandAtItsFrequency)
{
    // Peaks reach their full gain at the centre, shelves half of it (in dB) at the corner.
    struct Band { double frequency; bool shelf; };
    const Band bands[] = { { 100, true }, { 250, false }, { 600, false }, { 2200, false }, { 3800, false }, { 7200, true } };

    for (int band = 0; band < 6; ++band)
        for (float value : { 0.0f, 0.25f, 0.75f, 1.0f })
        {
            PDLEqualizer eq;
            prepareAsSelected (eq);
            eq.setParameter (band, value);
            eq.snapSmoothing();

            // Knob 0.5 is flat and each end is ±24 dB: e.g. 0.75 → (0.25) × 48 = +12 dB at a
            // peak's centre, and +6 dB at a shelf's corner.
            const double full = (value - 0.5) * 48.0;
            const double expected = bands[band].shelf ? full / 2.0 : full;
            EXPECT_NEAR (gainDbAt (eq, bands[band].frequency), expected, 0.05)
                << eq.getParameterName (band) << " at " << value;
        }
}

TEST (EqualizerPedal, ShelvesReachTheirFullGainFarFromTheCorner)
{
    // Band 0 is the low shelf, measured at 15 Hz, and band 5 the high shelf, measured at 20 kHz; a
    // 1 dB tolerance allows for the slope that remains.
    const std::pair<int, double> cases[] = { { 0, 15.0 }, { 5, 20000.0 } };
    for (const auto& [band, frequency] : cases)
        for (float value : { 0.0f, 1.0f })
        {
            PDLEqualizer eq;
            prepareAsSelected (eq);
            eq.setParameter (band, value);
            eq.snapSmoothing();
            EXPECT_NEAR (gainDbAt (eq, frequency), (value - 0.5) * 48.0, 1.0) << eq.getParameterName (band) << " at " << value;
        }
}

TEST (EqualizerPedal, FlatSettingPassesTheInput)
{
    PDLEqualizer eq;
    prepareAsSelected (eq);
    Frames frames = noiseFrames (4800), dry = frames;
    processInBlocks (eq, frames, 512);

    for (std::size_t i = 0; i < frames.size(); ++i)
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_NEAR (frames[i].lane (lane), dry[i].lane (lane), 1.0e-5f);
}

TEST (EqualizerPedal, BandChangeCompletesWithinTheNextBlock)
{
    PDLEqualizer eq;
    prepareAsSelected (eq);
    eq.setParameter (2, 1.0f);

    Frames frames (100);
    eq.process (frames.data(), 100);
    // The ramp toward bandGain(1.0) has finished within the 100 frames; the last check ties that
    // gain to +24 dB, which is 10^(24/20) ≈ 15.85.
    EXPECT_NEAR (eq.gainSmoothers[2].current, PDLEqualizer::bandGain (1.0f), 1.0e-4f);
    EXPECT_FALSE (eq.gainSmoothers[2].isRamping());
    EXPECT_NEAR (PDLEqualizer::bandGain (1.0f), std::pow (10.0, 24.0 / 20.0), 1.0e-3);
}
