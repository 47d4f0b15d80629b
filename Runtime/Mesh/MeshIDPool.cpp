/*
 * Keeps returned IDs on a stack and advances the counter only when that stack is empty.
 */
#include "Runtime/Mesh/MeshIDPool.h"

int MeshIDPool::Take()
{
    if (m_Free.empty())
        return m_Next++;
    const int id = m_Free.back();
    m_Free.pop_back();
    return id;
}

void MeshIDPool::Return(int id)
{
    if (id != 0)
        m_Free.push_back(id);
}

MeshIDPool& GetMeshIDPool()
{
    static MeshIDPool s_Pool;
    return s_Pool;
}
