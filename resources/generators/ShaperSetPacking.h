// A shaper-table set in the form the plug-in embeds: each band's table band-major as the
// differences of its floats' bits, in one zstd frame (engine/amp/ShaperTableSet.h has the
// format and its decoder).
#pragma once

#include <cstdint>
#include <vector>

namespace quelm::generators
{

/** The embedded form of a set from its inflatedShaperSetBytes bytes (four tables of 65536
    four-band entries, then four band-offset vectors). Throws std::runtime_error when the
    size is not that or zstd fails. */
std::vector<uint8_t> packShaperSet (const std::vector<uint8_t>& inflated);

} // namespace quelm::generators
