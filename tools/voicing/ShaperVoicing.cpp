/*
 * Unpacks a compressed shaper table set into floats and checks each of the 16 band tables. The
 * checks are a zero first entry, no decreasing entries, finite values, the largest magnitude,
 * small-signal gain, the inputs where compression reaches 1 dB and 6 dB, compression at half
 * input, and a per-band offset stored after the tables. Finally it finds how close the closest
 * pair of rows comes.
 */
#include "ShaperVoicing.h"

#include "RecordReaders.h"
#include "SignalAnalysis.h"

#include "engine/amp/AmpBandLayout.h"
#include "engine/amp/ShaperTableSet.h"

#include <algorithm>
#include <cmath>

namespace quelm::voicing
{

std::vector<float> unpackShaperSet (const unsigned char* data, std::size_t size)
{
    // The unpacked size is fixed; an empty result tells measureShaperSet that unpacking failed.
    std::vector<float> values (shaperTableSetBytes / sizeof (float));
    if (! unpackShaperTableSet (data, size, values.data()))
        return {};
    return values;
}

ShaperSetReport measureShaperSet (const std::string& name, const unsigned char* data, std::size_t size)
{
    ShaperSetReport report;
    report.name = name;
    report.compressedBytes = size;

    const auto values = unpackShaperSet (data, size);
    report.sizeOk = ! values.empty();
    if (! report.sizeOk)
        return report;

    // Band b's table starts at b × powerTableSize.
    auto entry = [&] (int band, int i) { return values[(std::size_t) band * powerTableSize + (std::size_t) i]; };

    report.entryZeroIsZero = true;
    report.nonDecreasing = true;
    report.finite = true;

    for (int band = 0; band < 16; ++band)
    {
        report.entryZeroIsZero = report.entryZeroIsZero && entry (band, 0) == 0.0f;

        for (int i = 0; i < powerTableSize; ++i)
        {
            const float v = entry (band, i);
            report.finite = report.finite && std::isfinite (v);
            report.maxAbs = std::max (report.maxAbs, std::fabs (v));
            if (i > 0 && v < entry (band, i - 1))
                report.nonDecreasing = false;
        }

        // The engine reads entries up to 65534 (input magnitude 1); entry i is input i / 65534.
        const int reference = 300;
        // The gain is entry 300 over its input, 300 / 65534; for example, an entry of 0.0092 gives
        // about 2.0, or +6 dB.
        const double smallGain = entry (band, reference) / (reference / 65534.0);
        report.smallSignalGainDb[band] = toDb (smallGain);
        // Both thresholds stay 1.0 when no input is compressed that much.
        report.x1dB[band] = report.x6dB[band] = 1.0;

        // Scanning down, the last hit is the lowest input compressed by that much.
        for (int i = 65534; i > reference; --i)
        {
            const double x = i / 65534.0;
            const double compression = toDb (entry (band, i) / x / smallGain);
            if (compression <= -1.0)
                report.x1dB[band] = x;
            if (compression <= -6.0)
                report.x6dB[band] = x;
        }

        report.compressionAtHalfDb[band] = toDb (entry (band, 32767) / (32767 / 65534.0) / smallGain);
        // The offsets follow all the tables in transposed order: band 5 reads slot 4 × 1 + 1 = 5,
        // and band 6 reads slot 9.
        report.offsetDb[band] = 0.12 * values[(std::size_t) (AmpBandLayout::numBands * powerTableSize + 4 * (band % 4) + band / 4)];
    }

    double smallest = 1e9;
    // For each of the 6 pairs of rows a and b, takes the largest difference between bands 4 × lane
    // + a and 4 × lane + b over every entry and lane; the smallest of these maxima is kept.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
        {
            double largest = 0.0;
            for (int i = 0; i < powerTableSize; ++i)
                for (int lane = 0; lane < 4; ++lane)
                    largest = std::max (largest, (double) std::fabs (entry (4 * lane + a, i) - entry (4 * lane + b, i)));
            smallest = std::min (smallest, largest);
        }
    report.smallestRowDifference = smallest;

    return report;
}

} // namespace quelm::voicing
