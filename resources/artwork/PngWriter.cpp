/*
 * Encodes a JUCE image as PNG bytes in memory through libpng. encodePng sets up the libpng structs
 * and a memory stream, and points libpng's output at it through appendBytes. writeRows then writes
 * the header and each row, which packRow converts from JUCE's pixel layout. libpng reports errors
 * by jumping back to the setjmp in writeRows, so that function turns a failure into a false
 * return. encodePng always destroys the libpng structs and returns no bytes unless every row was
 * written.
 */
#include "PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace quelm::artwork
{

namespace
{
    // libpng output callback; the io pointer is the memory stream given to png_set_write_fn, so
    // each chunk libpng produces is appended to it in order.
    void appendBytes (png_structp png, png_bytep data, png_size_t size)
    {
        static_cast<juce::MemoryOutputStream*> (png_get_io_ptr (png))->write (data, size);
    }

    // Nothing to flush, because the stream is in memory.
    void flushNothing (png_structp) {}

    /** One row as the file stores it: R, G, B (and straight A) per pixel. */
    void packRow (const juce::Image::BitmapData& pixels, int y, bool alpha, std::vector<png_byte>& row)
    {
        // The caller sizes the buffer to width × 4 (alpha) or width × 3 bytes, which this loop
        // fills exactly.
        auto* out = row.data();
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto* in = pixels.getPixelPointer (x, y);
            if (alpha)
            {
                auto p = *reinterpret_cast<const juce::PixelARGB*> (in);
                // JUCE keeps ARGB premultiplied, so each pixel is copied and divided back out. For
                // example, alpha 128 with stored red 64 comes out with red near 128.
                p.unpremultiply();
                *out++ = p.getRed();
                *out++ = p.getGreen();
                *out++ = p.getBlue();
                *out++ = p.getAlpha();
            }
            else
            {
                // Without an alpha channel the bitmap is read as JUCE's RGB pixel layout.
                const auto& p = *reinterpret_cast<const juce::PixelRGB*> (in);
                *out++ = p.getRed();
                *out++ = p.getGreen();
                *out++ = p.getBlue();
            }
        }
    }

    /** Writes the rows; false when libpng reports an error. Nothing with a
        destructor is made after the jump point. */
    bool writeRows (png_structp png, png_infop info, const juce::Image::BitmapData& pixels, bool alpha,
                    std::vector<png_byte>& row)
    {
        // On a libpng error control returns here with a non-zero value. The row buffer is made by
        // the caller so that no destructor is skipped by the jump.
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        // 8 bits per channel, no interlacing, with the colour type matching the packed row layout.
        png_set_IHDR (png, info, (png_uint_32) pixels.width, (png_uint_32) pixels.height, 8,
                      alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                      PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level (png, 9);
        png_write_info (png, info);

        for (int y = 0; y < pixels.height; ++y)
        {
            packRow (pixels, y, alpha, row);
            png_write_row (png, row.data());
        }

        // Finishes the file after the last row; only then is the stream a complete PNG.
        png_write_end (png, info);
        return true;
    }
} // namespace

juce::MemoryBlock encodePng (const juce::Image& image)
{
    const bool alpha = image.hasAlphaChannel();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // The row buffer is made before any libpng call so that a long jump never skips its
    // construction.
    std::vector<png_byte> row ((size_t) pixels.width * (alpha ? 4 : 3));
    juce::MemoryOutputStream bytes;

    // The null handlers leave libpng's default error handling, which long-jumps to the buffer set
    // in writeRows.
    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // An info struct is requested only when the write struct exists; if either is missing, writing
    // is skipped and the result is empty.
    png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;
    bool written = false;

    if (info != nullptr)
    {
        png_set_write_fn (png, &bytes, appendBytes, flushNothing);
        written = writeRows (png, info, pixels, alpha, row);
    }

    // Cleanup runs on every path, including after a failure was reported through the long jump.
    png_destroy_write_struct (&png, &info);
    // On failure any partial bytes are dropped and an empty block is returned.
    return written ? bytes.getMemoryBlock() : juce::MemoryBlock();
}

} // namespace quelm::artwork
