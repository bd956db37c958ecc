// A shaper-table set described by a curve family and per-band parameters.
#pragma once

#include "BandAnchors.h"
#include "TextTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quelm::generators
{

enum class CurveFamily
{
    knee,      // linear, then a knee of adjustable hardness into the ceiling, or into a
               // compression of a fixed ratio that keeps answering the picking strength
    tanh,      // hyperbolic tangent
    tape       // 1 - e^-u: compresses from the first step
};

/** One band's transfer curve: small-signal gain `gain`, saturating towards `ceiling`. */
struct ShaperCurve
{
    CurveFamily family = CurveFamily::knee;
    double hardness = 2.0;
    double ratio = 0.0;      // knee: above the knee the output rises 1/ratio dB per dB (0: not at all)
    double gain = 1.0;
    double ceiling = 1.0;

    /** Where the curve leaves a straight line of its small-signal gain: 0, or the level below
        which the engine keeps the band linear anyway (the knee then starts from there, so the
        band's curve has no corner where the engine's straight part meets it). */
    double linearUpTo = 0.0;

    double evaluate (double x) const;
};

struct ShaperSetDescription
{
    std::string name;
    CurveFamily family = CurveFamily::knee;
    double hardness = 2.0;
    double ratio = 0.0;
    std::array<double, numBands> driveDb {};
    std::array<double, numBands> ceiling {};
    std::array<double, numBands> offsetDb {};

    ShaperCurve curveForBand (int band) const;
};

constexpr int shaperTableEntries = 65536;
constexpr size_t inflatedShaperSetBytes = 4194368;

/** Stored values keep this many significant bits (relative error at most 2^-13, about -78 dB):
    the low mantissa bits are zero, so a set compresses about tenfold. */
constexpr int shaperSignificantBits = 12;

/** Columns: name, family, hardness, ratio, then drive dB, ceiling and offset dB, each at the five anchor bands. */
ShaperSetDescription parseShaperSet (const TextTable& table, const TextRow& row);

/** The 4194368 bytes of a set: four tables of 65536 four-band entries, then four band-offset vectors. */
std::vector<uint8_t> buildInflatedShaperSet (const ShaperSetDescription& set);

/** The stored value of entry i for a curve (the input magnitude is i / 65534). */
float shaperEntry (const ShaperCurve& curve, int i);

} // namespace quelm::generators
