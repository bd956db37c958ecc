// Tremolo: the signal's gain pulled down by up to Depth by the shaped LFO.
#pragma once

#include "dsp/Float4.h"
#include "dsp/ParamSmoother.h"
#include "pedals/board/Pedal.h"

#include <atomic>

namespace quelm
{

class PDLTremolo : public Pedal
{
public:
    PDLTremolo();

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 4; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Tremolo"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override;
    void process (Float4* frames, int numFrames) override;

    /** The view's picture of one second of the LFO (256 points per side). Reads only the
        knob values, so the message thread may call it while audio runs. */
    void computeModulationCurves (float* left, float* right);

    /** Shaping exponent for a "Duty" value: 0.3..2.0. */
    static float exponentFor (float dutyValue) noexcept { return dutyValue * 1.7f + 0.3f; }

    float defaults[4] = { 0.5f, 0.4f, 0.5f, 0.0f };
    Float4 lfoPhase;
    // Knob values, written by the audio thread and read by the view.
    std::atomic<float> depth { 0.0f }, frequency { 0.0f }, duty { 0.0f }, phase { 0.0f };
    std::atomic<float> rateHz { 0.5f };
    float phaseIncrement = 0.0f;
    ParamSmoother depthSmoother, exponentSmoother, phaseSmoother, incrementSmoother;
    float sampleRate = 44100.0f;
};

} // namespace quelm
