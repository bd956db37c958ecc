/*
 * Runs a CompressorEngine as a three-knob pedal. The message side stores Sustain and Type as plain
 * floats and sets the Output smoother's target. Each block, process glides the threshold and its
 * make-up gain, picks the detector times from Type, and mixes the compressed signal with the dry
 * input through a fade. restartFade only raises a flag, which process consumes at its next block.
 */
#include "pedals/dynamics/CompressorPedal.h"

#include "pedals/board/SampleRate.h"

namespace quelm
{

void PDLCompressor::init()
{
    defaults[0] = 0.0f;
    defaults[1] = 0.5f;
    defaults[2] = 0.0f;

    // Look-ahead is zeroed before setSampleRate runs, so that call derives zero look-ahead frames
    // for the one-slot ring.
    engine.lookAheadTime = Float4();
    engine.lookAheadFrames = Float4();
    engine.writeIndex = 0;
    engine.readPosition = Float4();
    engine.autoMakeup = true;
    engine.updateAutoMakeup();
    engine.setSampleRate (Float4 (44100.0f));

    sustain = 0.0f;
    type = 0.0f;
    // Output 0.5 times the ×2 in process is unity, and a fade resting at 1 leaves only the
    // compressed signal.
    outputSmoother.snap (0.5f);
    fadeSmoother.snap (1.0f);
    fadeRestartPending.store (false, std::memory_order_relaxed);
}

void PDLCompressor::reset()
{
    engine.envelope = Float4();
    sidechainFilter.reset();
    // Gives 10 ms of instant attack, which is 441 frames at 44100 Hz.
    settleFramesLeft = settleFrames();
}

void PDLCompressor::setSampleRate (float newSampleRate)
{
    const Float4 rate (sanePedalSampleRate (newSampleRate));
    engine.setSampleRate (rate);
    // The engine call also clears the envelope.
    sidechainFilter.setCoefficients (BiquadCoefficients::makeHighPass (rate, Float4 (80.0f)));
}

void PDLCompressor::setParameter (int index, float value)
{
    switch (index)
    {
        case 0: sustain = value; break;
        case 1: outputSmoother.setTargetForBlock (value, 256); break;
        case 2: type = value; break;
        default: break;
    }
}

float PDLCompressor::getParameter (int index)
{
    switch (index)
    {
        case 0: return sustain;
        // Reports the Output target, not the value the smoother is currently at.
        case 1: return outputSmoother.target;
        case 2: return type;
        default: return 0.0f;
    }
}

float PDLCompressor::getDefaultParameter (int index)
{
    return index >= 0 && index < 3 ? defaults[index] : 0.0f;
}

const char* PDLCompressor::getParameterName (int index)
{
    static const char* const names[] = { "Sustain", "Output", "Type" };
    return index >= 0 && index < 3 ? names[index] : "";
}

void PDLCompressor::snapSmoothing()
{
    // Ratio and knee are set only here in this class; until then the engine keeps its
    // constructor's ratio 1. Sustain 0.5 gives a −24 dB threshold and make-up of 0.5 × −24 × −0.9
    // = 10.8 dB.
    engine.setKnee (Float4 (2.0f));
    engine.setRatio (Float4 (10.0f));
    engine.threshold = thresholdFor (sustain);
    engine.updateAutoMakeup();
    outputSmoother.snap (outputSmoother.target);
}

void PDLCompressor::restartFade()
{
    // This release store pairs with the acquire exchange in process, so the fade restarts on the
    // audio thread.
    fadeRestartPending.store (true, std::memory_order_release);
}

void PDLCompressor::process (Float4* frames, int numFrames)
{
    // An empty block returns before the flag is read, so a pending restart waits for a block with
    // frames.
    if (numFrames <= 0)
        return;

    if (fadeRestartPending.exchange (false, std::memory_order_acquire))
    {
        // Starting from 0 makes the fade begin fully dry.
        fadeSmoother.snap (0.0f);
        fadeSmoother.setTargetForBlock (1.0f, 2048);
    }

    // A new Sustain moves the threshold, and with it the make-up gain, across the block.
    const Float4 target = thresholdFor (sustain);
    const bool moving = ! simdAllEqual (target.v, engine.threshold.v);
    const Float4 from = engine.threshold;
    // Moving from −24 to −36 over 256 frames steps −0.046875 dB per frame.
    const Float4 step = (target - from) / Float4 ((float) numFrames);
    if (! moving)
        engine.updateAutoMakeup();

    // A lower threshold raises the make-up gain at once; the detector follows it at once too,
    // else the sound comes out that much too loud until the attack has caught up (a preset
    // change that keeps the compressor and turns Sustain up).
    if (moving && _mm_movemask_ps (_mm_cmplt_ps (target.v, from.v)) != 0)
        settleFramesLeft = std::max (settleFramesLeft, settleFrames());

    // Setting the times each block also puts back an attack coefficient that an earlier settle
    // period overwrote.
    if (type < 0.5f)
    {
        engine.setAttackTime (Float4 (0.001f));
        engine.setReleaseTime (Float4 (0.05f));
    }
    else
    {
        engine.setAttackTime (Float4 (0.02f));
        engine.setReleaseTime (Float4 (0.2f));
    }

    const Float4 attack = engine.attackCoefficient;
    for (int i = 0; i < numFrames; ++i)
    {
        if (settleFramesLeft > 0)
        {
            --settleFramesLeft;
            // Coefficient 1 makes a growing envelope jump straight to the new squared change. The
            // frame on which the count reaches zero already uses the normal attack.
            engine.attackCoefficient = settleFramesLeft > 0 ? Float4 (1.0f) : attack;
        }

        if (moving)
        {
            // The last frame takes the target exactly, so rounding in the steps cannot leave the
            // threshold short of it.
            engine.threshold = i + 1 < numFrames ? from + step * Float4 ((float) (i + 1)) : target;
            engine.updateAutoMakeup();
        }

        const Float4 x = frames[i];
        const float f = fadeSmoother.next();
        const Float4 sidechain = sidechainFilter.process (x);

        Float4 compressed = x;
        engine.tick (compressed, sidechain);

        const float o = outputSmoother.next();
        // f crossfades from the dry input x to the compressed signal.
        frames[i] = Float4 (o) * compressed * Float4 (2.0f) * Float4 (f) + Float4 (1.0f - f) * x;
    }
}

} // namespace quelm
