#pragma once
// The program's one libpng driver: decoding PNG bytes in memory into 8-bit four-channel rows the caller
// places, and encoding 8-bit RGB or RGBA rows the caller provides. Callers choose the channel order, the
// gamma handling, the row order (a row stride may be negative) and where the bytes go; the library set-up,
// the transformations and the error recovery are here. libpng reports errors by longjmp back into this
// driver, which then answers false; warnings are ignored and nothing is printed. Any thread: every call has
// its own library structures.

#include <cstddef>
#include <cstdint>

namespace pngcodec
{
enum class PixelOrder
{
    kRGBA, // red, green, blue, alpha
    kARGB, // alpha, red, green, blue
};

struct DecodeRequest
{
    PixelOrder order = PixelOrder::kRGBA;
    // With a gAMA chunk in the file, the samples are corrected from the file's gamma to a display gamma of
    // 2.0 (so a file gamma of 0.5 leaves them unchanged).
    bool correctGamma = false;
    // Called once the header is known, before any pixel is read: the address of the file's first row and the
    // byte step from one file row to the next (width x 4 bytes are written per row). Answering null ends the
    // decode with false. The callback runs between library calls, never inside one.
    uint8_t* (*placeRows)(void* user, uint32_t width, uint32_t height, ptrdiff_t* rowStride) = nullptr;
    void* user = nullptr;
};

// True when data starts with the 8-byte PNG signature.
bool HasPNGSignature(const uint8_t* data, size_t size);

// Decodes the whole image (every bit depth, palette, grey and tRNS expanded; interlaced files in all their
// passes) into the rows placeRows gives. False for data without the signature, for a library error
// (including data that ends early), or when placeRows refuses.
bool DecodePNG(const uint8_t* data, size_t size, const DecodeRequest& request);

struct EncodeRequest
{
    uint32_t width = 0;
    uint32_t height = 0;
    bool alpha = true;         // RGBA rows (4 bytes a pixel), else RGB rows (3 bytes)
    int compressionLevel = -1; // zlib level 0..9, -1 the library's default
    // Every row stored without a filter: a reader then only inflates. For flat, drawn art at level 9 the file
    // stays about as small, and its decode costs about a third; photographs grow.
    bool unfiltered = false;
    const uint8_t* firstRow = nullptr; // the file's first (top) row
    ptrdiff_t rowStride = 0;           // byte step from one file row to the next
    // Receives the file's bytes in order.
    void (*append)(void* sink, const uint8_t* bytes, size_t count) = nullptr;
    void* sink = nullptr;
};

// Writes the file; false for an empty size, missing rows or a library error (the bytes handed on so far
// stay with the sink).
bool EncodePNG(const EncodeRequest& request);
} // namespace pngcodec
