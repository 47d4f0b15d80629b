/*
 * Lends render textures by description and keeps the returned ones for reuse. A texture the pool
 * knows is either in m_Taken, by instance id, or in a linked free list ordered by release, and
 * GetTemporary and ReleaseTemporary move it between the two. Update advances the frame counter
 * that stamps each release and destroys free textures that have waited too long. The free
 * functions at the end forward to one global pool, which must be created first; without it they
 * return null or do nothing.
 */
#include "Runtime/Graphics/TempRenderTexturePool.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"

#include <cstdio>

namespace
{
TempRenderTexturePool* g_TempRenderTexturePool = nullptr;

constexpr uint32_t kTempTextureHideFlags = 4;
constexpr int kTempTextureAwakeMode = 4;

bool PoolSideIsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// The pool stores instance ids, not pointers, because a texture can be destroyed elsewhere while
// the pool still lists it. Such an id gives null here, as does an id that now belongs to an object
// of another type.
RenderTexture* LivePooledTexture(int instanceID)
{
    return dynamic_cast<RenderTexture*>(Object::FindLiveObject(instanceID));
}

void DestroyPooledTexture(int instanceID)
{
    if (RenderTexture* texture = LivePooledTexture(instanceID))
        DestroySingleObject(texture);
}

// The sRGB mode a texture ends up with, by the same rule its own SetSRGBReadWrite applies, so that a request
// matches the free textures made for it.
bool PooledTextureSRGB(int readWrite, int colorFormat, int hdrFormat)
{
    // Outside linear colour space the result is false for every mode, so sRGB and linear requests
    // share the same free textures. In linear space the default and sRGB modes give true, except
    // for the HDR format.
    const bool linearSpace = GetActiveColorSpace() == 1;
    const bool wanted = readWrite == kTempRTReadWriteSRGB || (readWrite == kTempRTReadWriteDefault && linearSpace);
    return wanted && linearSpace && colorFormat != hdrFormat;
}
} // namespace

TempRenderTexturePool::TempRenderTexturePool()
    : m_EntryPool(false, "mempoolalloc", static_cast<int>(sizeof(FreeEntry)), 32 * 1024, kMemPoolAlloc)
{
    // An 8-byte pointer and two 4-byte integers make 16, so this holds only where pointers are
    // 64-bit.
    static_assert(sizeof(FreeEntry) == 16, "free-list entries are 16-byte pool blocks");
}

TempRenderTexturePool::~TempRenderTexturePool()
{
    DestroyAll();
}

int TempRenderTexturePool::GetFreeCount() const
{
    int count = 0;
    for (const FreeEntry* entry = m_FreeHead; entry != nullptr; entry = entry->next)
        ++count;
    return count;
}

// Unlinks an entry and gives its memory back to the entry pool. The previous argument must be its
// direct predecessor, or null when entry is the head. Removing the last entry moves the tail back
// to previous; removing the only one leaves head and tail null. The caller must read what it needs
// from the entry beforehand.
void TempRenderTexturePool::RemoveEntry(FreeEntry* previous, FreeEntry* entry)
{
    (previous != nullptr ? previous->next : m_FreeHead) = entry->next;
    if (m_FreeTail == entry)
        m_FreeTail = previous;
    m_EntryPool.Deallocate(entry);
}

RenderTexture* TempRenderTexturePool::GetTemporary(int width, int height, int depthFormat, int colorFormat,
                                                   uint32_t flags, int readWrite, int antiAliasing)
{
    const bool hasDevice = IsGfxDeviceCreated();
    const int hdrFormat = hasDevice ? GetGfxDevice().GetDefaultHdrRenderTextureFormat() : -1;
    // Formats 7 and 9 are replaced by the device's defaults before any comparison, so a request by
    // either number finds free textures made with the concrete format. Without a device, 7 stays
    // as it is and 9 becomes -1.
    if (colorFormat == 7 && hasDevice)
        colorFormat = GetGfxDevice().GetDefaultRenderTextureFormat();
    else if (colorFormat == 9)
        colorFormat = hdrFormat;
    const bool sRGB = PooledTextureSRGB(readWrite, colorFormat, hdrFormat);
    const bool cube = (flags & kTempRTCubeMap) != 0;

    // One side below 1 is enough for both to be worked out from the camera rectangle. With a 1920
    // x 1080 camera, (-2, -4) gives 960 x 270 and (0, 0) gives the full size; the integer division
    // drops fractions. Cube maps have no camera-relative size.
    if (width < 1 || height <= 0)
    {
        if (cube)
            return nullptr;
        int rect[4];
        if (!GetCurrentCameraPixelRect(rect))
            return nullptr;
        const int givenWidth = width;
        const int givenHeight = height;
        width = givenWidth < 0 ? rect[2] / -givenWidth : rect[2];
        height = givenHeight < 0 ? rect[3] / -givenHeight : rect[3];
    }
    if (cube && (!PoolSideIsPowerOfTwo(width) || width != height))
        return nullptr;
    // Leaves 1, 2, 4 and 8 as the accepted sample counts.
    if (antiAliasing < 1 || antiAliasing > 8 || !PoolSideIsPowerOfTwo(antiAliasing))
        return nullptr;
    const int dimension = cube ? kTexDimCube : kTexDim2D;
    const bool extraDepth = (flags & kTempRTExtraDepth) != 0;

    FreeEntry* previous = nullptr;
    // The search starts at the oldest entry and takes the first whose whole description matches.
    // Entries whose texture has died are passed over here and leave the list through Update or
    // DestroyAll.
    for (FreeEntry* entry = m_FreeHead; entry != nullptr; previous = entry, entry = entry->next)
    {
        RenderTexture* texture = LivePooledTexture(entry->instanceID);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat ||
            texture->GetColorFormat() != colorFormat || texture->GetDimension() != dimension ||
            texture->GetSRGB() != sRGB || texture->GetAntiAliasing() != antiAliasing ||
            texture->GetExtraDepthOption() != extraDepth || texture->GetWidth() != width ||
            texture->GetHeight() != height)
            continue;
        m_Taken.insert(entry->instanceID);
        // This frees the entry, so the loop must not step on from it; the branch ends in a return.
        RemoveEntry(previous, entry);
        // The last borrower may have changed the sampler settings, so they go back to defaults
        // with clamped wrapping and no anisotropy, and are then sent to the device.
        texture->GetSettings().Reset();
        texture->GetSettings().m_WrapMode = kTexWrapClamp;
        texture->GetSettings().m_Aniso = 0;
        texture->ApplySettings();
        const bool discard = (flags & kTempRTContentsDiscard) != 0;
        texture->SetContentsDiscardOption(discard);
        if (discard)
            RenderTexture::DiscardContents(texture, true, true);
        return texture;
    }

    ++m_CreatedCount;
    RenderTexture* texture =
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kTempTextureHideFlags);
    // The prefix takes 11 characters and an int at most 11 more, so with the terminator 23 of the
    // 32 bytes are needed at most.
    char name[32];
    std::snprintf(name, sizeof(name), "TempBuffer %d", m_CreatedCount);
    texture->SetName(name);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetExtraDepthOption(extraDepth);
    texture->AwakeAfterLoad(kTempTextureAwakeMode);
    m_Taken.insert(texture->GetInstanceID());
    return texture;
}

