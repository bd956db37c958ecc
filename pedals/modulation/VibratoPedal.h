// Vibrato: the signal read from a delay line that the shaped LFO sweeps between
// 1 sample and 1 sample + 2 ms × Amount; no dry signal.
#pragma once

#include "dsp/Float4.h"
#include "dsp/ParamSmoother.h"
#include "dsp/SimdDelayLine.h"
#include "pedals/board/Pedal.h"
#include "pedals/modulation/ShapedLfoControls.h"

namespace quelm
{

class PDLVibrato : public Pedal
{
public:
    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return ShapedLfoControls::numParameters; }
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

    ShapedLfoControls controls { "Amount", exponentFor };
    Float4 lfoPhase;
    SimdDelayLine line;
    // The ramps under the pedal's own names.
    ParamSmoother& amountSmoother = controls.depthSmoother;
    ParamSmoother& exponentSmoother = controls.exponentSmoother;
    ParamSmoother& phaseSmoother = controls.phaseSmoother;
    ParamSmoother& incrementSmoother = controls.incrementSmoother;
};

} // namespace quelm
