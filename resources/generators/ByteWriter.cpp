/*
 * Writes the bytes to a file, replacing it; the stream is checked only after close, so failures
 * while opening, writing or flushing all throw.
 */
#include "ByteWriter.h"

#include <fstream>
#include <stdexcept>

namespace quelm::generators
{

void writeFile (const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
    out.close();

    if (! out)
        throw std::runtime_error ("cannot write " + path);
}

} // namespace quelm::generators
