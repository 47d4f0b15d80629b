/*
 * Copies the pixels of a pixel buffer into a GL texture, once when the texture is made and again
 * at each flush. Creation checks the request, makes the texture, uploads, and only then records it
 * in the cache's list, so an entry there has had one successful upload. The caller holds the
 * owning reference, while the texture holds the buffer, which keeps the pixels available for later
 * flushes.
 */
#include "Platform/Media/GLTextureCache.h"

#include <algorithm>

namespace media
{
GLCacheTexture::GLCacheTexture(const GLDispatchTable& gl, std::shared_ptr<PixelBuffer> image, const Format& format)
    : m_GL(gl), m_Image(std::move(image)), m_Format(format)
{
    m_GL.glGenTextures(1, &m_Name);
}

GLCacheTexture::~GLCacheTexture()
{
    if (m_Name != 0 && m_GL.glDeleteTextures != nullptr)
        m_GL.glDeleteTextures(1, &m_Name);
}

bool GLCacheTexture::Upload()
{
    const uint32_t width = static_cast<uint32_t>(m_Format.width);
    const uint32_t height = static_cast<uint32_t>(m_Format.height);
    m_Image->Lock();
    // The size is checked at each upload, not just at creation, because GL reads as many bytes as
    // the stored format asks for. The address is fetched while the buffer is locked.
    const bool holds = m_Image->HoldsPixels(width, height) && m_Image->GetBaseAddress() != nullptr;
    if (holds)
    {
        m_GL.glBindTexture(m_Format.target, m_Name);
        m_GL.glTexImage2D(m_Format.target, 0, m_Format.internalFormat, m_Format.width, m_Format.height, 0,
                          m_Format.format, m_Format.type, m_Image->GetBaseAddress());
        // Leaves nothing bound to the target, whatever was bound before, so drawing code must bind
        // its own texture again after a creation or a flush.
        m_GL.glBindTexture(m_Format.target, 0);
    }
    m_Image->Unlock();
    return holds;
}

std::shared_ptr<GLTextureCache> GLTextureCache::Create(const GLDispatchTable* gl, int32_t* outResult)
{
    const bool usable = gl != nullptr && gl->glGenTextures != nullptr && gl->glTexImage2D != nullptr;
    if (outResult != nullptr)
        *outResult = usable ? kMediaSuccess : kMediaInvalidArgument;
    return usable ? std::shared_ptr<GLTextureCache>(new GLTextureCache(gl)) : nullptr;
}

std::shared_ptr<GLCacheTexture> GLTextureCache::CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& image,
                                                                       GLenum target, GLint internalFormat,
                                                                       GLsizei width, GLsizei height, GLenum format,
                                                                       GLenum type, size_t planeIndex,
                                                                       int32_t* outResult)
{
    auto answer = [outResult](int32_t result)
    {
        if (outResult != nullptr)
            *outResult = result;
    };
    // Sizes must be positive before the casts to unsigned below: a width of -1 would become
    // 4294967295.
    if (image == nullptr || planeIndex != 0 || width <= 0 || height <= 0)
    {
        answer(kMediaInvalidArgument);
        return nullptr;
    }
    if (!image->IsShareableWithGL())
    {
        answer(kMediaPixelBufferNotGLCompatible);
        return nullptr;
    }
    if (!image->HoldsPixels(static_cast<uint32_t>(width), static_cast<uint32_t>(height)))
    {
        answer(kMediaInvalidArgument);
        return nullptr;
    }
    std::shared_ptr<GLCacheTexture> texture(
        new GLCacheTexture(*m_GL, image, GLCacheTexture::Format{target, internalFormat, width, height, format, type}));
    // On failure this is the sole reference, so returning null also deletes the GL name.
    if (texture->GetName() == 0 || !texture->Upload())
    {
        answer(kMediaAllocationFailed);
        return nullptr;
    }
    // Ended textures leave the list here and nowhere else; Flush and the live count merely pass
    // over them.
    m_Textures.erase(std::remove_if(m_Textures.begin(), m_Textures.end(),
                                    [](const std::weak_ptr<GLCacheTexture>& entry) { return entry.expired(); }),
                     m_Textures.end());
    m_Textures.push_back(texture);
    answer(kMediaSuccess);
    return texture;
}

void GLTextureCache::Flush()
{
    for (const std::weak_ptr<GLCacheTexture>& entry : m_Textures)
    {
        // The locked reference keeps the texture alive until its upload is done.
        if (std::shared_ptr<GLCacheTexture> texture = entry.lock())
            texture->Upload();
    }
}

size_t GLTextureCache::GetLiveTextureCount() const
{
    return static_cast<size_t>(std::count_if(m_Textures.begin(), m_Textures.end(),
                                             [](const std::weak_ptr<GLCacheTexture>& entry)
                                             { return !entry.expired(); }));
}
} // namespace media
