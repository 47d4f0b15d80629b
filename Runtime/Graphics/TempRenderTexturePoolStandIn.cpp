/*
 * Keeps one process-wide list of textures, each marked borrowed or free. Borrow marks a free
 * texture with equal size, depth code and format, or appends a new one, and GiveBack clears the
 * mark without destroying anything. The list shrinks only in ReleaseAll, after which pointers
 * handed out earlier are dangling.
 */
#include "Runtime/Graphics/TempRenderTexturePoolStandIn.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <memory>

namespace
{
const SeamDeclaration kTempRenderTexturePoolStandInSeam("TempRenderTexturePoolStandIn", "Graphics");

struct PooledTexture
{
    // Held by pointer so that the address given to a borrower stays valid when the vector grows
    // and moves its elements.
    std::unique_ptr<TempRenderTextureStandIn> texture;
    bool borrowed = false;
};

core::vector<PooledTexture, kMemTexture>& Pool()
{
    static core::vector<PooledTexture, kMemTexture> pool;
    return pool;
}

// The device supplies the id when there is one; otherwise a local counter gives a new value on
// each call.
TextureID NextTextureID()
{
    static TextureID s_Next = 0x40000000;
    return IsGfxDeviceCreated() ? GetGfxDevice().CreateTextureID() : s_Next++;
}
} // namespace

TempRenderTextureStandIn::TempRenderTextureStandIn(int width, int height, int depthCode, int format)
    : m_Width(width > 0 ? width : 1), m_Height(height > 0 ? height : 1), m_DepthCode(depthCode), m_Format(format),
      m_ID(NextTextureID())
{
}

// Notes the rectangle and counts the call. The size is limited to the texture's, while x and y are
// kept as given: 1920 x 1080 into a 256 x 256 texture is noted as 256 x 256.
void TempRenderTextureStandIn::CopyFromCurrentTarget(int x, int y, int width, int height)
{
    m_LastCopy[0] = x;
    m_LastCopy[1] = y;
    m_LastCopy[2] = std::min(width, m_Width);
    m_LastCopy[3] = std::min(height, m_Height);
    ++m_Copies;
}

TempRenderTextureStandIn* TempRenderTexturePoolStandIn::Borrow(int width, int height, int depthCode, int format)
{
    for (PooledTexture& entry : Pool())
    {
        TempRenderTextureStandIn& t = *entry.texture;
        if (!entry.borrowed && t.GetWidth() == width && t.GetHeight() == height && t.GetDepthCode() == depthCode &&
            t.GetFormat() == format)
        {
            // The filter mode, flip mark and copy count stay as the last borrower left them.
            entry.borrowed = true;
            return entry.texture.get();
        }
    }
    PooledTexture entry;
    entry.texture = std::make_unique<TempRenderTextureStandIn>(width, height, depthCode, format);
    entry.borrowed = true;
    Pool().push_back(std::move(entry));
    return Pool().back().texture.get();
}

void TempRenderTexturePoolStandIn::GiveBack(TempRenderTextureStandIn* texture)
{
    for (PooledTexture& entry : Pool())
    {
        // Requiring the borrowed mark means that a second return, like a null or unknown pointer,
        // falls through to the error.
        if (entry.texture.get() == texture && entry.borrowed)
        {
            entry.borrowed = false;
            return;
        }
    }
    ErrorString("Attempting to release RenderTexture that were not gotten as a temp buffer");
}

void TempRenderTexturePoolStandIn::ReleaseAll()
{
    Pool().clear();
}

int TempRenderTexturePoolStandIn::GetBorrowedCount()
{
    int n = 0;
    for (const PooledTexture& entry : Pool())
        n += entry.borrowed ? 1 : 0;
    return n;
}

int TempRenderTexturePoolStandIn::GetPooledCount()
{
    return static_cast<int>(Pool().size());
}
