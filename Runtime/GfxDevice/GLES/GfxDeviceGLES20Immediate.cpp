// GfxDeviceGLES20: immediate mode and the device's vertex buffers. Immediate vertices are collected in CPU
// memory as fixed-layout vertices and drawn at ImmediateEnd through the dynamic vertex storage; quads go
// through a static index buffer that turns them into triangles.
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/VBOGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
// Collects immediate vertices and draws them in batches, and creates, lists and deletes the
// device's vertex buffers. ImmediateBegin sets the mode and empties the list, the attribute
// setters change one current vertex, and ImmediateVertex appends a copy of it. ImmediateEnd
// uploads the list, sets the attribute pointers, calls PrepareDraw, draws and then unbinds what it
// used.
constexpr int kImmediateStride = static_cast<int>(sizeof(ImmediateVertexGLES20));
// Batches are cut at a primitive boundary once they hold more than this many vertices.
constexpr size_t kImmediateBatchVertices = 2043;
// The quad index buffer holds the first 1,024 quads of the table (a batch has at most 511).
constexpr int kImmediateQuadBufferBytes = 12288;
constexpr int kImmediateTexCoordUnits = 8;

// Clamps first, because converting an out-of-range float to uint8_t is undefined. The fraction is
// cut off, not rounded: 0.5 gives 127.
uint8_t ColorByte(float value)
{
    if (value < 0.0f)
        return 0;
    if (value > 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f);
}

// GL reads the pointer argument as a byte offset while a buffer is bound and as a memory address
// otherwise. A null base selects the first form.
const void* AtOffset(const uint8_t* base, size_t offset)
{
    return base != nullptr ? static_cast<const void*>(base + offset)
                           : reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}
} // namespace

// ---- Vertex buffers ----------------------------------------------------------------------------------------

void GfxDeviceGLES20::DisableAttributeArrays()
{
    DisableAllAttributes();
}

VBO* GfxDeviceGLES20::CreateVBO()
{
    GLES2VBO* vbo = new GLES2VBO(*this);
    vbo->GetListNode().InsertBefore(GetVBOList());
    return vbo;
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    // The node must leave the device's list before the object goes, or the list would keep a link
    // into freed memory.
    vbo->GetListNode().RemoveFromList();
    delete vbo;
}

DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    return GetDynamicGLES2VBO();
}

DynamicGLES2VBO& GfxDeviceGLES20::GetDynamicGLES2VBO()
{
    // Created on first use and shared by later calls.
    if (m_State.dynamicVBO == nullptr)
        m_State.dynamicVBO = new DynamicGLES2VBO(*this);
    return *m_State.dynamicVBO;
}

// ---- Immediate mode ----------------------------------------------------------------------------------------

void GfxDeviceGLES20::ResetImmediate(bool deleteQuadIndexBuffer)
{
    ImmediateStateGLES20& im = m_State.immediate;
    im.vertices.clear();
    im.current = ImmediateVertexGLES20();
    if (im.quadIndexBuffer != 0 && deleteQuadIndexBuffer)
        GetGL().glDeleteBuffers(1, &im.quadIndexBuffer);
    // The name is forgotten in both cases, so the next quad batch creates a new buffer. When the
    // flag is false, no GL delete call is made.
    im.quadIndexBuffer = 0;
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    ImmediateStateGLES20& im = m_State.immediate;
    const size_t count = im.vertices.size();
    // Splits a long batch where a primitive ends. For quads the first count above 2043 that
    // divides by 4 is 2044, or 511 quads; for triangles it is 2046, or 682 triangles. The split
    // happens as the next vertex arrives, so a batch that ends there is not drawn twice.
    if (count > kImmediateBatchVertices && count % (im.mode == kPrimitiveTriangles ? 3 : 4) == 0)
    {
        const int mode = im.mode;
        ImmediateEnd();
        // The current vertex is not reset by this pair of calls, so colour, normal and texture
        // coordinates carry over into the new batch.
        ImmediateBegin(mode);
    }
    im.current.position[0] = x;
    im.current.position[1] = y;
    im.current.position[2] = z;
    im.vertices.push_back(im.current);
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    float* normal = m_State.immediate.current.normal;
    normal[0] = x;
    normal[1] = y;
    normal[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    uint8_t* color = m_State.immediate.current.color;
    color[0] = ColorByte(r);
    color[1] = ColorByte(g);
    color[2] = ColorByte(b);
    color[3] = ColorByte(a);
}

void GfxDeviceGLES20::ImmediateTexCoordAllUnits(float x, float y, float z)
{
    const int units = std::min(std::max(GetGraphicsCaps().maxTexImageUnits, 0), kGLES20TextureUnits);
    for (int unit = 0; unit < units; ++unit)
    {
        float* uv = m_State.immediate.current.texCoords[unit];
        uv[0] = x;
        uv[1] = y;
        uv[2] = z;
    }
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit >= kImmediateTexCoordUnits)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    float* uv = m_State.immediate.current.texCoords[unit];
    uv[0] = x;
    uv[1] = y;
    uv[2] = z;
}

