// Every effect pedal at every sample rate from 6 kHz to 384 kHz, with every block
// length up to the maximum and the knobs at both ends; and snapSmoothing ending every
// ramp (checked on the smoothers, since the LFOs run on across it).
#include "EffectPedalTestSupport.h"

#include "dsp/ParamSmoother.h"
#include "pedals/delay/DelayPedal.h"
#include "pedals/drive/BoosterPedal.h"
#include "pedals/drive/DistortionPedal.h"
#include "pedals/drive/SuperDistortionPedal.h"
#include "pedals/dynamics/CompressorPedal.h"
#include "pedals/dynamics/GateMultibandPedal.h"
#include "pedals/dynamics/GatePedal.h"
#include "pedals/eq/EqualizerPedal.h"
#include "pedals/modulation/ChorusPedal.h"
#include "pedals/modulation/FlangerPedal.h"
#include "pedals/modulation/PhaserPedal.h"
#include "pedals/modulation/TremoloPedal.h"
#include "pedals/modulation/VibratoPedal.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace quelm;
using namespace quelm::test;

namespace
{
using Smoothers = std::vector<ParamSmoother*>;

// One row of the parameterised suite: a display name, a factory for a fresh pedal, and an accessor
// that returns pointers into that pedal's own smoothers, so the pointers are valid only while the
// pedal passed in lives.
struct PedalCase
{
    const char* name;
    std::function<std::unique_ptr<Pedal>()> make;
    std::function<Smoothers (Pedal&)> smoothers;
    double peakLimit = 64.0;   // above it the output has run away
};

// Google Test prints a parameter through this overload, so failing cases show the pedal's name
// instead of the struct's raw bytes.
void PrintTo (const PedalCase& c, std::ostream* os) { *os << c.name; }

template <typename P>
std::unique_ptr<Pedal> make() { return std::make_unique<P>(); }

// Unchecked static_cast: each row's smoothers lambda must cast to the same type its make created,
// because nothing verifies that the cast is right.
template <typename P>
P& as (Pedal& p) { return static_cast<P&> (p); }

// The Gate and MultibandGate rows return no smoothers, so SnapSmoothingEndsEveryRamp checks only
// bit-identical output for them; Equalizer is the one row that raises peakLimit.
const PedalCase pedalCases[] = {
    { "Delay", make<PDLDelay>, [] (Pedal& p) -> Smoothers {
          auto& d = as<PDLDelay> (p);
          return { &d.feedbackSmoother, &d.lowPassSmoother, &d.highPassSmoother, &d.mixSmoother }; } },
    { "Chorus", make<PDLChorus>, [] (Pedal& p) -> Smoothers {
          auto& c = as<PDLChorus> (p);
          return { &c.speedSmoother, &c.amountSmoother, &c.stereoSmoother, &c.mixSmoother }; } },
    { "Flanger", make<PDLFlanger>, [] (Pedal& p) -> Smoothers {
          auto& f = as<PDLFlanger> (p);
          return { &f.speedSmoother, &f.amountSmoother, &f.feedbackSmoother, &f.toneSmoother, &f.mixSmoother }; } },
    { "Phaser", make<PDLPhaser>, [] (Pedal& p) -> Smoothers {
          auto& f = as<PDLPhaser> (p);
          return { &f.lfoRateSmoother, &f.depthSmoother, &f.centerSmoother, &f.feedbackSmoother, &f.mixSmoother }; } },
    { "Tremolo", make<PDLTremolo>, [] (Pedal& p) -> Smoothers {
          auto& t = as<PDLTremolo> (p);
          return { &t.depthSmoother, &t.exponentSmoother, &t.phaseSmoother, &t.incrementSmoother }; } },
    { "Vibrato", make<PDLVibrato>, [] (Pedal& p) -> Smoothers {
          auto& v = as<PDLVibrato> (p);
          return { &v.amountSmoother, &v.exponentSmoother, &v.phaseSmoother, &v.incrementSmoother }; } },
    { "Gate", make<PDLGate>, [] (Pedal&) -> Smoothers { return {}; } },
    { "MultibandGate", make<PDLMBGate>, [] (Pedal&) -> Smoothers { return {}; } },
    { "Equalizer", make<PDLEqualizer>, [] (Pedal& p) -> Smoothers {
          auto& e = as<PDLEqualizer> (p);
          Smoothers s;
          // Takes every element of gainSmoothers, so the list follows the band count without
          // naming each band.
          for (auto& g : e.gainSmoothers)
              s.push_back (&g);
          return s; },
      // Every band at +24 dB: neighbouring boosts add up (about 100 on full-scale noise).
      1024.0 },
    { "Compressor", make<PDLCompressor>, [] (Pedal& p) -> Smoothers {
          return { &as<PDLCompressor> (p).outputSmoother }; } },
    { "Booster", make<PDLBooster>, [] (Pedal& p) -> Smoothers {
          auto& b = as<PDLBooster> (p);
          return { &b.boostSmoother, &b.bassSmoother, &b.trebleSmoother }; } },
    { "Distortion", make<PDLDistortion>, [] (Pedal& p) -> Smoothers {
          auto& d = as<PDLDistortion> (p);
          return { &d.outputSmoother, &d.driveSmoother, &d.toneSmoother }; } },
    { "SuperDistortion", make<PDLSuperDistortion>, [] (Pedal& p) -> Smoothers {
          auto& d = as<PDLSuperDistortion> (p);
          return { &d.inputSmoother, &d.driveSmoother, &d.outputSmoother, &d.harmonicsSmoother }; } },
};

/** Knob values away from the defaults, different per knob. */
void setOddParameters (Pedal& pedal)
{
    // Even indices get 0.9 and odd ones 0.15, e.g. knob 0 → 0.9, knob 1 → 0.15, so neighbouring
    // knobs never share a value.
    for (int i = 0; i < pedal.getNumParameters(); ++i)
        pedal.setParameter (i, i % 2 == 0 ? 0.9f : 0.15f);
}

class EffectPedalRange : public ::testing::TestWithParam<PedalCase> {};

TEST_P (EffectPedalRange, EverySampleRateAndBlockLengthStaysFiniteAndBounded)
{
    // Filters tuned above Nyquist at low rates, and delays scaled up at high ones,
    // must neither blow up nor leave their rings.
    const ScopedFlushDenormals audioThreadMode;
    const float rates[] = { 6000.0f, 8000.0f, 11025.0f, 22050.0f, 44100.0f, 96000.0f, 192000.0f, 384000.0f };
    // -1 is a marker, not a knob value: the checks against zero below skip setting any knob, so
    // the pedal keeps the values init gave it.
    const float knobSettings[] = { 0.0f, -1.0f /* defaults */, 1.0f };
    // The 0 entry hands the pedal an empty block; noiseFrames still makes max(0, 1) = 1 frame so
    // data() points at real storage, and the checks then read that frame.
    const int blockLengths[] = { 1, 7, maxPedalFrames, 0, 333 };

    for (float rate : rates)
        for (float knobs : knobSettings)
        {
            SCOPED_TRACE (::testing::Message() << "rate " << rate << " knobs " << knobs);
            // A fresh pedal for each rate and knob pair, so no filter or delay state carries over
            // from a previous rate.
            auto pedal = GetParam().make();
            pedal->init();
            if (knobs >= 0.0f)
                setAllParameters (*pedal, knobs);
            // The knobs are set on both sides of the prepare step, so the chosen values are in
            // place after preparing whatever it does to them.
            prepareAsSelected (*pedal, rate);
            if (knobs >= 0.0f)
                setAllParameters (*pedal, knobs);
            // Ends the smoothers' ramps so the blocks below run at the set knob values from their
            // first frame.
            pedal->snapSmoothing();

            for (int n : blockLengths)
            {
                // The block length doubles as the noise seed, so each length gets different
                // full-scale noise.
                auto frames = noiseFrames (std::max (n, 1), 1.0f, (std::uint32_t) n);
                pedal->process (frames.data(), n);
                ASSERT_TRUE (allNormalOrZero (frames)) << "block of " << n;
                ASSERT_LT (peakOfAllLanes (frames), GetParam().peakLimit) << "block of " << n;
            }
        }
}

TEST_P (EffectPedalRange, SnapSmoothingEndsEveryRamp)
{
    // Reference: the same knob values, set before the prepare step.
    auto reference = GetParam().make();
    reference->init();
    setOddParameters (*reference);
    reference->setSampleRate (48000.0f);
    reference->reset();
    reference->snapSmoothing();

    auto pedal = GetParam().make();
    // Same values as the reference, but set after the prepare step; snapSmoothing must make this
    // order produce the reference's state.
    prepareAsSelected (*pedal, 48000.0f);
    setOddParameters (*pedal);
    pedal->snapSmoothing();

    for (auto* s : GetParam().smoothers (*pedal))
        EXPECT_FALSE (s->isRamping());

    // The board pushes the same values again before each block.
    setOddParameters (*pedal);
    setOddParameters (*reference);
    // b starts as a copy of a, so both pedals get the same 512 frames of noise.
    Frames a = noiseFrames (512), b = a;
    pedal->process (a.data(), (int) a.size());
    reference->process (b.data(), (int) b.size());

    for (auto* s : GetParam().smoothers (*pedal))
    {
        EXPECT_FALSE (s->isRamping());
        // Exact equality: after the snap and a full block each smoother sits exactly on its
        // target, not merely close to it.
        EXPECT_EQ (s->current, s->target);
    }
    // Bit-identical output shows that setting the knobs before or after the prepare step makes no
    // difference once the smoothing is snapped.
    EXPECT_TRUE (bitIdentical (a, b));
}

// The name lambda gives each instance a name of the form
// EffectPedals/EffectPedalRange.<test>/Delay, taken from the row's name.
INSTANTIATE_TEST_SUITE_P (EffectPedals, EffectPedalRange, ::testing::ValuesIn (pedalCases),
                          [] (const auto& info) { return std::string (info.param.name); });
}
