#pragma once
// Render surfaces of the OpenGL ES 3.0 device: the surface class family (2D and cube texture surfaces,
// renderbuffers, cube renderbuffers, placeholders), the framebuffer records that combine them, and the cache
// of those records (with the temporary read-back renderbuffers) that the device owns.
//
// Unlike the OpenGL ES 2.0 surface layer nothing is deferred: the device binds a target when it is asked for
// (GfxDeviceGLES30Surfaces.cpp). A framebuffer is built once per key (colour count, depth surface, cube face,
// colour surfaces) and found again by a map look-up.

#include "Runtime/GfxDevice/RenderSurface.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>

class GfxDevice;

enum RenderSurfaceKindGLES30 : int32_t
{
    kSurfaceKind2DTexture = 0,
    kSurfaceKindCubeTexture = 1,
    kSurfaceKindRenderbuffer = 2,
    kSurfaceKindCubeRenderbuffer = 3,
    kSurfaceKindPlaceholder = 4,
};

// Pending-work bits of a surface.
constexpr uint32_t kSurfacePendingInvalidate = 1u; // invalidate the contents when next bound

struct RenderSurfaceGLES30 : RenderSurfaceBase
{
    RenderSurfaceGLES30(int kind, uint32_t internalFormat) : kind(kind), internalFormat(internalFormat) {}
    virtual ~RenderSurfaceGLES30() = default;
    RenderSurfaceGLES30(const RenderSurfaceGLES30&) = delete;
    RenderSurfaceGLES30& operator=(const RenderSurfaceGLES30&) = delete;

    // Attach to the bound GL framebuffer: colour at GL_COLOR_ATTACHMENT0 + index, or as depth (and stencil
    // when the format carries it). cubeFace is clamped to 0..5 by the cube kinds and ignored by the others.
    virtual void AttachColor(int index, int cubeFace) = 0;
    virtual void AttachDepth(int cubeFace) = 0;

    bool IsPlaceholder() const { return kind == kSurfaceKindPlaceholder; }
    bool HasStencil() const;

    int32_t kind;
    uint32_t internalFormat;
    uint32_t pending = 0;
};

// A 2D or cube texture surface: the GL texture of its texture identifier (created when it has none).
struct RenderTextureGLES30 : RenderSurfaceGLES30
{
    RenderTextureGLES30(GfxDevice& device, bool cube, uint32_t internalFormat);
    // The texture identifier goes through the device's DeleteTexture; a surface over the shell's texture only
    // drops the identifier's entry (the shell deletes its own GL objects).
    ~RenderTextureGLES30() override;
    void AttachColor(int index, int cubeFace) override;
    void AttachDepth(int cubeFace) override;

    GfxDevice* device;
    bool ownsTexture = true;
};

struct RenderBufferGLES30 : RenderSurfaceGLES30
{
    explicit RenderBufferGLES30(uint32_t internalFormat) : RenderSurfaceGLES30(kSurfaceKindRenderbuffer, internalFormat)
    {
    }
    ~RenderBufferGLES30() override; // deletes the renderbuffer when it made it
    void AttachColor(int index, int cubeFace) override;
    void AttachDepth(int cubeFace) override;
    // glGenRenderbuffers and its storage (multisampled from 2 samples).
    void CreateStorage();

    uint32_t renderbuffer = 0;
    bool ownsRenderbuffer = true; // false over the shell's renderbuffer
};

struct RenderBufferCubeGLES30 : RenderSurfaceGLES30
{
    explicit RenderBufferCubeGLES30(uint32_t internalFormat);
    ~RenderBufferCubeGLES30() override;
    void AttachColor(int index, int cubeFace) override;
    void AttachDepth(int cubeFace) override;

    RenderBufferGLES30* faces[6] = {};
};

struct DummyRenderSurfaceGLES30 : RenderSurfaceGLES30
{
    DummyRenderSurfaceGLES30() : RenderSurfaceGLES30(kSurfaceKindPlaceholder, 0) {}
    void AttachColor(int, int) override {}
    void AttachDepth(int) override {}
};

struct FramebufferKeyGLES30
{
    int32_t colorCount = 0;
    RenderSurfaceGLES30* color[4] = {};
    RenderSurfaceGLES30* depth = nullptr;
    int32_t cubeFace = -1;

    bool Holds(const RenderSurfaceGLES30* surface) const;
    // Colour count, then depth surface, then cube face, then the colour surfaces in turn.
    bool operator<(const FramebufferKeyGLES30& other) const
    {
        return std::tie(colorCount, depth, cubeFace, color[0], color[1], color[2], color[3]) <
               std::tie(other.colorCount, other.depth, other.cubeFace, other.color[0], other.color[1], other.color[2],
                        other.color[3]);
    }
};

// One GL framebuffer and what is attached to it. The mip level is not part of it: render targets on this
// device always use level 0.
struct FramebufferGLES30
{
    uint32_t glName = 0;
    FramebufferKeyGLES30 key;
    bool ownsName = true; // false for the shell's framebuffers, which the device never deletes
};

class FramebufferCacheGLES30
{
  public:
    FramebufferCacheGLES30() = default;
    // Deletes every cached framebuffer whose name is not 0 and the temporary renderbuffers.
    ~FramebufferCacheGLES30();
    FramebufferCacheGLES30(const FramebufferCacheGLES30&) = delete;
    FramebufferCacheGLES30& operator=(const FramebufferCacheGLES30&) = delete;

    // The cached framebuffer of the key, else a new one: with existingName != 0 it takes that name without a GL
    // call; otherwise it is generated and attached (the bound framebuffer is kept) and checked for
    // completeness ("Framebuffer is not complete: %s"; an incomplete one is cached and used all the same).
    FramebufferGLES30* Get(const FramebufferKeyGLES30& key, uint32_t existingName = 0);
    // The key's record as the window system's own framebuffer (name 0), without a GL call: a record of the key
    // under another name gives way to it.
    FramebufferGLES30* GetWindowFramebuffer(const FramebufferKeyGLES30& key);
    // Removes (deleting the GL framebuffer) every record whose key holds the surface.
    void RemoveHolding(const RenderSurfaceGLES30* surface);
    // A temporary renderbuffer of the internal format and size (1 sample), kept for reuse.
    RenderBufferGLES30* GetTemporaryRenderbuffer(uint32_t internalFormat, int width, int height);
    // Zeroes every GL name and frees the records: the context's objects were lost, nothing is deleted.
    void ForgetAll();

    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }

  private:
    std::map<FramebufferKeyGLES30, FramebufferGLES30*> m_Framebuffers;
    std::map<std::tuple<uint32_t, int, int>, RenderBufferGLES30*> m_Renderbuffers;
};

// The surface as this device's, or null (null handle).
inline RenderSurfaceGLES30* AsSurfaceGLES30(RenderSurfaceHandle surface)
{
    return static_cast<RenderSurfaceGLES30*>(surface);
}
