/*
 * Hands out media caches, cache textures and pixel buffers as void pointers to small heap handles,
 * so that callers need no media types. A cache handle comes first; a texture is then made from
 * that cache and an image, and a render texture makes its own pixel buffer on the way. Creating,
 * flushing and asking for a name first check the version flag and answer none without it. Release
 * and the pixel buffer lookup skip that check and work on the handle alone.
 */
#include "Classes/Zorva/GLES/ShellTextureCache.h"

#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Platform/Media/GLTextureCache.h"
#include "Platform/Media/PixelBuffer.h"

#include <cstdio>

namespace
{
// What a handle holds: exactly one of the three.
struct TextureCacheHandle
{
    std::shared_ptr<media::GLTextureCache> cache;
    std::shared_ptr<media::GLCacheTexture> texture;
    std::shared_ptr<media::PixelBuffer> pixelBuffer;
};

// The cast checks nothing, so the pointer must be one that a creating function here returned. The
// kind of a handle shows only in which member is set, which is why callers test the member before
// using it.
TextureCacheHandle* AsHandle(void* object)
{
    return static_cast<TextureCacheHandle*>(object);
}
} // namespace

bool ShellCanUseTextureCache()
{
    // A hook that was never installed counts as an older system, so the functions that ask here
    // stay off until the hooks are set.
    const RenderingSurfaceHooks& hooks = GetRenderingSurfaceHooks();
    return hooks.isSystemVersion5OrLater != nullptr && hooks.isSystemVersion5OrLater();
}

void* ShellCreateTextureCache(GLESContext* context)
{
    if (!ShellCanUseTextureCache())
        return nullptr;
    if (context == nullptr)
        context = GetCurrentGLESContext();
    // Create is not called without a context, so this starting value is the code the message
    // prints in that case.
    int32_t result = media::kMediaInvalidArgument;
    std::shared_ptr<media::GLTextureCache> cache =
        context != nullptr ? media::GLTextureCache::Create(&context->GetDispatch(), &result) : nullptr;
    if (cache == nullptr)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreate: %d\n", static_cast<int>(result));
        return nullptr;
    }
    return new TextureCacheHandle{std::move(cache), nullptr, nullptr};
}

void ShellFlushTextureCache(void* cache)
{
    if (!ShellCanUseTextureCache() || cache == nullptr)
        return;
    // A texture or pixel buffer handle has no cache member and is passed over.
    if (AsHandle(cache)->cache != nullptr)
        AsHandle(cache)->cache->Flush();
}

void* ShellCreateTextureFromImage(void* cache, const std::shared_ptr<media::PixelBuffer>& image, int width, int height,
                                  GLenum format, GLint internalFormat, GLenum type)
{
    if (!ShellCanUseTextureCache())
        return nullptr;
    int32_t result = media::kMediaInvalidArgument;
    std::shared_ptr<media::GLCacheTexture> texture;
    if (cache != nullptr && AsHandle(cache)->cache != nullptr)
        texture = AsHandle(cache)->cache->CreateTextureFromImage(image, GL_TEXTURE_2D, internalFormat, width, height,
                                                                 format, type, 0, &result);
    if (texture == nullptr)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", static_cast<int>(result));
        return nullptr;
    }
    return new TextureCacheHandle{nullptr, std::move(texture), nullptr};
}

uint32_t ShellTextureName(void* cacheTexture)
{
    if (!ShellCanUseTextureCache() || cacheTexture == nullptr || AsHandle(cacheTexture)->texture == nullptr)
        return 0;
    return AsHandle(cacheTexture)->texture->GetName();
}

void* ShellCreatePixelBuffer(uint32_t width, uint32_t height)
{
    if (!ShellCanUseTextureCache())
        return nullptr;
    media::PixelBufferAttributes attributes;
    attributes.pixelFormat = media::kPixelFormatBGRA;
    attributes.width = width;
    attributes.height = height;
    attributes.openGLESCompatibility = true;
    attributes.hasSurfaceProperties = true; // empty, but present: shareable with GL
    std::shared_ptr<media::PixelBuffer> buffer = media::PixelBuffer::Create(attributes);
    return buffer != nullptr ? new TextureCacheHandle{nullptr, nullptr, std::move(buffer)} : nullptr;
}

void* ShellCreateCacheRenderTexture(void* cache, uint32_t width, uint32_t height, void** outPixelBuffer)
{
    // Cleared before the first return, so the caller reads none after any failure.
    if (outPixelBuffer != nullptr)
        *outPixelBuffer = nullptr;
    if (!ShellCanUseTextureCache())
        return nullptr;
    void* pixelBuffer = ShellCreatePixelBuffer(width, height);
    if (pixelBuffer == nullptr)
        return nullptr;
    void* texture = ShellCreateTextureFromImage(cache, AsHandle(pixelBuffer)->pixelBuffer, static_cast<int>(width),
                                                static_cast<int>(height), GL_BGRA_EXT, GL_RGBA, GL_UNSIGNED_BYTE);
    // The handle is also dropped when the texture succeeded but the caller gave nowhere to put it.
    // Otherwise the caller owns two handles, texture and pixel buffer, and must release both.
    if (texture == nullptr || outPixelBuffer == nullptr)
        ShellReleaseTextureCacheObject(pixelBuffer);
    else
        *outPixelBuffer = pixelBuffer;
    return texture;
}

void ShellReleaseTextureCacheObject(void* object)
{
    // Ends only this handle's shared reference; the media object lives on while another shared
    // pointer holds it. Deleting null does nothing.
    delete AsHandle(object);
}

std::shared_ptr<media::PixelBuffer> ShellPixelBufferOf(void* pixelBuffer)
{
    return pixelBuffer != nullptr ? AsHandle(pixelBuffer)->pixelBuffer : nullptr;
}
