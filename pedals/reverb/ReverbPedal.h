// Reverb pedal: a stereo room reverb on the framework's comb and all-pass
// reverb. The only pedal that needs the framework.
#pragma once

#include "dsp/AlignedMemory.h"
#include "pedals/board/Pedal.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quelm
{

class PDLReverb : public Pedal
{
public:
    /** Allocates the two sample buffers; throws std::bad_alloc when it cannot. */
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

    juce::Reverb reverb;
    juce::Reverb::Parameters reverbParameters;
    AlignedArray<float> leftBuffer;
    AlignedArray<float> rightBuffer;
    const float defaults[4] = { 0.7f, 0.5f, 0.4f, 0.3f };
};

} // namespace quelm
