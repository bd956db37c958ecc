// The 26 words of an ambience character, described in their own units.
#pragma once

#include "dsp/ParameterSpec.h"

namespace quelm
{

constexpr int numReverbParameters = 26;

/** Row indices of the rows an ambience character feeds into the reverb. */
enum ReverbParameterRow
{
    reverbPreDelay = 0,
    reverbPreEqBypass = 1,
    reverbPreEqType = 2,
    reverbPreEqFrequency = 3,
    reverbPreEqQ = 4,
    reverbPreEqGain = 5,
    reverbPostEqBypass = 6,
    reverbPostEqType = 7,
    reverbPostEqFrequency = 8,
    reverbPostEqQ = 9,
    reverbPostEqGain = 10,
    reverbDecay = 11,
    reverbDamping = 12,
    reverbDiffusion = 13,
    reverbSpread = 14,
    reverbModRate = 15,
    reverbModDepth = 16,
    reverbType = 17,
    reverbEarlyLateMix = 18,
    reverbDry = 19,
    reverbWet = 20,
    reverbDuckerOn = 21,
    reverbDuckerThreshold = 22,
    reverbDuckerAttack = 23,
    reverbDuckerRelease = 24,
    reverbBypass = 25
};

extern const ParameterSpec reverbParameterSpecs[numReverbParameters];

} // namespace quelm
