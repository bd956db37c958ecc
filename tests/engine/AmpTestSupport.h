// Table sets built by the tests: inflated bytes and their zlib streams.
#pragma once

#include "engine/amp/AmpEngine.h"

#include <juce_core/juce_core.h>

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

inline Bytes zlibCompress (const unsigned char* data, std::size_t size)
{
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream zip (out, 1);
        zip.write (data, size);
    }
    const auto* begin = static_cast<const unsigned char*> (out.getData());
    return Bytes (begin, begin + out.getDataSize());
}

inline Bytes zlibCompress (const Bytes& b) { return zlibCompress (b.data(), b.size()); }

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
