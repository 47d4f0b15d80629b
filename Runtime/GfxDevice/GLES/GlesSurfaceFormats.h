#pragma once
// Pure format mappings of the OpenGL ES 3.0 device and its render surfaces: engine format numbers to GL
// sized internal formats, the (format, type) pair that goes with a sized internal format when a texture
// image is specified, and the colour format of the bound framebuffer.

#include <cstdint>

struct GLFormatAndType
{
    uint32_t format = 0;
    uint32_t type = 0;
};

// RenderTextureFormat number -> sized internal format; 0 for the depth-only formats 1 and 3, GL_RGBA8 above 19.
uint32_t RenderTextureInternalFormat(int renderTextureFormat);
// Depth format 0 none, 1 16-bit, 2 24-bit -> GL_DEPTH_COMPONENT16 / 24, 0 otherwise.
uint32_t DepthInternalFormat(int depthFormat);
// GL_STENCIL_INDEX8 for 0 (stencil alone), GL_DEPTH24_STENCIL8 for 1 and 2, 0 otherwise.
uint32_t DepthStencilInternalFormat(int depthFormat);
// The OpenGL ES 3.0 table of valid (internal format, format, type) combinations with one type chosen per
// internal format; (0, 0) outside the table.
GLFormatAndType FormatAndTypeForInternalFormat(uint32_t internalFormat);
// From the bound framebuffer's channel sizes: GL_RGBA4, GL_RGB5_A1, GL_RGB565, GL_RGB8, GL_RGBA8 or 0.
uint32_t FramebufferColorFormat();
