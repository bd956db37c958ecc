#include "pedals/modulation/VibratoPedal.h"

namespace quelm
{

namespace
{
    /** Frames for the longest delay, 1 sample + 2 ms. */
    int lineFramesFor (float sampleRate) noexcept { return SimdDelayLine::framesHolding (0.002f * sampleRate + 1.0f); }
}

void PDLVibrato::init()
{
    lfoPhase = Float4();
    controls.init();
    line.resizeIfNeeded (lineFramesFor (controls.sampleRate));
}

void PDLVibrato::reset()
{
    line.clearIfWritten();
    lfoPhase = Float4();
}

void PDLVibrato::setSampleRate (float newSampleRate)
{
    controls.setSampleRate (newSampleRate);

    // The line holds what this rate's delays reach; the board resets the pedal before it plays.
    line.resizeIfNeeded (lineFramesFor (controls.sampleRate));
}

void PDLVibrato::setParameter (int index, float value) { controls.setParameter (index, value); }
float PDLVibrato::getParameter (int index) { return controls.getParameter (index); }
float PDLVibrato::getDefaultParameter (int index) { return controls.getDefaultParameter (index); }
const char* PDLVibrato::getParameterName (int index) { return controls.getParameterName (index); }

void PDLVibrato::snapSmoothing()
{
    // Clears the line but lets the LFO run on.
    line.clearIfWritten();

    controls.snapSmoothing();
}

void PDLVibrato::process (Float4* frames, int numFrames)
{
    if (numFrames <= 0 || line.ring == nullptr)
        return;
    line.noteWritten (numFrames);

    controls.setTargetsForBlock (numFrames);
    const Float4 sampleRate (controls.sampleRate);

    for (int i = 0; i < numFrames; ++i)
    {
        const Float4 lfoValue = controls.next (lfoPhase);
        line.setDelay (((lfoValue * sampleRate) * Float4 (0.002f)) + Float4 (1.0f));

        // Read, then write the dry frame: no feedback, no dry signal in the output.
        const Float4 w = line.readInterpolated();
        line.ring[line.writeIndex] = frames[i];
        line.advance();
        frames[i] = w;
    }
}

void PDLVibrato::computeModulationCurves (float* left, float* right)
{
    controls.computeModulationCurves (left, right);
}

} // namespace quelm
