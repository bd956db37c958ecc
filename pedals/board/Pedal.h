// The abstract pedal effect that every slot of the pedal board holds.
//
// A pedal processes frames ({left, right, 0, 0}) in place and exposes up to
// six parameters, each normalised to 0..1 at this interface. The order of the
// virtual operations below is fixed: every pedal derives directly from Pedal.
#pragma once

#include "dsp/Float4.h"

#include <atomic>

namespace quelm
{

/** The id of a pedal type, 0..14; 0 is the empty pedal. */
using PedalType = int;

/** Most frames one process call receives (the processor's frame buffer). */
constexpr int maxPedalFrames = 16000;

class Pedal
{
public:
    virtual ~Pedal() = default;

    /** Every parameter to its default; (re)allocates and clears fixed-size buffers. */
    virtual void init() = 0;

    /** Clears the signal state, keeps the parameters. */
    virtual void reset() = 0;

    /** Adopts a new rate in Hz; rate-sized buffers are reallocated here. */
    virtual void setSampleRate (float sampleRate) = 0;

    virtual int getNumParameters() = 0;

    /** Indices outside 0..getNumParameters()-1 are ignored. */
    virtual void setParameter (int index, float value) = 0;

    /** The stored normalised value; 0 outside 0..getNumParameters()-1. */
    virtual float getParameter (int index) = 0;

    virtual float getDefaultParameter (int index) { return getParameter (index); }

    virtual const char* getName() = 0;

    /** "" outside 0..getNumParameters()-1. */
    virtual const char* getParameterName (int index) = 0;

    /** Ends every parameter ramp at the target that the current values give. */
    virtual void snapSmoothing() = 0;

    virtual void setBypassed (bool shouldBeBypassed) { bypassed.store (shouldBeBypassed, std::memory_order_relaxed); }

    virtual bool isBypassed() { return bypassed.load (std::memory_order_relaxed); }

    /** Restarts a fade-in after the pedal moved to another slot. */
    virtual void restartFade() {}

    /** Processes numFrames (0..maxPedalFrames) consecutive frames in place. */
    virtual void process (Float4* frames, int numFrames) = 0;

    /** A bypassed pedal leaves the frames untouched. */
    virtual void processBypassed (Float4* frames, int numFrames) {}

private:
    // Written by the audio thread (board parameters), read by the editor.
    std::atomic<bool> bypassed { false };
};

} // namespace quelm
