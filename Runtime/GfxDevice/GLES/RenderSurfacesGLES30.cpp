/*
 * Attaches render surfaces to GL framebuffers and caches the results, so that a combination of
 * targets is assembled once and then found by key. A cache miss in Get binds a fresh framebuffer
 * and lets the key's surfaces attach themselves through their virtual AttachColor and AttachDepth,
 * which act on whatever framebuffer is bound at that moment. Keys hold raw surface addresses, so
 * RemoveHolding has to run before a surface is freed. Ownership flags decide whether a GL name is
 * deleted along with its record, and ForgetAll drops the records without touching GL.
 */
#include "Runtime/GfxDevice/GLES/RenderSurfacesGLES30.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <algorithm>

namespace
{
// A cubeFace of -1, the key's default, becomes face 0, and 7 becomes 5. Keys with -1 and 0
// therefore attach the same face but are cached as separate framebuffers.
int ClampFace(int face)
{
    return std::clamp(face, 0, 5);
}

// Statuses without a case, such as a multisample mismatch, fall through to "unknown error".
const char* FramebufferStatusName(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
        return "INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "UNSUPPORTED";
    default:
        return "unknown error";
    }
}

// A packed depth-stencil image is attached twice, once at each attachment point, through the
// caller's attach function.
void AttachDepthAndStencil(const RenderSurfaceGLES30& surface, const auto& attach)
{
    attach(GL_DEPTH_ATTACHMENT);
    if (surface.HasStencil())
        attach(GL_STENCIL_ATTACHMENT);
}
} // namespace

bool RenderSurfaceGLES30::HasStencil() const
{
    return internalFormat == GL_DEPTH24_STENCIL8 || internalFormat == GL_DEPTH32F_STENCIL8;
}

// ---- Texture surfaces --------------------------------------------------------------------------------------

RenderTextureGLES30::RenderTextureGLES30(GfxDevice& device, bool cube, uint32_t internalFormat)
    : RenderSurfaceGLES30(cube ? kSurfaceKindCubeTexture : kSurfaceKind2DTexture, internalFormat), device(&device)
{
}

RenderTextureGLES30::~RenderTextureGLES30()
{
    // Identifier 0 means no texture was ever assigned, so there is nothing to release. Otherwise
    // the device may be called here, so it must outlive the surface.
    if (textureID == 0)
        return;
    if (ownsTexture)
        device->DeleteTexture(textureID);
    else
        GetTextureIdMap().Erase(textureID);
}

void RenderTextureGLES30::AttachColor(int index, int cubeFace)
{
    // GL numbers the six face targets consecutively from POSITIVE_X, so face 2 gives POSITIVE_Y.
    const GLenum target =
        kind == kSurfaceKindCubeTexture ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + ClampFace(cubeFace) : GL_TEXTURE_2D;
    GetGL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, target,
                                   GetTextureIdMap().FindName(textureID), 0);
}

void RenderTextureGLES30::AttachDepth(int cubeFace)
{
    const GLenum target =
        kind == kSurfaceKindCubeTexture ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + ClampFace(cubeFace) : GL_TEXTURE_2D;
    const uint32_t name = GetTextureIdMap().FindName(textureID);
    AttachDepthAndStencil(*this, [&](GLenum attachment)
                          { GetGL().glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, name, 0); });
}

// ---- Renderbuffers -----------------------------------------------------------------------------------------

RenderBufferGLES30::~RenderBufferGLES30()
{
    // The function pointer is null once GL is gone at shut-down; the name is then simply dropped.
    if (renderbuffer != 0 && ownsRenderbuffer && GetGL().glDeleteRenderbuffers != nullptr)
        GetGL().glDeleteRenderbuffers(1, &renderbuffer);
}

// Reads width, height and samples, so they must be set first. Call it once per object: it
// overwrites the stored name. The new renderbuffer stays bound afterwards.
void RenderBufferGLES30::CreateStorage()
{
    const GLDispatchTable& gl = GetGL();
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // Sample counts of 0 and 1 both mean plain storage.
    if (samples >= 2)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
}

void RenderBufferGLES30::AttachColor(int index, int)
{
    GetGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_RENDERBUFFER, renderbuffer);
}

void RenderBufferGLES30::AttachDepth(int)
{
    AttachDepthAndStencil(
        *this, [&](GLenum attachment)
        { GetGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer); });
}

RenderBufferCubeGLES30::RenderBufferCubeGLES30(uint32_t internalFormat)
    : RenderSurfaceGLES30(kSurfaceKindCubeRenderbuffer, internalFormat)
{
    // The faces start without GL storage; each needs its size set and CreateStorage called before
    // it can be attached.
    for (RenderBufferGLES30*& face : faces)
        face = new RenderBufferGLES30(internalFormat);
}

RenderBufferCubeGLES30::~RenderBufferCubeGLES30()
{
    for (RenderBufferGLES30* face : faces)
        delete face;
}

void RenderBufferCubeGLES30::AttachColor(int index, int cubeFace)
{
    // The face is already chosen by the array index, and a plain renderbuffer ignores its face
    // argument, hence the 0.
    faces[ClampFace(cubeFace)]->AttachColor(index, 0);
}

void RenderBufferCubeGLES30::AttachDepth(int cubeFace)
{
    faces[ClampFace(cubeFace)]->AttachDepth(0);
}

// ---- Framebuffer records and their cache -------------------------------------------------------------------

