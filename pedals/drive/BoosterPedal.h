// Booster pedal: low and high shelving boosts into the soft clipper, with a
// make-up gain that follows the Boost knob.
#pragma once

#include "dsp/Biquad.h"
#include "dsp/ParamSmoother.h"
#include "pedals/board/DesignInputs.h"
#include "pedals/board/Pedal.h"

namespace quelm
{

class PDLBooster : public Pedal
{
public:
    PDLBooster() = default;

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 3; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Booster"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override;
    void process (Float4* frames, int numFrames) override;

    Float4 sampleRate { 44100.0f };
    SimdBiquad lowShelf, highShelf;
    DesignInputs<1> designedBass, designedTreble;   // their shelf gains; the rate forgets them
    ParamSmoother boostSmoother, bassSmoother, trebleSmoother;
    const float defaults[3] = { 0.3f, 0.0f, 0.0f };

private:
    ParamSmoother* smootherFor (int index) noexcept;
};

} // namespace quelm
