#pragma once
// QuadTreeNodeRenderer: the one-frame renderer that carries one drawn terrain patch and one material into a
// camera's render loop. It is a mesh intermediate renderer without a mesh: its draw takes a vertex buffer from
// the patch tree's pool when the patch has none, refills the vertices and the index strip when the patch's
// flags say they are stale, and draws the patch's range. Its blocks come from the pool "QuadTreeNodeRenderer"
// (64 KB bubbles), made when the terrain manager is created and freed with it. Main thread only.

#include "Runtime/Camera/IntermediateRenderer.h"

class Camera;
class Material;
class TerrainPatchTree;
struct TerrainPatch;

class QuadTreeNodeRenderer : public MeshIntermediateRenderer
{
  public:
    // A renderer from the pool, initialised and listed in the camera's one-frame renderers (the scene's when
    // camera is null); null without a pool or a list.
    static QuadTreeNodeRenderer* Create(const Matrix4x4f& matrix, const AABB& localBounds, Material* material,
                                        int layer, bool castShadows, bool receiveShadows, Camera* camera);
    // The same for a translation by the position (what the patch trees submit), without the general matrix's
    // classification: the renderer is unscaled and its world bounds are the local bounds moved.
    static QuadTreeNodeRenderer* CreateTranslated(const Vector3f& position, const AABB& localBounds, Material* material,
                                                  int layer, bool castShadows, bool receiveShadows, Camera* camera);
    void Setup(TerrainPatchTree* tree, TerrainPatch* patch)
    {
        m_Tree = tree;
        m_Patch = patch;
    }
    void DrawSubset(int subsetIndex, const VertexChannelMap& channels) override;
    void DestroyAndRelease() override;

    TerrainPatchTree* GetTree() const { return m_Tree; }
    TerrainPatch* GetPatch() const { return m_Patch; }

  private:
    TerrainPatchTree* m_Tree = nullptr;
    TerrainPatch* m_Patch = nullptr;
};

void CreateQuadTreeNodeRendererPool();
void DestroyQuadTreeNodeRendererPool();
// Renderers handed out and not yet returned.
int GetLiveQuadTreeNodeRendererCount();
