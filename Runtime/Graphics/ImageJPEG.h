#pragma once
// Pixel images and textures as JPEG files through libjpeg. Textures keep the bottom row first, JPEG files
// the top row, so every row is reversed on the way in and out. Colours are exchanged with the library as
// red, green, blue. No libjpeg message or warning reaches the console.

#include "Runtime/Graphics/ImagePNG.h"

#include <cstddef>
#include <cstdint>

class PixelImage;
class Texture2D;

// The picture into level 0 of the texture as RGB24 (a grey picture with R = G = B). A texture of another
// size or format is re-initialised first, with a mip chain when it has one. Data that ends early decodes as
// far as it goes (the rest as the library fills it). False for a library error, a picture that is neither
// grey nor three-component colour, a refused re-initialisation or a level 0 that differs from the picture.
bool DecodeJPEGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size);

// Appends the file's bytes (the caller's quality, 0..100) to output. False only when the library fails.
bool EncodeImageToJPEG(const PixelImage& image, ImageFileBytes& output, int quality);
