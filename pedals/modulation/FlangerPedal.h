// Flanger: a very short swept delay with feedback and a low-pass on the delayed signal.
#pragma once

#include "dsp/Biquad.h"
#include "dsp/Float4.h"
#include "dsp/ParamSmoother.h"
#include "dsp/SimdDelayLine.h"
#include "dsp/SineTableLfo.h"
#include "pedals/board/DesignInputs.h"
#include "pedals/board/Pedal.h"

namespace quelm
{

class PDLFlanger : public Pedal
{
public:
    PDLFlanger();

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 5; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Flanger"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override;
    void process (Float4* frames, int numFrames) override;

    /** How long what a pedal with these knob values sends out after its input stops rings
        until it has fallen by rangeDb (any thread: a function of the values alone). */
    static double ringSeconds (const float* knobs, float sampleRate, double rangeDb) noexcept;

    Float4 sampleRate { 44100.0f };
    Float4 rateScale { 1.0f };
    SimdBiquad lowPass;
    ParamSmoother speedSmoother, amountSmoother, feedbackSmoother, toneSmoother, mixSmoother;
    SimdDelayLine line;
    SineTableLfo lfo;
    float defaults[5] = { 0.5f, 0.5f, 0.6f, 0.7f, 0.6f };

    DesignInputs<1> designedCutoff;   // the tone design's cutoff; the rate forgets it

private:
    ParamSmoother* smootherFor (int index) noexcept;
};

} // namespace quelm