void TempRenderTexturePool::ReleaseTemporary(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const int id = texture->GetInstanceID();
    // Erasing doubles as the ownership test: a second release of the same texture finds no id and
    // is reported, so a texture cannot enter the free list twice.
    if (m_Taken.erase(id) == 0)
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", id);
        return;
    }
    FreeEntry* entry = static_cast<FreeEntry*>(m_EntryPool.Allocate());
    entry->next = nullptr;
    entry->frame = m_FrameCounter;
    entry->instanceID = id;
    (m_FreeTail != nullptr ? m_FreeTail->next : m_FreeHead) = entry;
    m_FreeTail = entry;
}

// With maxAge 15, a texture released at frame 100 survives the update that brings the counter to
// 115 and is destroyed by the one that brings it to 116.
void TempRenderTexturePool::Update(int maxAge)
{
    ++m_FrameCounter;
    FreeEntry* previous = nullptr;
    FreeEntry* entry = m_FreeHead;
    while (entry != nullptr)
    {
        // Read before RemoveEntry can free the entry. After a removal previous stays where it is,
        // since it is then the predecessor of next.
        FreeEntry* next = entry->next;
        const int age = m_FrameCounter - entry->frame;
        if (age > maxAge || age < 0)
        {
            const int id = entry->instanceID;
            RemoveEntry(previous, entry);
            DestroyPooledTexture(id);
        }
        else
        {
            previous = entry;
        }
        entry = next;
    }
}

void TempRenderTexturePool::DestroyAll()
{
    // The loop runs over a copy and m_Taken is emptied first, so anything a texture's destruction
    // does to the set cannot disturb the iteration.
    const core::set<int32_t> taken = m_Taken;
    m_Taken.clear();
    for (const int32_t id : taken)
        DestroyPooledTexture(id);
    while (m_FreeHead != nullptr)
    {
        const int id = m_FreeHead->instanceID;
        RemoveEntry(nullptr, m_FreeHead);
        DestroyPooledTexture(id);
    }
}

TempRenderTexturePool* GetTempRenderTexturePoolPtr()
{
    return g_TempRenderTexturePool;
}

void CreateTempRenderTexturePool()
{
    if (g_TempRenderTexturePool == nullptr)
        g_TempRenderTexturePool = new TempRenderTexturePool();
}

void DestroyTempRenderTexturePool()
{
    if (g_TempRenderTexturePool == nullptr)
        return;
    // The global pointer is still set while the textures are destroyed. The destructor calls
    // DestroyAll again and finds both lists empty.
    g_TempRenderTexturePool->DestroyAll();
    delete g_TempRenderTexturePool;
    g_TempRenderTexturePool = nullptr;
}

RenderTexture* GetTemporary(int width, int height, int depthFormat, int colorFormat, uint32_t flags, int readWrite,
                            int antiAliasing)
{
    return g_TempRenderTexturePool != nullptr
               ? g_TempRenderTexturePool->GetTemporary(width, height, depthFormat, colorFormat, flags, readWrite,
                                                       antiAliasing)
               : nullptr;
}

void ReleaseTemporary(RenderTexture* texture)
{
    if (g_TempRenderTexturePool != nullptr)
        g_TempRenderTexturePool->ReleaseTemporary(texture);
}

void UpdateTempRenderTexturePool(int maxAge)
{
    if (g_TempRenderTexturePool != nullptr)
        g_TempRenderTexturePool->Update(maxAge);
}
