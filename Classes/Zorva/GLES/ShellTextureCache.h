#pragma once
// The shell's texture-cache functions: GL textures backed by pixel buffers (Platform/Media's GLTextureCache),
// for video frames and for rendering surfaces whose target is a cache texture. Handles are opaque: a cache, a
// cache texture and a pixel buffer each end with ShellReleaseTextureCacheObject. Below OS 5.0 (the version
// flag of the rendering-surface hooks) every function does nothing and answers none.
//
// Main thread, with the main display's GL context current.

#include "Platform/GLES/GLDispatch.h"

#include <cstdint>
#include <memory>

class GLESContext;
namespace media
{
class PixelBuffer;
}

// Whether texture caches exist: the OS 5.0 flag.
bool ShellCanUseTextureCache();
// A cache for the context's GL (null: the current context's, which is the main display's whenever the shell
// calls this); on error prints "Error at CVOpenGLESTextureCacheCreate: %d" and answers none.
void* ShellCreateTextureCache(GLESContext* context = nullptr);
// Fills the cache's textures again from their images (none is ignored).
void ShellFlushTextureCache(void* cache);
// A 2D texture from plane 0 of the image; on error prints "Error at
// CVOpenGLESTextureCacheCreateTextureFromImage: %d" and answers none.
void* ShellCreateTextureFromImage(void* cache, const std::shared_ptr<media::PixelBuffer>& image, int width, int height,
                                  GLenum format, GLint internalFormat, GLenum type);
// The cache texture's GL name (0 for none).
uint32_t ShellTextureName(void* cacheTexture);
// A BGRA pixel buffer of the size that GL may share (the handle, or none).
void* ShellCreatePixelBuffer(uint32_t width, uint32_t height);
// ShellCreatePixelBuffer, then ShellCreateTextureFromImage on it (BGRA source, RGBA internal, unsigned bytes);
// the pixel buffer's handle goes to outPixelBuffer (none on failure).
void* ShellCreateCacheRenderTexture(void* cache, uint32_t width, uint32_t height, void** outPixelBuffer);
// Ends a cache, cache texture or pixel buffer handle (none is ignored).
void ShellReleaseTextureCacheObject(void* object);
// The pixel buffer behind a pixel-buffer handle (null for another handle).
std::shared_ptr<media::PixelBuffer> ShellPixelBufferOf(void* pixelBuffer);
