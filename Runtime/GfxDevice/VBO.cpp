#include "Runtime/GfxDevice/VBO.h"

VBO::VBO()
{
    m_ListNode.owner = this;
}

VBO::~VBO()
{
    m_ListNode.RemoveFromList();
}

bool VBO::MapVertexStream(VertexStreamData&, int)
{
    // A VBO without a CPU copy has nothing to map.
    return false;
}

void VBO::UnmapVertexStream(int stream)
{
    m_StreamMapped[stream] = false;
}
