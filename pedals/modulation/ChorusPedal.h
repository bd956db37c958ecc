// Chorus: a short delay swept by a sine LFO, the right side read at a phase offset.
#pragma once

#include "dsp/Float4.h"
#include "dsp/ParamSmoother.h"
#include "dsp/SimdDelayLine.h"
#include "dsp/SineTableLfo.h"
#include "pedals/board/Pedal.h"

namespace quelm
{

class PDLChorus : public Pedal
{
public:
    PDLChorus();

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 4; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Chorus"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override;
    void process (Float4* frames, int numFrames) override;

    Float4 sampleRate { 44100.0f };
    Float4 rateScale { 1.0f };   // sample rate / 44100, so the delay time is rate independent
    ParamSmoother speedSmoother, amountSmoother, stereoSmoother, mixSmoother;
    SineTableLfo lfo;
    SimdDelayLine line;
    float defaults[4] = { 0.5f, 0.5f, 0.5f, 0.5f };

private:
    ParamSmoother* smootherFor (int index) noexcept;
};

} // namespace quelm
