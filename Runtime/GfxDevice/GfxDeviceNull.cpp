/*
 * Starts the three matrices at identity, reports zero viewport and scissor rectangles, and refuses
 * every dynamic VBO chunk with null pointers, so a dynamic batch begun on that VBO never becomes
 * active.
 */
#include "Runtime/GfxDevice/GfxDeviceNull.h"

GfxDeviceNull::GfxDeviceNull()
{
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
}

void GfxDeviceNull::GetViewport(int outRect[4]) const
{
    for (int i = 0; i < 4; ++i)
        outRect[i] = 0;
}

void GfxDeviceNull::GetScissorRect(int outRect[4]) const
{
    for (int i = 0; i < 4; ++i)
        outRect[i] = 0;
}

bool GfxDeviceNull::NoChunkDynamicVBO::GetChunk(uint32_t, uint32_t, uint32_t, int, void** outVertices,
                                                void** outIndices)
{
    if (outVertices != nullptr)
        *outVertices = nullptr;
    if (outIndices != nullptr)
        *outIndices = nullptr;
    return false;
}
