// Tap, diffuser and comb tables of the three room sizes, in samples for one rate.
#pragma once

#include "dsp/AlignedMemory.h"

#include <cstdint>

namespace quelm
{

struct DelaySet
{
    int64_t count = 0;                     // Float4 vectors in each array
    AlignedArray<Float4> delays;           // samples
    AlignedArray<Float4> gains;
    AlignedArray<Float4> coefficients;
    AlignedArray<Float4> spreadOffsets;    // dB per unit of spread
    Float4 scale { 1.0f };
};

/** Allocates the four arrays (zeroed) and sets the scale to 1; false when memory runs out. */
bool allocateDelaySet (DelaySet& set, int64_t count);

/** Frees the arrays and clears the count. */
void releaseDelaySet (DelaySet& set) noexcept;

struct RoomSizeConfig
{
    DelaySet earlyTaps;        // first half: left taps, second half: right gains and spread offsets
    DelaySet inputDiffuser;
    DelaySet combs;            // first half: left combs, second half: right combs
    DelaySet modulatedCombs;
};

constexpr int numRoomSizes = 3;

/** Fills the tables of room size 0, 1 or 2 for the sample rate; false when memory runs out. */
bool buildRoomSizeConfig (RoomSizeConfig& config, int roomSize, float sampleRate);

void releaseRoomSizeConfig (RoomSizeConfig& config) noexcept;

/** The longest delay, in samples, that any of the built room sizes gives comb index
    comb (0..4) of either channel. */
float longestCombDelaySamples (const RoomSizeConfig (&configs)[numRoomSizes], int comb) noexcept;

/** The longest delay in the first vector of one set (the modulated combs' or the input
    diffuser's) over the built room sizes, in samples. */
float longestFirstDelaySamples (const RoomSizeConfig (&configs)[numRoomSizes], DelaySet RoomSizeConfig::*set) noexcept;

} // namespace quelm
