// GfxDeviceGLES30: texture binding and sampler settings, texture deletion and immediate mode. The rest of
// render state and draw preparation is the OpenGL ES 2.0 device's (GfxDeviceGLES20States.cpp,
// GfxDeviceGLES20Draw.cpp) with this device's GLSL version and uniform blocks.
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/VBOGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace
{
GLenum TextureTargetGLES30(int dimension)
{
    switch (dimension)
    {
    case 2:
        return GL_TEXTURE_2D;
    case 3:
        return GL_TEXTURE_3D;
    case 4:
        return GL_TEXTURE_CUBE_MAP;
    default:
        return 0;
    }
}

void SetUnitMaskBit(uint32_t& mask, int unit, bool on)
{
    if (on)
        mask |= 1u << unit;
    else
        mask &= ~(1u << unit);
}

constexpr int kImmediateStride = static_cast<int>(sizeof(ImmediateVertexGLES20));
// Batches below this many bytes (nine vertices) are drawn from client memory: a GL buffer costs more than it
// saves for them.
constexpr int kImmediateClientMemoryBytes = 2048;
constexpr int kImmediateQuadCount = 512;
constexpr int kImmediateQuadIndexBytes = kImmediateQuadCount * 6 * 2;
constexpr int kImmediateTexCoordUnits = 8;
constexpr GLuint kFirstTexCoordAttribute = 3;
} // namespace

// ---- Texture units -----------------------------------------------------------------------------------------

void GfxDeviceGLES30::ActivateTextureUnit(int unit)
{
    if (m_State.activeTextureUnitGL == unit)
        return;
    GetGL().glActiveTexture(GL_TEXTURE0 + unit);
    m_State.activeTextureUnitGL = unit;
}

void GfxDeviceGLES30::ChangeTexture(int unit, TextureID texture, int dimension, float mipBias)
{
    if (unit < 0 || unit >= kGLES20TextureUnits)
        return;
    // A texture without a GL name (or a dimension without a target) binds nothing and changes nothing: the
    // unit keeps what it had.
    const uint32_t glName = m_TextureIds.FindName(texture);
    if (dimension == 1 || glName == 0)
        return;
    DeviceStateGLES20& s = m_State;
    TextureUnitStateGLES20& state = s.textureUnits[unit];
    ActivateTextureUnit(unit);
    state.boundTextureID = texture;
    state.boundMapVersion = m_TextureIds.GetVersion();
    // Already there: the texture uploads, SetTextureParams and the grabs rely on the unit being active.
    if (unit < s.activeUnitCount && state.boundTexture == static_cast<int32_t>(glName))
        return;
    GetGL().glBindTexture(TextureTargetGLES30(dimension), glName);
    if (s.activeUnitCount <= unit)
        s.activeUnitCount = unit + 1;
    state.boundTexture = static_cast<int32_t>(glName);
    state.dimension = dimension;
    if (state.texGenMode == -1)
        state.texGenMode = 0;
    SetUnitMaskBit(s.texGenPositionMask, unit, state.texGenNeedsPosition != 0);
    SetUnitMaskBit(s.texGenNormalMask, unit, state.texGenNeedsNormal != 0);
    // The bias stays in the unit record; no GL call uses it on this device.
    if (mipBias != std::numeric_limits<float>::infinity())
        m_MipBias[unit] = mipBias;
}

float GfxDeviceGLES30::GetTextureUnitMipBias(int unit) const
{
    return unit >= 0 && unit < kGLES20TextureUnits ? m_MipBias[unit] : std::numeric_limits<float>::infinity();
}

void GfxDeviceGLES30::SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                       bool hasMipMap, int)
{
    const GLDispatchTable& gl = GetGL();
    GetOrCreateGLTexture(texture);
    SetTexture(kShaderFragment, 0, 0, texture, dimension, std::numeric_limits<float>::infinity());

    const GLenum target = TextureTargetGLES30(dimension);
    if (m_Caps.hasAnisoFilter)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisoLevel, m_Caps.maxAnisoLevel));
    // S and T only, 3D textures included.
    const GLint wrapGL = wrap == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapGL);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapGL);

    if (filter == 2 && !hasMipMap)
        filter = 1;
    const GLint magFilter = filter == 0 ? GL_NEAREST : GL_LINEAR;
    static const GLint kMipFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    const GLint minFilter = hasMipMap && filter >= 0 && filter <= 2 ? kMipFilters[filter] : magFilter;
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    // The texture stays bound on unit 0.
}

