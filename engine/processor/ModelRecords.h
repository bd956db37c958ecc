// The embedded amplifier-model and cabinet records, read into plain settings.
#pragma once

#include "dsp/Float4.h"

#include <cstddef>
#include <cstdint>

namespace quelm
{

class AmpEngine;
struct StereoDelayStage;
struct CabinetResonator;
struct CabinetFilters;
class AmbienceReverb;

struct AmpModelRecord
{
    static constexpr std::size_t size = 272;

    float equaliser[32];          // normalised, in the equaliser's parameter order
    Float4 bandPreDb[4], bandPostDb[4];
    float filterMix, preGainDb, postGainDb;
    std::int32_t tableSet;

    /** False (and nothing read) when fewer than size bytes are given. */
    bool read (const void* data, std::size_t numBytes) noexcept;

    /** Band offsets, mix and trims into the engine (the table set is loaded separately). */
    void applyTo (AmpEngine& engine) const noexcept;
};

struct CabinetRecord
{
    static constexpr std::size_t size = 192;

    Float4 delayTimes[4];         // seconds, one per delay unit
    Float4 mixes[4];
    Float4 frequencies;           // resonances, Hz
    Float4 feedbackSetting;
    Float4 outputGains;
    float lowPassFrequency, lowPassQ, highPassFrequency, highPassQ;

    bool read (const void* data, std::size_t numBytes) noexcept;

    /** Writes every stage and refreshes it; filter and line states carry on. Outside a
        change the delay stage crossfades to its new delays; inside one (its outgoing sound
        plays in copies of these stages) it takes them at once, and new filter designs start
        from silence. The resonator takes its settings at once. */
    void applyTo (StereoDelayStage& delayStage, CabinetResonator& resonator, CabinetFilters& filters,
                  bool insideChange = false) const noexcept;
};

/** The 26 words of an ambience character through the ambience parameter table into the
    reverb's settings; words beyond numBytes read as 0. Safe from any thread. */
void applyAmbienceCharacter (const void* data, std::size_t numBytes, AmbienceReverb& reverb) noexcept;

/** An ambience character's bytes, held until the audio thread applies them. */
struct AmbienceCharacterRecord
{
    static constexpr std::size_t maxSize = 108;

    std::uint8_t bytes[maxSize] {};
    std::size_t size = 0;

    /** Keeps the first maxSize bytes (fewer when fewer are given). */
    void read (const void* data, std::size_t numBytes) noexcept;

    void applyTo (AmbienceReverb& reverb) const noexcept { applyAmbienceCharacter (bytes, size, reverb); }
};

} // namespace quelm
