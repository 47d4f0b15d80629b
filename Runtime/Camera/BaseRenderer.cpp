/*
 * Refreshes the cached world bounds on demand and stores the lightmap index and custom property
 * block.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/MurmurHash.h"

const AABB& BaseRenderer::GetWorldAABB()
{
    if (m_TransformDirty != 0 || m_BoundsDirty != 0)
    {
        UpdateTransformInfo();
        m_TransformDirty = 0;
        m_BoundsDirty = 0;
    }
    return m_TransformInfo.worldAABB;
}

void BaseRenderer::SetLightmapIndex(int index)
{
    if (index > 255)
    {
        ErrorString("Lightmap index must be less than 256");
        m_LightmapIndex = kNoLightmap;
        return;
    }
    m_LightmapIndex = index < 0 ? kNoLightmap : static_cast<uint8_t>(index);
}

void BaseRenderer::SetCustomPropertyValues(const float* values, int count)
{
    // Only the pointer is kept, so the floats must outlive their use here, and the hash goes stale
    // if they change without another call.
    m_CustomPropertyValues = values;
    m_CustomPropertyCount = values != nullptr ? count : 0;
    m_CustomPropertiesHash =
        values != nullptr ? ComputeMurmurHash2(values, static_cast<size_t>(count) * sizeof(float), 0x9747b28cu) : 0;
}