void GfxDeviceGLES30::DeleteTexture(TextureID texture)
{
    const bool known = m_TextureIds.FindName(texture) != 0;
    GfxDeviceGLES20::DeleteTexture(texture);
    if (known && m_Caps.regenerateNameAfterTextureDelete)
    {
        // Taking a name in between keeps the driver from handing the deleted name to the next texture.
        GLuint dropped = 0;
        GetGL().glGenTextures(1, &dropped);
    }
}

// ---- Immediate mode ----------------------------------------------------------------------------------------

void GfxDeviceGLES30::ImmediateEnd()
{
    ImmediateStateGLES20& im = m_State.immediate;
    if (im.vertices.empty())
        return;
    const int mode = im.mode;
    if (mode < kPrimitiveTriangles || mode > kPrimitiveLines)
    {
        im.vertices.clear(); // only triangles, strips, quads and lines are drawn
        return;
    }
    const GLDispatchTable& gl = GetGL();
    DataBufferPool& pool = DataBufferPool::Get();
    const int n = static_cast<int>(im.vertices.size());
    const int bytes = n * kImmediateStride;

    DataBufferGLES30* vertexBuffer = nullptr;
    const uint8_t* base = reinterpret_cast<const uint8_t*>(im.vertices.data());
    if (bytes >= kImmediateClientMemoryBytes)
    {
        vertexBuffer = pool.Acquire(bytes, kDataBufferDynamicVertex);
        vertexBuffer->UpdateRange(0, bytes, im.vertices.data());
        base = nullptr; // attribute addresses are offsets into the buffer
    }
    if (mode == kPrimitiveQuads && m_QuadIndexBuffer == nullptr)
    {
        std::vector<uint16_t> indices(static_cast<size_t>(kImmediateQuadCount) * 6);
        FillQuadIndexTable(indices.data(), kImmediateQuadCount);
        m_QuadIndexBuffer = pool.Acquire(kImmediateQuadIndexBytes, kDataBufferStaticIndex);
        m_QuadIndexBuffer->SetData(kImmediateQuadIndexBytes, indices.data());
    }

    // Immediate vertices always carry a colour; quads are drawn as triangles.
    SetVertexColorPresent(true);
    SetCurrentTopology(mode == kPrimitiveQuads ? kPrimitiveTriangles : mode);
    PrepareDraw(1);

    const uint32_t buffer = vertexBuffer != nullptr ? vertexBuffer->GetGLName() : 0;
    const uintptr_t origin = reinterpret_cast<uintptr_t>(base);
    VertexAttribLayoutGLES30 layout;
    layout.Set(0, buffer, origin + offsetof(ImmediateVertexGLES20, position), kChannelFormatFloat, 3, kImmediateStride);
    layout.Set(1, buffer, origin + offsetof(ImmediateVertexGLES20, color), kChannelFormatColor, 4, kImmediateStride);
    layout.Set(2, buffer, origin + offsetof(ImmediateVertexGLES20, normal), kChannelFormatFloat, 3, kImmediateStride);
    for (int unit = 0; unit < kImmediateTexCoordUnits; ++unit)
    {
        const int location = static_cast<int>(kFirstTexCoordAttribute) + unit;
        if (location >= m_Caps.maxVertexAttribs)
            break;
        layout.Set(location, buffer,
                   origin + offsetof(ImmediateVertexGLES20, texCoords) + static_cast<size_t>(unit) * 12,
                   kChannelFormatFloat, 3, kImmediateStride);
    }
    ApplyAttributeLayout(layout);

    int primitives = 0;
    switch (mode)
    {
    case kPrimitiveTriangles:
        gl.glDrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStrip:
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
        primitives = std::max(n - 2, 0);
        break;
    case kPrimitiveQuads:
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer->GetGLName());
        // Whole quads only: a trailing partial quad would index vertices that were never written.
        gl.glDrawElements(GL_TRIANGLES, n / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_QuadIndexBuffer->MarkUsed();
        primitives = n / 4 * 2;
        break;
    default:
        gl.glDrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    }
    GetFrameStats().AddDrawCall(primitives, n, 0);

    // The arrays stay enabled and the vertex buffer bound: the next layout sets them as it needs.
    if (vertexBuffer != nullptr)
    {
        vertexBuffer->MarkUsed();
        pool.Release(vertexBuffer);
    }
    im.vertices.clear();
}
