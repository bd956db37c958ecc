// The embedded model records as the voicing tool reads them: the processor's record
// readers, applied straight to stages the tool owns (no audio thread to hand over to).
#pragma once

#include "engine/processor/ModelRecords.h"
#include "engine/processor/StateStream.h"

#include <cstddef>
#include <cstdint>

namespace quelm
{

class EQProcessor;

constexpr std::size_t ampModelRecordBytes = AmpModelRecord::size;
constexpr std::size_t cabinetRecordBytes = CabinetRecord::size;
constexpr std::size_t ambienceRecordBytes = 108;

/** The little-endian word at p, as the records store it. */
inline uint32_t readUint32LE (const unsigned char* p) noexcept { return StateReader (p, 4).readWord(); }
inline float readFloatLE (const unsigned char* p) noexcept { return StateReader (p, 4).readFloat(); }

/** The record's equaliser values into eq, the rest into the engine, which then loads the
    record's table set and prepares. False when the table set cannot be loaded. */
bool applyAmpModelRecord (const unsigned char* record, EQProcessor& eq, AmpEngine& engine);

} // namespace quelm
