#pragma once
// Pixel images and textures as PNG files. Textures keep the bottom row first, PNG files the top row, so
// every row is reversed on the way in and out. Encoding: RGB24, RGB565 and BGR24 images become RGB files,
// every other blittable format an RGBA file, 8 bits per channel. Decoding: any PNG becomes ARGB32 pixels.
// Encoding runs on any thread (each call has its own library structures and buffers); decoding into a
// texture re-initialises it and belongs to the main thread.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

class PixelImage;
class Texture2D;

// The bytes of an encoded image file.
using ImageFileBytes = core::vector<uint8_t, kMemGLibImage>;
using PNGByteBuffer = ImageFileBytes;

// Appends the file's bytes to output; true when at least one byte was written.
bool EncodeImageToPNG(const PixelImage& image, ImageFileBytes& output);
// Encodes and writes the file at path; true when both succeeded.
bool SaveImageAsPNGFile(const PixelImage& image, const core::string& path);

// The picture into level 0 of the texture as ARGB32 (grey, palette, tRNS, 16-bit and interlaced files
// included; a gAMA chunk is corrected for a display gamma of 2.0). A texture of another size or format is
// re-initialised first, with a mip chain when it has one. False for data that is not a whole PNG, a
// refused re-initialisation or a level 0 that differs from the picture; the texture may then be
// re-initialised but unfilled.
bool DecodePNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size);
