/*
 * Builds and takes down the scene in which terrains are culled and drawn without a real window or
 * render loop. A test makes a terrain, wraps it in an entry, and makes a camera. Cull then queues
 * one-frame renderers on the camera and updates the entry's patch tree, and Draw runs those
 * renderers. Tree and Drawn read the outcome, so they describe the latest cull. The fixture owns
 * the entries, while the manager and the tests hold plain pointers to them.
 */
#pragma once
// The terrain rendering tests' scene: the terrain test scene plus cameras, a render manager with a 1024 x 768
// window, a time manager whose frames the tests step, the one-frame renderer pools and the terrain manager
// made as TerrainData's class initialisation makes it. Terrains are fixture assets entered with AddTerrain.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/TestManagers.h"
#include "Tests/Terrain/TerrainTestSupport.h"

#include <map>
#include <memory>
#include <vector>

namespace TerrainTests
{
// Extends the terrain tests' classes with those a camera scene needs. Camera is the only one added
// here that also passes a class initialiser.
inline void AddTerrainRenderingClasses()
{
    AddTerrainTestClasses();
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
    AddClassRegistration(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
}

class TerrainRenderingTest : public TerrainTest
{
  protected:
    // Hands back the address of the function above without calling it; the base fixture's hook has
    // this type.
    void (*MoreClassRegistrations())() override { return &AddTerrainRenderingClasses; }

    void SetUp() override
    {
        TerrainTest::SetUp();
        MakeTerrainShaders();
        MakeRenderManager();
        // The height of 768 enters the projected error, so the distances and pixel errors chosen
        // in the tests depend on it.
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
        CreateIntermediateRendererPools();
        InitializeTerrainManager();
        // Can be fetched only once InitializeTerrainManager has made the manager.
        manager = GetTerrainManager();
        time = MakeManager<TimeManager>(kTimeManagerSlot);
    }
    void TearDown() override
    {
        // A test may have destroyed a camera, so the pointer is not followed until the ID noted at
        // creation still leads to the same object. The lists are emptied here because their
        // renderers must go before the pools are destroyed at the end.
        for (Camera* camera : cameras)
            if (Object::FindLiveObject(cameraIDs[camera]) == camera)
                camera->GetIntermediateRenderers().Resize(0);
        CleanupTerrainManager();
        // The records hang off the entries, so they are destroyed while the entries still exist.
        for (auto& entry : entries)
            TerrainManager::DestroyRecords(*entry);
        entries.clear();
        SetTerrainsReadByJobs(false);
        SetManagerInTable(kTimeManagerSlot, nullptr);
        TerrainTest::TearDown();
        DestroyIntermediateRendererPools();
        DisposeRenderManager();
    }

    TerrainData* MakeTerrain(const TerrainFixtureOptions& options)
    {
        TerrainFixture fixture = MakeTerrainFixture(options);
        fixture.terrain->GetHeightmap().Validate();
        return fixture.terrain;
    }
    // An entry of the terrain on a game object at the position (layer 0), added to the manager.
    TerrainEntry& AddEntry(TerrainData* terrain, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        // Each entry has its own allocation, so its address stays the same when the vector grows.
        // The manager and the left and right links of other entries keep that address.
        entries.push_back(std::make_unique<TerrainEntry>());
        TerrainEntry& entry = *entries.back();
        entry.terrainData = terrain;
        entry.gameObject = MakeGameObjectFromCode("Terrain");
        entry.gameObject->GetTransformPtr()->SetPosition(position);
        // Set by hand to agree with the transform, before the manager gets to see the entry.
        entry.cachedPosition = position;
        manager->AddTerrain(&entry);
        return entry;
    }
    // A camera at the position looking along +z turned by the yaw and pitch (degrees).
    Camera* MakeCamera(const Vector3f& position, float pitch = 0.0f, float yaw = 0.0f)
    {
        GameObject* gameObject = MakeGameObjectFromCode("Camera");
        Camera* camera =
            static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        gameObject->AddComponentInternal(camera);
        // Place goes through the camera's game object, so the component must be attached first.
        Place(camera, position, pitch, yaw);
        cameras.push_back(camera);
        cameraIDs[camera] = camera->GetInstanceID();
        return camera;
    }
    // Angles arrive in degrees and are turned into radians for the quaternion: 30 becomes about
    // 0.524.
    static void Place(Camera* camera, const Vector3f& position, float pitch = 0.0f, float yaw = 0.0f)
    {
        const float toRadians = 3.14159265f / 180.0f;
        Transform* transform = camera->GetGameObject().GetTransformPtr();
        transform->SetPositionAndRotation(position, EulerToQuaternion(Vector3f(pitch * toRadians, yaw * toRadians, 0)));
    }
    // One cull of the camera as its culling does it; the previous frame's one-frame renderers go first.
    void Cull(Camera* camera)
    {
        // Renderer pointers taken from the list before this call must not be used after it.
        camera->GetIntermediateRenderers().Resize(0);
        GetRenderManager().SetActiveCamera(camera);
        manager->CullTerrains(camera->GetCullingMask());
    }
    // Draws every one-frame renderer of the camera, as the render loop does.
    static void Draw(Camera* camera)
    {
        // The list is left as it is, so drawing twice after one cull repeats the same renderers,
        // and an empty list draws nothing.
        const IntermediateRendererList& list = camera->GetIntermediateRenderers();
        for (int i = 0; i < list.GetCount(); ++i)
            list.GetSlots()[i].renderer->DrawSubset(0, VertexChannelMap());
    }
    void NextFrame() { time->UpdateFrameTime(); }

    static std::vector<QuadTreeNodeRenderer*> NodeRenderers(Camera* camera)
    {
        std::vector<QuadTreeNodeRenderer*> found;
        const IntermediateRendererList& list = camera->GetIntermediateRenderers();
        for (int i = 0; i < list.GetCount(); ++i)
            if (auto* node = dynamic_cast<QuadTreeNodeRenderer*>(list.GetSlots()[i].renderer))
                found.push_back(node);
        return found;
    }
    // Whatever is not a node renderer is cast without a check, so this holds only while the list
    // contains just these two kinds.
    static std::vector<MeshIntermediateRenderer*> MeshRenderers(Camera* camera)
    {
        std::vector<MeshIntermediateRenderer*> found;
        const IntermediateRendererList& list = camera->GetIntermediateRenderers();
        for (int i = 0; i < list.GetCount(); ++i)
        {
            BaseRenderer* renderer = list.GetSlots()[i].renderer;
            if (dynamic_cast<QuadTreeNodeRenderer*>(renderer) == nullptr)
                found.push_back(static_cast<MeshIntermediateRenderer*>(renderer));
        }
        return found;
    }
    // Records are looked up by entry and camera together; the result is null when there is no
    // record for the pair.
    TerrainPatchTree* Tree(TerrainEntry& entry, Camera* camera)
    {
        TerrainCameraRenderers* record = TerrainManager::FindRecord(entry, *camera);
        return record != nullptr ? record->patchTree : nullptr;
    }
    // Returns pointers into the tree's own patches, which is why the loop takes them by reference.
    // A later cull can change their state.
    static std::vector<TerrainPatch*> Drawn(TerrainPatchTree& tree)
    {
        std::vector<TerrainPatch*> drawn;
        for (TerrainPatch& patch : tree.GetPatches())
            if (patch.state == TerrainPatch::kDrawn)
                drawn.push_back(&patch);
        return drawn;
    }

    TerrainManager* manager = nullptr;
    TimeManager* time = nullptr;
    std::vector<std::unique_ptr<TerrainEntry>> entries;
    std::vector<Camera*> cameras;
    std::map<Camera*, int> cameraIDs;
};
} // namespace TerrainTests
