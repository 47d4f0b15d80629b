#pragma once
// TreeRendererStandIn: what the terrain manager keeps per terrain and camera for the trees until the tree
// renderer is built. It draws and collects nothing; its operations are the tree renderer's.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

#include <vector>

class Camera;
class Light;
class TreeDatabase;
struct RendererSlot;

class TreeRendererStandIn
{
  public:
    TreeRendererStandIn(TreeDatabase& database, const Vector3f& position, int lightmapIndex)
        : m_Database(&database), m_Position(position), m_LightmapIndex(lightmapIndex)
    {
    }
    void ReloadTrees() {}
    void Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance,
                float crossFadeLength, int layer)
    {
        (void)camera;
        (void)lights;
        (void)billboardDistance;
        (void)treeDistance;
        (void)crossFadeLength;
        (void)layer;
    }
    void CollectTreeRenderers(std::vector<RendererSlot>& /*nodes*/, std::vector<AABB>& /*bounds*/) {}
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    TreeDatabase* GetDatabase() const { return m_Database; }
    const Vector3f& GetPosition() const { return m_Position; }

  private:
    TreeDatabase* m_Database;
    Vector3f m_Position;
    int m_LightmapIndex;
};
