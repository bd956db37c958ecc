#include "ShaperSet.h"

#include "ByteWriter.h"

#include <algorithm>
#include <cmath>

namespace quelm::generators
{

namespace
{
    // The engine scales the stored band offsets by 0.12 into decibels.
    constexpr double offsetUnitsPerDb = 1.0 / 0.12;

    // Bands 0-3 (lane 0 of tables 0-3): the engine replaces their curves below these
    // entries by a straight line to the curve's value there.
    constexpr int engineLinearEntries[4] = { 30000, 20000, 5000, 1000 };
    constexpr double maximumStraightEnd = 0.9;

    CurveFamily parseFamily (const TextTable& table, const TextRow& row, const std::string& text)
    {
        if (text == "knee")   return CurveFamily::knee;
        if (text == "tanh")   return CurveFamily::tanh;
        if (text == "tape")   return CurveFamily::tape;
        table.fail (row, "unknown curve family " + text);
    }

    std::array<double, numBands> bandsFrom (const TextTable& table, const TextRow& row, size_t firstColumn)
    {
        std::array<double, numAnchors> anchors {};
        for (size_t i = 0; i < numAnchors; ++i)
            anchors[i] = doubleAt (table, row, firstColumn + i);
        return interpolateBands (anchors);
    }
}

double ShaperCurve::evaluate (double x) const
{
    if (x <= linearUpTo)
        return gain * x;
    if (linearUpTo > 0.0)
    {
        ShaperCurve knee = *this;
        knee.linearUpTo = 0.0;
        return gain * linearUpTo + knee.evaluate (x - linearUpTo);
    }

    const double u = gain * x / ceiling;

    switch (family)
    {
        case CurveFamily::knee:
        {
            // u / (1 + u^h)^(e/h): u below the knee, u^(1 - e) far above it.
            const double e = ratio > 0.0 ? 1.0 - 1.0 / ratio : 1.0;
            return ceiling * u / std::pow (1.0 + std::pow (u, hardness), e / hardness);
        }
        case CurveFamily::tanh:   return ceiling * std::tanh (u);
        case CurveFamily::tape:   return ceiling * (1.0 - std::exp (-u));
    }

    return 0.0;
}

ShaperCurve ShaperSetDescription::curveForBand (int band) const
{
    ShaperCurve curve;
    curve.family = family;
    curve.hardness = hardness;
    curve.ratio = ratio;
    curve.gain = std::pow (10.0, driveDb[(size_t) band] / 20.0);
    if (band < 4 && family == CurveFamily::knee && ratio > 0.0)
    {
        // The straight part ends at most at 0.9, leaving the knee room within the table's range.
        curve.linearUpTo = engineLinearEntries[band] / 65534.0;
        curve.gain = std::min (curve.gain, maximumStraightEnd / curve.linearUpTo);
    }
    curve.ceiling = ceiling[(size_t) band];
    return curve;
}

ShaperSetDescription parseShaperSet (const TextTable& table, const TextRow& row)
{
    constexpr size_t firstBandColumn = 4;
    if (row.cells.size() != firstBandColumn + 3 * numAnchors)
        table.fail (row, "a shaper set has " + std::to_string (firstBandColumn + 3 * numAnchors) + " columns");

    ShaperSetDescription set;
    set.name = row.cells[0];
    set.family = parseFamily (table, row, row.cells[1]);
    set.hardness = doubleAt (table, row, 2);
    set.ratio = doubleAt (table, row, 3);
    set.driveDb = bandsFrom (table, row, firstBandColumn);
    set.ceiling = bandsFrom (table, row, firstBandColumn + numAnchors);
    set.offsetDb = bandsFrom (table, row, firstBandColumn + 2 * numAnchors);

    if (set.hardness < 0.5 || set.hardness > 20.0)
        table.fail (row, "hardness outside 0.5 .. 20");
    if (set.ratio != 0.0 && (set.ratio < 1.0 || set.ratio > 100.0))
        table.fail (row, "ratio neither 0 nor within 1 .. 100");

    for (int band = 0; band < numBands; ++band)
    {
        if (set.ceiling[(size_t) band] < 0.1 || set.ceiling[(size_t) band] > 1.5)
            table.fail (row, "ceiling outside 0.1 .. 1.5");
        // A curve that keeps rising must still end within the table's range.
        if (set.curveForBand (band).evaluate (1.0) > 1.5)
            table.fail (row, "band " + std::to_string (band) + " rises above 1.5");
    }

    return set;
}

float shaperEntry (const ShaperCurve& curve, int i)
{
    const double value = curve.evaluate (i / 65534.0);
    if (! (value > 0.0))
        return 0.0f;

    // Rounding to nearest in a shorter format is monotonic, so rising curves stay non-decreasing.
    int exponent = 0;
    std::frexp (value, &exponent);
    return (float) std::ldexp (std::round (std::ldexp (value, shaperSignificantBits - exponent)),
                               exponent - shaperSignificantBits);
}

std::vector<uint8_t> buildInflatedShaperSet (const ShaperSetDescription& set)
{
    ByteWriter out;
    out.bytes.reserve (inflatedShaperSetBytes);

    // Table s, lane L shapes band 4·L + s.
    for (int row = 0; row < 4; ++row)
    {
        ShaperCurve curves[4];
        for (int lane = 0; lane < 4; ++lane)
            curves[lane] = set.curveForBand (4 * lane + row);

        for (int i = 0; i < shaperTableEntries; ++i)
            for (int lane = 0; lane < 4; ++lane)
                out.putFloat (shaperEntry (curves[lane], i));
    }

    for (int row = 0; row < 4; ++row)
        for (int lane = 0; lane < 4; ++lane)
            out.putFloat ((float) (set.offsetDb[(size_t) (4 * lane + row)] * offsetUnitsPerDb));

    return out.bytes;
}

} // namespace quelm::generators