bool FramebufferKeyGLES30::Holds(const RenderSurfaceGLES30* surface) const
{
    // A key without depth stores null there, so a null surface would otherwise match it.
    if (surface == nullptr)
        return false;
    if (depth == surface)
        return true;
    // Slots beyond colorCount are not searched, though the key's ordering does compare them; leave
    // unused slots null so that equal setups find the same record.
    for (int i = 0; i < std::min(colorCount, 4); ++i)
        if (color[i] == surface)
            return true;
    return false;
}

FramebufferCacheGLES30::~FramebufferCacheGLES30()
{
    // At shut-down the GL may already be gone: the names are only forgotten then.
    const bool haveGL = GetGL().glDeleteFramebuffers != nullptr;
    for (auto& entry : m_Framebuffers)
    {
        if (entry.second->glName != 0 && entry.second->ownsName && haveGL)
            GetGL().glDeleteFramebuffers(1, &entry.second->glName);
        delete entry.second;
    }
    for (auto& entry : m_Renderbuffers)
    {
        // With the name zeroed, the renderbuffer's destructor makes no GL call.
        if (!haveGL)
            entry.second->renderbuffer = 0;
        delete entry.second;
    }
}

// The cache owns the returned record. existingName counts only on a miss: a key already cached
// returns its record with the name it has.
FramebufferGLES30* FramebufferCacheGLES30::Get(const FramebufferKeyGLES30& key, uint32_t existingName)
{
    const auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return found->second;

    FramebufferGLES30* record = new FramebufferGLES30;
    record->key = key;
    if (existingName != 0)
    {
        record->glName = existingName;
        record->ownsName = false;
    }
    else
    {
        const GLDispatchTable& gl = GetGL();
        // Attaching needs the new framebuffer bound, so the current binding is saved here and put
        // back at the end.
        GLint bound = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        gl.glGenFramebuffers(1, &record->glName);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, record->glName);
        // Slots keep their index when others are empty: with a placeholder in slot 0 and a texture
        // in slot 1, the texture still goes to GL_COLOR_ATTACHMENT1.
        for (int i = 0; i < std::min(key.colorCount, 4); ++i)
            if (key.color[i] != nullptr && !key.color[i]->IsPlaceholder())
                key.color[i]->AttachColor(i, key.cubeFace);
        // No placeholder test is needed, as a placeholder's AttachDepth does nothing.
        if (key.depth != nullptr)
            key.depth->AttachDepth(key.cubeFace);
        const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            ErrorString(FormatString("Framebuffer is not complete: %s", FramebufferStatusName(status)).c_str());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    }
    m_Framebuffers.emplace(key, record);
    return record;
}

FramebufferGLES30* FramebufferCacheGLES30::GetWindowFramebuffer(const FramebufferKeyGLES30& key)
{
    const auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
    {
        // Name 0 already denotes the window's framebuffer, so the record can be reused as it is.
        if (found->second->glName == 0)
            return found->second;
        if (found->second->ownsName)
            GetGL().glDeleteFramebuffers(1, &found->second->glName);
        // Pointers handed out earlier for this key become invalid here, so callers must fetch the
        // record again.
        delete found->second;
        m_Framebuffers.erase(found);
    }
    FramebufferGLES30* record = new FramebufferGLES30;
    record->key = key;
    // Keeps the clean-up paths from treating the window's framebuffer as one to delete.
    record->ownsName = false;
    m_Framebuffers.emplace(key, record);
    return record;
}

// Call this while the surface is still alive. If a stale key remained, a later surface allocated
// at the same address could match it and receive a framebuffer with the old attachments.
void FramebufferCacheGLES30::RemoveHolding(const RenderSurfaceGLES30* surface)
{
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (!it->first.Holds(surface))
        {
            ++it;
            continue;
        }
        if (it->second->glName != 0 && it->second->ownsName)
            GetGL().glDeleteFramebuffers(1, &it->second->glName);
        delete it->second;
        // Erasing invalidates the iterator, so the loop continues from the one erase returns.
        it = m_Framebuffers.erase(it);
    }
}

// The size must match exactly: requests for 256x256 and 256x128 get separate buffers, both kept
// until ForgetAll or the cache's destruction. The cache keeps ownership, so callers must not
// delete the result.
RenderBufferGLES30* FramebufferCacheGLES30::GetTemporaryRenderbuffer(uint32_t internalFormat, int width, int height)
{
    const auto key = std::make_tuple(internalFormat, width, height);
    const auto found = m_Renderbuffers.find(key);
    if (found != m_Renderbuffers.end())
        return found->second;
    RenderBufferGLES30* buffer = new RenderBufferGLES30(internalFormat);
    buffer->width = width;
    buffer->height = height;
    buffer->samples = 1;
    buffer->CreateStorage();
    m_Renderbuffers.emplace(key, buffer);
    return buffer;
}

void FramebufferCacheGLES30::ForgetAll()
{
    // Framebuffer records have no destructor that calls GL, so freeing them leaves their names
    // alone.
    for (auto& entry : m_Framebuffers)
        delete entry.second;
    m_Framebuffers.clear();
    for (auto& entry : m_Renderbuffers)
    {
        // Must precede the delete: the destructor would otherwise pass the old name to GL, where a
        // new context may already use that number for another object.
        entry.second->renderbuffer = 0;
        delete entry.second;
    }
    m_Renderbuffers.clear();
}
