#pragma once
// GLTextureCache: GL textures backed by pixel buffers, for one GL context (its dispatch table). A texture
// made from an image is a GL texture filled from the image's pixels, and filled again from them each time the
// cache is flushed, so a buffer written after the texture was made shows once the cache is flushed. Textures
// end with the last reference to them (their GL name is deleted through the cache's table); the cache keeps
// only weak references to them.
//
// Everything runs on the thread whose GL context the table belongs to, with that context current.

#include "Platform/GLES/GLDispatch.h"
#include "Platform/Media/PixelBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace media
{
class GLTextureCache;

class GLCacheTexture
{
  public:
    ~GLCacheTexture();
    GLCacheTexture(const GLCacheTexture&) = delete;
    GLCacheTexture& operator=(const GLCacheTexture&) = delete;

    GLuint GetName() const { return m_Name; }
    GLenum GetTarget() const { return m_Format.target; }
    const std::shared_ptr<PixelBuffer>& GetImage() const { return m_Image; }

  private:
    friend class GLTextureCache;
    struct Format
    {
        GLenum target;
        GLint internalFormat;
        GLsizei width;
        GLsizei height;
        GLenum format;
        GLenum type;
    };
    GLCacheTexture(const GLDispatchTable& gl, std::shared_ptr<PixelBuffer> image, const Format& format);
    // Fills the GL texture from the image (bound, uploaded, unbound); false when the image holds too few bytes.
    bool Upload();

    const GLDispatchTable& m_GL;
    std::shared_ptr<PixelBuffer> m_Image;
    Format m_Format;
    GLuint m_Name = 0;
};

class GLTextureCache
{
  public:
    // A cache for the context whose dispatch table is given (it must outlive the cache and its textures);
    // null with kMediaInvalidArgument for a table without GL.
    static std::shared_ptr<GLTextureCache> Create(const GLDispatchTable* gl, int32_t* outResult = nullptr);

    // A texture from plane 0 of the image (the only plane of a BGRA buffer). Null with the result for no
    // image, an image GL may not share, a size that is not positive or bytes that do not cover it.
    std::shared_ptr<GLCacheTexture> CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& image, GLenum target,
                                                           GLint internalFormat, GLsizei width, GLsizei height,
                                                           GLenum format, GLenum type, size_t planeIndex,
                                                           int32_t* outResult = nullptr);
    // Fills every live texture again from its image.
    void Flush();

    const GLDispatchTable& GetDispatch() const { return *m_GL; }
    // Textures made and still alive.
    size_t GetLiveTextureCount() const;

  private:
    explicit GLTextureCache(const GLDispatchTable* gl) : m_GL(gl) {}

    const GLDispatchTable* m_GL;
    std::vector<std::weak_ptr<GLCacheTexture>> m_Textures;
};
} // namespace media
