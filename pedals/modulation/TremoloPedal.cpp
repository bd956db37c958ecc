/*
 * Forwards every knob and rate call to the shared LFO controls and multiplies each frame by 1
 * minus the LFO value, so Depth 0.5 swings the gain between 1 and 0.5.
 */
#include "pedals/modulation/TremoloPedal.h"

namespace quelm
{

void PDLTremolo::init()
{
    lfoPhase = Float4();
    controls.init();
}

void PDLTremolo::reset()
{
    // Rewinds only the LFO; the knob values and smoothers keep their state.
    lfoPhase = Float4();
}

void PDLTremolo::setSampleRate (float newSampleRate) { controls.setSampleRate (newSampleRate); }
void PDLTremolo::setParameter (int index, float value) { controls.setParameter (index, value); }
float PDLTremolo::getParameter (int index) { return controls.getParameter (index); }
float PDLTremolo::getDefaultParameter (int index) { return controls.getDefaultParameter (index); }
const char* PDLTremolo::getParameterName (int index) { return controls.getParameterName (index); }
void PDLTremolo::snapSmoothing() { controls.snapSmoothing(); }

void PDLTremolo::process (Float4* frames, int numFrames)
{
    if (numFrames <= 0)
        return;

    // Set once per block, before the loop, so each ramp reaches its knob value on the block's last
    // frame.
    controls.setTargetsForBlock (numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        const Float4 m = controls.next (lfoPhase);
        frames[i] = (Float4 (1.0f) - m) * frames[i];
    }
}

void PDLTremolo::computeModulationCurves (float* left, float* right)
{
    controls.computeModulationCurves (left, right);
}

} // namespace quelm
