// Reverb pedal: a stereo room reverb on the framework's comb and all-pass
// reverb. The only pedal that needs the framework.
#pragma once

#include "pedals/board/Pedal.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace quelm
{

class PDLReverb : public Pedal
{
public:
    PDLReverb();

    void init() override;
    void reset() override;
    void setSampleRate (float newSampleRate) override;
    int getNumParameters() override { return 4; }
    void setParameter (int index, float value) override;
    float getParameter (int index) override;
    float getDefaultParameter (int index) override;
    const char* getName() override { return "Reverb"; }
    const char* getParameterName (int index) override;
    void snapSmoothing() override;
    void process (Float4* frames, int numFrames) override;

    /** How long what a pedal with these knob values sends out after its input stops rings
        until it has fallen by rangeDb (any thread: a function of the values alone). */
    static double ringSeconds (const float* knobs, float sampleRate, double rangeDb) noexcept;

    // The framework reverb (its lines scale with the rate) is made when the pedal is first
    // chosen for a slot, by reset, and kept from then on: a board holds a reverb pedal in
    // every slot. Until then the pedal keeps its parameters and rate and passes the frames.
    std::unique_ptr<juce::Reverb> reverb;
    juce::Reverb::Parameters reverbParameters;
    float sampleRate = 44100.0f;
    juce::Reverb::Parameters initialParameters;   // what init handed the reverb
    // The frames go through the reverb in pieces of this many samples: it works sample by
    // sample, so the pieces give the bits one long call would.
    static constexpr int pieceLength = 256;
    alignas (16) float leftBuffer[pieceLength] {};
    alignas (16) float rightBuffer[pieceLength] {};
    const float defaults[4] = { 0.7f, 0.5f, 0.4f, 0.3f };
};

} // namespace quelm
