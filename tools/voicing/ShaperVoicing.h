// Shape of every band's curve in a shaper-table set.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quelm::voicing
{

/** An embedded set's stored values as floats: band b's entry i at 65536·b + i (lane L of table s
    is band 4L + s), then the 16 offsets (row s, lane L at 4s + L). Empty when the data is not a set. */
std::vector<float> unpackShaperSet (const unsigned char* data, std::size_t size);

struct ShaperSetReport
{
    std::string name;
    std::size_t compressedBytes = 0;
    bool sizeOk = false;
    bool entryZeroIsZero = false;
    bool nonDecreasing = false;
    bool finite = false;
    float maxAbs = 0.0f;

    // Per band b (0-15): input magnitude at which the gain is 1 dB (6 dB) below its
    // small-signal gain, 1 when that never happens below full scale.
    double x1dB[16] {};
    double x6dB[16] {};
    double compressionAtHalfDb[16] {};    // gain at input 0.5 against the small-signal gain
    double smallSignalGainDb[16] {};
    double offsetDb[16] {};               // the stored band offsets, in dB
    double smallestRowDifference = 0.0;   // the least, over pairs of rows, of their largest entry difference
};

/** Structural checks and curve shape of one set; entries and bands as the engine reads them. */
ShaperSetReport measureShaperSet (const std::string& name, const unsigned char* data, std::size_t size);

} // namespace quelm::voicing
