// Multiband gate: four bands per channel, each gated on its own level, summed again.
#pragma once

#include "pedals/dynamics/GateEngine.h"
#include "dsp/BandSplitter.h"
#include "dsp/Float4.h"
#include "dsp/PackedCrossover.h"
#include "pedals/board/Pedal.h"
#include "pedals/dynamics/GateKernel.h"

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

    /** The instruction sets the gains run on; both give the same bits. */
    enum class Path
    {
        sse2,   // four lanes, the x86-64 baseline
        avx     // eight lanes (both engines at once), AVX2 processors
    };

    /** The constructor picks the AVX path where the processor runs it. Tests force a path
        here (between blocks); AVX on a processor without AVX2 is refused (false). */
    bool selectPath (Path p) noexcept;

    // The bands of both channels in the split's pairs: engine 0's lanes are
    // {band 0 L, band 0 R, band 1 L, band 1 R}, engine 1's {band 2 L, band 2 R, band 3 L, band 3 R}.
    GateEngine pairEngines[2];
    // Written once per block by the audio thread, read by the pedal view.
    std::atomic<float> leftLastGain[numBands], rightLastGain[numBands];
    BandSplitter bandSplitter;   // the crossovers; the split runs lane-packed (split)
    PackedCrossover split;       // bandSplitter's sections for both channels, with their states
    Float4 sampleRate { 44100.0f };
    std::atomic<float> bandThresholds[numBands];
    std::atomic<float> releaseValue { 0.3f };
    float defaults[5] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.3f };

private:
    Path path = Path::sse2;

    void clearLastGains() noexcept;
    /** The gains of a run of split samples (levels: both engines' lanes side by side). */
    void computeGains (const GateLanes8* levels, GateLanes8* gains, int numSamples) noexcept;
};

} // namespace quelm
