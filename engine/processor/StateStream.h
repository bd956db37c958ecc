// Little-endian words of the plug-in state, read and written as a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quelm
{

/** The plug-in state: 40 parameter floats, three model indices, four pedal types,
    the preset category and index, and the modified flag. */
namespace StateLayout
{
    constexpr int hostStateSize = 200;
    constexpr int presetSize = 188;            // a factory preset: no preset fields
    constexpr int parameterCount = 40;
    constexpr int pedalTypeBytes = 16;
}

/** Reads a blob front to back. A word with fewer than four bytes left reads as 0 and
    consumes what is left, so a short blob is read as far as it goes. */
class StateReader
{
public:
    StateReader (const void* data, std::size_t size) noexcept
        : bytes (static_cast<const std::uint8_t*> (data)), size (data != nullptr ? size : 0) {}

    std::size_t remaining() const noexcept { return size - position; }
    bool isExhausted() const noexcept { return position >= size; }

    std::uint32_t readWord() noexcept
    {
        if (remaining() < 4)
        {
            position = size;
            return 0;
        }

        const std::uint8_t* p = bytes + position;
        position += 4;
        return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16)
             | ((std::uint32_t) p[3] << 24);
    }

    std::int32_t readInt32() noexcept { return (std::int32_t) readWord(); }

    float readFloat() noexcept
    {
        const std::uint32_t word = readWord();
        float value;
        std::memcpy (&value, &word, sizeof value);
        return value;
    }

    /** Copies up to maxBytes into destination; returns how many were copied. */
    std::size_t readBytes (void* destination, std::size_t maxBytes) noexcept
    {
        const std::size_t n = maxBytes < remaining() ? maxBytes : remaining();
        if (n > 0)
            std::memcpy (destination, bytes + position, n);
        position += n;
        return n;
    }

private:
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t position = 0;
};

/** Appends little-endian words to a byte sink with an append (const void*, size_t) member. */
template <typename Sink>
class StateWriter
{
public:
    explicit StateWriter (Sink& destination) noexcept : sink (destination) {}

    void writeWord (std::uint32_t word)
    {
        const std::uint8_t b[4] = { (std::uint8_t) word, (std::uint8_t) (word >> 8),
                                    (std::uint8_t) (word >> 16), (std::uint8_t) (word >> 24) };
        sink.append (b, 4);
    }

    void writeInt32 (std::int32_t value) { writeWord ((std::uint32_t) value); }

    void writeFloat (float value)
    {
        std::uint32_t word;
        std::memcpy (&word, &value, sizeof word);
        writeWord (word);
    }

    void writeBytes (const void* data, std::size_t n) { sink.append (data, n); }

private:
    Sink& sink;
};

} // namespace quelm
