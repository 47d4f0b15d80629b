#pragma once
// Pixel images as PNG files: rows are written from the image's last row to its first (images keep the bottom
// row first, PNG files the top row). RGB24, RGB565 and BGR24 images become RGB files, every other blittable
// format an RGBA file, 8 bits per channel. Any thread: each call has its own library structures and buffers.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

#include <cstdint>

class PixelImage;

using PNGByteBuffer = core::vector<uint8_t, kMemGLibImage>;

// Appends the file's bytes to output; true when at least one byte was written.
bool EncodeImageToPNG(const PixelImage& image, PNGByteBuffer& output);
