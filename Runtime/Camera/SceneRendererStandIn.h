#pragma once
// SceneRendererStandIn: the renderer component's side of the renderer scene and the LOD groups, until the
// renderer component itself lands (it will derive from Component and BaseRenderer and take over these
// members). A renderer keeps its scene handle (-1 while not registered), is told when the scene moves its
// node, and keeps the LOD group that took it; its name and instance ID appear in the LOD warnings.

#include "Runtime/Camera/BaseRenderer.h"

class LODGroup;

class SceneRendererStandIn : public BaseRenderer
{
  public:
    using BaseRenderer::BaseRenderer;
    // Leaves its LOD group and the renderer scene, so neither keeps a pointer to a renderer that is gone.
    ~SceneRendererStandIn() override;

    int GetSceneHandle() const { return m_SceneHandle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    // The renderer scene moved (or assigned, or dropped with -1) the renderer's node.
    void StoreSceneSlot(int handle) { m_SceneHandle = handle; }

    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

    virtual int GetRendererInstanceID() const = 0;
    virtual const char* GetRendererName() const = 0;

  private:
    int m_SceneHandle = -1;
    LODGroup* m_LODGroup = nullptr;
};
