// Vibrato: the signal read from a delay line that the shaped LFO sweeps between
// 1 sample and 1 sample + 2 ms × Amount; no dry signal.
#pragma once

#include "dsp/Float4.h"
#include "dsp/ParamSmoother.h"
#include "dsp/SimdDelayLine.h"
#include "pedals/board/Pedal.h"

#include <atomic>

namespace quelm
{

class PDLVibrato : public Pedal
{
public:
    PDLVibrato();

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 4; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Vibrato"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override;
    void process (Float4* frames, int numFrames) override;

    /** The view's picture of one second of the LFO (256 points per side). Reads only the
        knob values, so the message thread may call it while audio runs. */
    void computeModulationCurves (float* left, float* right);

    /** Shaping exponent for a "Duty" value: 0.5..2.0. */
    static float exponentFor (float dutyValue) noexcept { return dutyValue * 1.5f + 0.5f; }

    float defaults[4] = { 0.5f, 0.4f, 0.5f, 0.0f };
    Float4 lfoPhase;
    SimdDelayLine line;
    // Knob values, written by the audio thread and read by the view.
    std::atomic<float> amount { 0.0f }, frequency { 0.0f }, duty { 0.0f }, phase { 0.0f };
    std::atomic<float> rateHz { 0.5f };
    float phaseIncrement = 0.0f;
    ParamSmoother amountSmoother, exponentSmoother, phaseSmoother, incrementSmoother;
    float sampleRate = 44100.0f;
};

} // namespace quelm
