/*
 * Fills a hook table with the shell's texture cache functions, so that the capture code can work
 * through the table alone.
 */
#include "Classes/Zorva/ShellCaptureTextureCache.h"

#include "Classes/Zorva/GLES/ShellTextureCache.h"

CaptureTextureCacheHooks MakeShellCaptureTextureCacheHooks()
{
    CaptureTextureCacheHooks hooks;
    hooks.isSupported = &ShellCanUseTextureCache;
    // The lambda supplies the default null context, because a function's address does not carry
    // default arguments.
    hooks.createCache = [] { return ShellCreateTextureCache(); };
    hooks.flush = &ShellFlushTextureCache;
    // Casts the hook's fixed-width integers to the GL types of the shell function.
    hooks.createTextureFromImage = [](void* cache, const std::shared_ptr<media::PixelBuffer>& image, int width,
                                      int height, uint32_t format, int32_t internalFormat, uint32_t type)
    {
        return ShellCreateTextureFromImage(cache, image, width, height, static_cast<GLenum>(format),
                                           static_cast<GLint>(internalFormat), static_cast<GLenum>(type));
    };
    hooks.textureName = &ShellTextureName;
    hooks.release = &ShellReleaseTextureCacheObject;
    return hooks;
}
