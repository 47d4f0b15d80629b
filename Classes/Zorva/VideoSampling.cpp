/*
 * Turns video frames into GL textures along one of two paths, chosen in VideoSamplingInitialize: a
 * texture cache over the frame's pixel buffer, or two plain textures filled by upload. Later calls
 * tell the paths apart by which handles in the record are set. The caller owns the record and must
 * uninitialize it before initializing it again, or the handles in it are lost.
 */
#include "Classes/Zorva/VideoSampling.h"

#include "Classes/Zorva/GLES/ShellTextureCache.h"
#include "Platform/Media/MediaPlayback.h"
#include "Platform/Media/PixelBuffer.h"

#include <utility>

namespace
{
void SetVideoTextureSampling(GLuint texture)
{
    const GLDispatchTable& gl = GetGL();
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}
} // namespace

void VideoSamplingInitialize(VideoSampling* sampling)
{
    *sampling = VideoSampling{};
    if (!ShellCanUseTextureCache())
        GetGL().glGenTextures(2, sampling->glTex);
    else
        sampling->cvTextureCache = ShellCreateTextureCache();
}

void VideoSamplingUninitialize(VideoSampling* sampling)
{
    // The texture is released before the cache it came from, and each handle is cleared, so a
    // second call does nothing.
    if (sampling->cvTextureCacheTexture != nullptr)
    {
        ShellReleaseTextureCacheObject(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
    }
    if (sampling->cvTextureCache != nullptr)
    {
        ShellReleaseTextureCacheObject(sampling->cvTextureCache);
        sampling->cvTextureCache = nullptr;
    }
    if (sampling->glTex[0] != 0 || sampling->glTex[1] != 0)
    {
        GetGL().glDeleteTextures(2, sampling->glTex);
        sampling->glTex[0] = 0;
        sampling->glTex[1] = 0;
    }
}

GLuint VideoSamplingSampleBuffer(VideoSampling* sampling, const media::SampleBuffer* buffer, int width, int height)
{
    const std::shared_ptr<media::PixelBuffer> image = buffer != nullptr ? buffer->imageBuffer : nullptr;
    // A frame without (enough) pixels leaves the last one showing; nothing reads past its bytes.
    if (image == nullptr || width <= 0 || height <= 0 ||
        !image->HoldsPixels(static_cast<uint32_t>(width), static_cast<uint32_t>(height)))
        return VideoSamplingLastTexture(sampling);

    GLuint texture = 0;
    if (sampling->cvTextureCache != nullptr)
    {
        // The previous frame's texture goes first, then the cache is flushed, then the new texture
        // is made; the record never holds more than one.
        if (sampling->cvTextureCacheTexture != nullptr)
        {
            ShellReleaseTextureCacheObject(sampling->cvTextureCacheTexture);
            sampling->cvTextureCacheTexture = nullptr;
        }
        ShellFlushTextureCache(sampling->cvTextureCache);
        sampling->cvTextureCacheTexture = ShellCreateTextureFromImage(sampling->cvTextureCache, image, width, height,
                                                                      GL_BGRA_EXT, GL_RGBA, GL_UNSIGNED_BYTE);
        texture = ShellTextureName(sampling->cvTextureCacheTexture);
    }
    else if (sampling->glTex[1] != 0)
    {
        const GLDispatchTable& gl = GetGL();
        // The buffer stays locked while GL reads it; glTexImage2D has taken its copy when it
        // returns, so unlocking straight afterwards is enough.
        image->Lock();
        gl.glBindTexture(GL_TEXTURE_2D, sampling->glTex[1]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                        image->GetBaseAddress());
        image->Unlock();
        // Slot 0 is now the new frame, which VideoSamplingLastTexture answers, and slot 1 the
        // older one, to be overwritten next. With names 5 and 6 the first frame goes into 6, the
        // second into 5.
        std::swap(sampling->glTex[0], sampling->glTex[1]);
        texture = sampling->glTex[0];
    }
    if (texture != 0)
        SetVideoTextureSampling(texture);
    return texture;
}

GLuint VideoSamplingLastTexture(const VideoSampling* sampling)
{
    if (sampling->cvTextureCacheTexture != nullptr)
        return ShellTextureName(sampling->cvTextureCacheTexture);
    return sampling->glTex[0];
}
