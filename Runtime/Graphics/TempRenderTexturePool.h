#pragma once
// The temporary render-texture pool: cameras, image effects, grab passes, shadows and the GUI take render
// textures for a frame or two by description, give them back, and the pool keeps returned ones for reuse,
// destroying those not taken again for more than the maximum age (15 frames from the player loop). Pooled
// textures are ordinary render textures named "TempBuffer %d", hidden and not saved. One pool, created at
// engine initialisation and deleted at clean-up. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryPool.h"

#include <cstdint>

class RenderTexture;

// GetTemporary flags.
enum TempRenderTextureFlags : uint32_t
{
    kTempRTCubeMap = 0x01,
    kTempRTContentsDiscard = 0x02,
    kTempRTExtraDepth = 0x04,
};

// Read-write modes: 0 default (sRGB in linear colour space), 1 linear, 2 sRGB.
enum TempRenderTextureReadWrite : int
{
    kTempRTReadWriteDefault = 0,
    kTempRTReadWriteLinear = 1,
    kTempRTReadWriteSRGB = 2,
};

class TempRenderTexturePool
{
  public:
    TempRenderTexturePool();
    ~TempRenderTexturePool();
    TempRenderTexturePool(const TempRenderTexturePool&) = delete;
    TempRenderTexturePool& operator=(const TempRenderTexturePool&) = delete;

    // A free texture of that description, else a new one; null for a description that cannot be made (a
    // cube map with a bad size, bad anti-aliasing, a relative size without a current camera). Width or height
    // below 1 take the current camera's pixel rectangle, divided by -value when negative.
    RenderTexture* GetTemporary(int width, int height, int depthFormat, int colorFormat, uint32_t flags, int readWrite,
                                int antiAliasing);
    // Back into the free list; a texture the pool did not lend is reported and left alone.
    void ReleaseTemporary(RenderTexture* texture);
    // One frame: free textures older than maxAge frames (or from the future) are destroyed.
    void Update(int maxAge);
    // Destroys every texture the pool knows, lent or free.
    void DestroyAll();

    int GetCreatedCount() const { return m_CreatedCount; }
    int GetFreeCount() const;
    int GetTakenCount() const { return static_cast<int>(m_Taken.size()); }

  private:
    // 16 bytes: the free list is carved from the "mempoolalloc" pool.
    struct FreeEntry
    {
        FreeEntry* next;
        int32_t frame;
        int32_t instanceID;
    };
    void RemoveEntry(FreeEntry* previous, FreeEntry* entry);

    MemoryPool m_EntryPool;
    FreeEntry* m_FreeHead = nullptr; // oldest first
    FreeEntry* m_FreeTail = nullptr;
    core::set<int32_t> m_Taken;
    int m_CreatedCount = 0;
    int m_FrameCounter = 0;
};

// The one pool (null before CreateTempRenderTexturePool and after DestroyTempRenderTexturePool).
TempRenderTexturePool* GetTempRenderTexturePoolPtr();
void CreateTempRenderTexturePool();
// DestroyAll, then the pool is deleted.
void DestroyTempRenderTexturePool();

// The pool's entry points as the rest of the engine calls them (nothing without a pool).
RenderTexture* GetTemporary(int width, int height, int depthFormat, int colorFormat, uint32_t flags = 0,
                            int readWrite = kTempRTReadWriteDefault, int antiAliasing = 1);
void ReleaseTemporary(RenderTexture* texture);
void UpdateTempRenderTexturePool(int maxAge);
