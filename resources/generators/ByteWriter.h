// Little-endian record bytes, independent of the machine that runs the generator.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quelm::generators
{

struct ByteWriter
{
    std::vector<uint8_t> bytes;

    void putUint32 (uint32_t word)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back ((uint8_t) (word >> shift));
    }

    void putInt32 (int32_t value) { putUint32 ((uint32_t) value); }

    void putFloat (float value)
    {
        uint32_t word;
        std::memcpy (&word, &value, sizeof word);
        putUint32 (word);
    }
};

/** Writes the bytes, replacing the file; throws std::runtime_error on failure. */
void writeFile (const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace quelm::generators
