// Phaser: one to seven swept second-order all-pass sections, low-passed, fed back
// and mixed with the dry signal.
#pragma once

#include "dsp/Biquad.h"
#include "dsp/Float4.h"
#include "dsp/ParamSmoother.h"
#include "dsp/SineTableLfo.h"
#include "pedals/board/DesignInputs.h"
#include "pedals/board/Pedal.h"

#include <atomic>

namespace quelm
{

class PDLPhaser : public Pedal
{
public:
    struct AllPassSection
    {
        Float4 sampleRate { 44100.0f };   // taken from the pedal by init, reset and snapSmoothing
        Float4 frequency;                 // centre of the last sample, Hz
        Float4 z1, z2;
        Float4 c0, c1;
    };

    static constexpr int numSections = 8;
    static constexpr int maxActiveSections = 7;

    PDLPhaser();

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 6; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Phaser"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override;
    void process (Float4* frames, int numFrames) override;

    /** Sections a normalised "Stages" value runs: 1..7. */
    static int activeSectionsFor (float stagesValue) noexcept;

    /** How long what a pedal with these knob values sends out after its input stops rings
        until it has fallen by rangeDb (any thread: a function of the values alone). */
    static double ringSeconds (const float* knobs, float sampleRate, double rangeDb) noexcept;

    Float4 sampleRate { 44100.0f };
    SineTableLfo lfo;
    AllPassSection stages[numSections];
    SimdBiquad lowPass;
    std::atomic<float> settings[6];   // raw normalised values; read by the editor too
    ParamSmoother lfoRateSmoother, depthSmoother, centerSmoother, feedbackSmoother, mixSmoother;
    Float4 feedbackState;
    float defaults[6] = { 0.25f, 0.5f, 0.5f, 0.3f, 0.5f, 0.8f };

    DesignInputs<1> designedCentre;   // the low-pass design's centre; the rate forgets it

private:
    float setting (int index) const noexcept { return settings[index].load (std::memory_order_relaxed); }
    static float centreFor (float centerValue) noexcept;
    static float feedbackFor (float feedbackValue) noexcept;
};

} // namespace quelm
