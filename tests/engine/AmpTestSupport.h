// Table sets built by the tests: inflated bytes and their embedded form.
#pragma once

#include "engine/amp/AmpEngine.h"

#include "ShaperSetPacking.h"

#include <zstd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace quelm::test
{

using Bytes = std::vector<unsigned char>;

/** entry (t, i) gives entry i of table t; offsets are the four trailing band offsets. */
inline Bytes makeInflatedSet (const std::function<Float4 (int, int)>& entry, const Float4 (&offsets)[4])
{
    Bytes bytes (shaperTableSetBytes);
    unsigned char* p = bytes.data();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < powerTableSize; ++i, p += 16)
        {
            const Float4 e = entry (t, i);
            const float f[4] = { e.lane (0), e.lane (1), e.lane (2), e.lane (3) };
            std::memcpy (p, f, 16);
        }
    for (int s = 0; s < 4; ++s, p += 16)
    {
        const float f[4] = { offsets[s].lane (0), offsets[s].lane (1), offsets[s].lane (2), offsets[s].lane (3) };
        std::memcpy (p, f, 16);
    }
    return bytes;
}

/** Entry i = i / 65534 in every lane: lookups return their input, quantised. */
inline Bytes makeLinearSet()
{
    const Float4 zero[4];
    return makeInflatedSet ([] (int, int i) { return Float4 ((float) i / 65534.0f); }, zero);
}

/** The set's inflated bytes in the form the plug-in embeds. */
inline Bytes packSet (const Bytes& inflated) { return generators::packShaperSet (inflated); }

/** Any bytes as one zstd frame (a frame that holds no set, for the loader to refuse). */
inline Bytes zstdFrame (const unsigned char* data, std::size_t size)
{
    Bytes frame (ZSTD_compressBound (size));
    frame.resize (ZSTD_compress (frame.data(), frame.size(), data, size, 1));
    return frame;
}

inline Bytes zstdFrame (const Bytes& b) { return zstdFrame (b.data(), b.size()); }

/** A prepared engine at 48 kHz with a loaded table set. */
inline std::unique_ptr<AmpEngine> makeEngine (const Bytes& inflated, int index = 0)
{
    auto engine = std::make_unique<AmpEngine>();
    engine->init();
    engine->sampleRate = Float4 (48000.0f);
    engine->prepare();
    engine->loadModelFromInflated (index, inflated.data(), inflated.size());
    return engine;
}

} // namespace quelm::test
