#pragma once
// Video sampling: the GL texture of the latest video frame. With texture caches (OS 5.0 and later) a frame's
// pixel buffer backs a cache texture; without, its pixels are uploaded into one of two GL textures, which
// alternate so the texture just filled is never the one a frame before may still be drawing from. Every
// answered texture samples with linear filters and clamp-to-edge, and the 2D binding is 0 afterwards.
//
// Main thread, with the main display's GL context current.

#include "Platform/GLES/GLDispatch.h"

namespace media
{
struct SampleBuffer;
}

struct VideoSampling
{
    void* cvTextureCache = nullptr;        // the texture cache, or none
    void* cvTextureCacheTexture = nullptr; // the current cache texture, or none
    GLuint glTex[2] = {0, 0};              // 0 when not made
};

// Clears the record; below OS 5.0 makes the two GL textures, else a texture cache.
void VideoSamplingInitialize(VideoSampling* sampling);
// Releases the cache texture and the cache, deletes the two GL textures and zeroes their names.
void VideoSamplingUninitialize(VideoSampling* sampling);
// The texture of the sample's image at width x height. A sample whose image is missing or holds fewer than
// width x height x 4 bytes is not uploaded: the last texture is answered.
GLuint VideoSamplingSampleBuffer(VideoSampling* sampling, const media::SampleBuffer* buffer, int width, int height);
// The cache texture's name when there is one, else the first GL texture.
GLuint VideoSamplingLastTexture(const VideoSampling* sampling);
