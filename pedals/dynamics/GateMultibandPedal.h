// Multiband gate: four bands per channel, each gated on its own level, summed again.
#pragma once

#include "pedals/dynamics/GateEngine.h"
#include "dsp/BandSplitter.h"
#include "dsp/Float4.h"
#include "pedals/board/Pedal.h"

#include <atomic>

namespace quelm
{

class PDLMBGate : public Pedal
{
public:
    static constexpr int numBands = 4;

    PDLMBGate();

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 5; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Gate"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override { reset(); }
    void process (Float4* frames, int numFrames) override;

    /** Engine gains of the last frame processed, one lane per band (0 open, 1 closed).
        Safe to call from the message thread. */
    Float4 getLeftLastGain() const noexcept;
    Float4 getRightLastGain() const noexcept;
    /** (left + right) × 0.5 per band: what the pedal view shows. */
    Float4 getMeanLastGain() const noexcept;

    GateEngine leftEngine, rightEngine;   // lanes are bands 0..3, lowest first
    // Written once per block by the audio thread, read by the pedal view.
    std::atomic<float> leftLastGain[numBands], rightLastGain[numBands];
    BandSplitter bandSplitter;
    Float4 sampleRate { 44100.0f };
    std::atomic<float> bandThresholds[numBands];
    std::atomic<float> releaseValue { 0.3f };
    float defaults[5] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.3f };

private:
    void clearLastGains() noexcept;
};

} // namespace quelm