void GfxDeviceGLES20::ImmediateBegin(int primitiveType)
{
    m_State.immediate.mode = primitiveType;
    m_State.immediate.vertices.clear();
}

void GfxDeviceGLES20::ImmediateEnd()
{
    ImmediateStateGLES20& im = m_State.immediate;
    if (im.vertices.empty())
        return;
    const int mode = im.mode;
    // The range test relies on the drawable modes having consecutive values from triangles to
    // lines.
    if (mode < kPrimitiveTriangles || mode > kPrimitiveLines)
    {
        im.vertices.clear(); // only triangles, strips, quads and lines are drawn
        return;
    }
    const GLDispatchTable& gl = GetGL();
    const GfxCapabilities& caps = GetGraphicsCaps();
    // Arrays left enabled by an earlier draw would otherwise be read along with this one.
    DisableAllAttributes();

    const int n = static_cast<int>(im.vertices.size());
    const int bytes = n * kImmediateStride;
    DynamicGLES2VBO& dynamic = GetDynamicGLES2VBO();
    void* storage = dynamic.AcquireDynamicStorage(GL_ARRAY_BUFFER, bytes, false);
    if (storage == nullptr)
    {
        im.vertices.clear();
        return;
    }
    std::memcpy(storage, im.vertices.data(), static_cast<size_t>(bytes));
    const uint32_t vertexBuffer = dynamic.ReleaseDynamicStorage(bytes, false);
    // Buffer name 0 means the vertices stayed in CPU memory, so the attribute pointers must be
    // real addresses into storage.
    const uint8_t* base = vertexBuffer == 0 ? static_cast<const uint8_t*>(storage) : nullptr;

    // Built for the first quad batch and reused until ResetImmediate; quadIndices must hold at
    // least the 12,288 bytes copied here.
    if (mode == kPrimitiveQuads && im.quadIndexBuffer == 0)
    {
        gl.glGenBuffers(1, &im.quadIndexBuffer);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, im.quadIndexBuffer);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, kImmediateQuadBufferBytes, im.quadIndices.data(), GL_STATIC_DRAW);
    }
    // Has to precede the glVertexAttribPointer calls, since each of them captures the buffer bound
    // at that moment.
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mode == kPrimitiveQuads ? im.quadIndexBuffer : 0);

    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kImmediateStride,
                             AtOffset(base, offsetof(ImmediateVertexGLES20, position)));
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, kImmediateStride,
                             AtOffset(base, offsetof(ImmediateVertexGLES20, normal)));
    gl.glEnableVertexAttribArray(1);
    // Normalized, so byte 255 reaches the shader as 1.0.
    gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kImmediateStride,
                             AtOffset(base, offsetof(ImmediateVertexGLES20, color)));
    const int units = std::min(caps.maxTexCoords, kGLES20TextureUnits);
    // Locations 0 to 2 are taken, so texture coordinates start at 3. With 8 vertex attributes
    // available, at most units 0 to 4 fit, at locations 3 to 7.
    for (int unit = 0; unit < units && unit + 3 < caps.maxVertexAttribs; ++unit)
    {
        const GLuint location = static_cast<GLuint>(unit + 3);
        gl.glEnableVertexAttribArray(location);
        gl.glVertexAttribPointer(
            location, 3, GL_FLOAT, GL_FALSE, kImmediateStride,
            AtOffset(base, offsetof(ImmediateVertexGLES20, texCoords) + static_cast<size_t>(unit) * 12));
    }

    // Immediate vertices always carry a colour; quads are drawn as triangles.
    SetVertexColorPresent(true);
    SetCurrentTopology(mode == kPrimitiveQuads ? kPrimitiveTriangles : mode);
    // Comes after the colour flag and topology are set, so the program is prepared with the values
    // of this draw.
    PrepareDraw(1);
    int primitives = 0;
    switch (mode)
    {
    case kPrimitiveTriangles:
        gl.glDrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStrip:
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
        // Each vertex after the second adds a triangle: 5 vertices give 3, and a single vertex
        // gives 0 instead of -1.
        primitives = std::max(n - 2, 0);
        break;
    case kPrimitiveQuads:
        // Whole quads only: a trailing partial quad would index vertices that were never written.
        gl.glDrawElements(GL_TRIANGLES, n / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
        // Integer division drops the rest: 10 vertices make 2 quads, drawn with 12 indices as 4
        // triangles.
        primitives = n / 4 * 2;
        break;
    default:
        gl.glDrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    }
    GetFrameStats().AddDrawCall(primitives, n, 0);

    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The pointers set above refer to this batch's storage, so they must not stay enabled for
    // later draws.
    DisableAllAttributes();
    im.vertices.clear();
}
