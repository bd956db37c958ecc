// Applies the embedded model records to the stages they configure, in the
// order the model loaders use: an amplifier model to the equaliser and an
// engine, a cabinet to the delay stage, resonator and filters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quelm
{

class AmpEngine;
class EQProcessor;
struct StereoDelayStage;
struct CabinetResonator;
struct CabinetFilters;
class AmbienceReverb;

constexpr std::size_t ampModelRecordBytes = 272;
constexpr std::size_t cabinetRecordBytes = 192;
constexpr std::size_t ambienceRecordBytes = 108;

inline uint32_t readUint32LE (const unsigned char* p) noexcept
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

inline float readFloatLE (const unsigned char* p) noexcept
{
    const uint32_t word = readUint32LE (p);
    float value;
    std::memcpy (&value, &word, sizeof value);
    return value;
}

/** Bytes 0-127 into the equaliser's parameters, 128-267 into the engine, then the engine
    loads the record's table set and prepares. False when the table set cannot be loaded. */
bool applyAmpModelRecord (const unsigned char* record, EQProcessor& eq, AmpEngine& engine);

/** Delay times and mixes, resonances, filters; then the stages refresh. */
void applyCabinetRecord (const unsigned char* record, StereoDelayStage& delayStage,
                         CabinetResonator& resonator, CabinetFilters& filters) noexcept;

/** The character's 26 words through the ambience parameter table into the reverb's
    settings; words missing from a short record read as 0. */
void applyAmbienceCharacter (const unsigned char* data, std::size_t size, AmbienceReverb& reverb) noexcept;

} // namespace quelm
