/*
 * Keeps the cameras in two lists, one for the screen and one for target textures, each sorted by
 * depth on insertion, and draws a list per pass. While a pass runs, enlisting and delisting only
 * record the request; the requests are replayed once the pass has ended. The active camera follows
 * the pass and is replaced when that camera is delisted. The queue hooks, the render-object
 * scripts and the scene steps are kept independently of the camera lists. All of it hangs on one
 * global manager, which must be made before it is fetched by reference.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Scene/BehaviourList.h"
#include "Runtime/Graphics/Shader.h"

#include <algorithm>

namespace
{
const SeamDeclaration kRenderObjectInvokerSeam("RenderManager::SetRenderObjectInvoker", "Camera");
const char* const kSceneStepEntries[] = {
    "RenderManagerSceneSteps.processPendingSceneUpdates",
    "RenderManagerSceneSteps.finishParticleUpdate",
};
// The table is taken to hold nothing but function pointers: two names match two pointers, and a
// third step without a name stops the build.
static_assert(std::size(kSceneStepEntries) * sizeof(void*) == sizeof(RenderManagerSceneSteps), "one seam per entry");
const SeamTableDeclaration kSceneStepSeams("Camera", kSceneStepEntries);

RenderManager* g_RenderManager = nullptr;
RenderObjectInvoker g_RenderObjectInvoker = nullptr;
RenderManagerSceneSteps g_SceneSteps;

// Matches by instance ID without resolving, so an entry whose camera no longer resolves can still
// be removed.
void RemoveAll(RenderManager::CameraList& list, int instanceID)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [instanceID](const PPtr<Camera>& entry) { return entry.GetInstanceID() == instanceID; }),
               list.end());
}

void Call(void (*step)())
{
    if (step != nullptr)
        step();
}
} // namespace

RenderManager::RenderManager()
{
    // An empty list is a sentinel linked to itself; the emptiness tests rely on this.
    m_RenderObjectScripts.prev = m_RenderObjectScripts.next = &m_RenderObjectScripts;
}

RenderManager::~RenderManager()
{
    // Unlink every behaviour so none keeps a node that points at the freed sentinel.
    while (m_RenderObjectScripts.next != &m_RenderObjectScripts)
        m_RenderObjectScripts.next->Unlink();
    m_RenderObjectScripts.prev = m_RenderObjectScripts.next = nullptr;
}

Camera* RenderManager::GetActiveCamera() const
{
    return m_ActiveCameraRef.Resolve();
}

void RenderManager::SetActiveCamera(Camera* camera)
{
    m_ActiveCameraRef = camera;
}

void RenderManager::SetActiveViewportPixels(int x, int y, int width, int height)
{
    m_ActiveViewportPixels[0] = x;
    m_ActiveViewportPixels[1] = y;
    m_ActiveViewportPixels[2] = width;
    m_ActiveViewportPixels[3] = height;
}

void RenderManager::EnlistCamera(Camera& camera)
{
    const int id = camera.GetInstanceID();
    // The last request wins: enlisting cancels a pending delist, and delisting cancels a pending
    // enlist. A camera queued twice here still ends up listed once, because each replayed call
    // removes the earlier entry.
    if (m_PassRunning)
    {
        RemoveAll(m_PendingDelist, id);
        m_PendingEnlist.push_back(PPtr<Camera>(&camera));
        return;
    }
    // Clearing both lists first turns a repeated call into a move, which is how a camera with a
    // changed depth or target gets its new place.
    RemoveAll(m_PendingEnlist, id);
    RemoveAll(m_PendingDelist, id);
    RemoveAll(m_ScreenCameraList, id);
    RemoveAll(m_TextureCameraList, id);

    CameraList& list = camera.HasTargetTexture() ? m_TextureCameraList : m_ScreenCameraList;
    auto position = list.begin();
    // Stops at the first greater depth, so equal depths keep their enlisting order: a new 0 among
    // -1, 0, 1 goes just before the 1.
    for (; position != list.end(); ++position)
    {
        const Camera* other = position->Resolve();
        if (other != nullptr && other->GetDepth() > camera.GetDepth())
            break;
    }
    list.insert(position, PPtr<Camera>(&camera));
}

void RenderManager::DelistCamera(Camera& camera)
{
    const int id = camera.GetInstanceID();
    RemoveAll(m_PendingEnlist, id);
    RemoveAll(m_PendingDelist, id);
    // During a pass the camera stays in its list and may still be reached; the enabled checks in
    // DrawCamerasOf then decide whether it draws.
    if (m_PassRunning)
    {
        m_PendingDelist.push_back(PPtr<Camera>(&camera));
    }
    else
    {
        RemoveAll(m_ScreenCameraList, id);
        RemoveAll(m_TextureCameraList, id);
    }
    if (m_ActiveCameraRef.GetInstanceID() == id)
        m_ActiveCameraRef = m_ScreenCameraList.empty() ? PPtr<Camera>() : m_ScreenCameraList.front();
}

void RenderManager::ApplyDeferredListChanges()
{
    // Runs only after m_PassRunning is cleared, otherwise both calls would just queue the edits
    // again. The swap matters because DelistCamera and EnlistCamera erase from the pending lists,
    // which would invalidate a loop over them.
    CameraList removals;
    removals.swap(m_PendingDelist);
    for (const PPtr<Camera>& entry : removals)
        if (Camera* camera = entry.Resolve())
            DelistCamera(*camera);
    CameraList additions;
    additions.swap(m_PendingEnlist);
    for (const PPtr<Camera>& entry : additions)
        if (Camera* camera = entry.Resolve())
            EnlistCamera(*camera);
}

void RenderManager::DrawCamerasOf(const CameraList& list, bool screenPass)
{
    // The list does not change during the pass (edits are deferred), so walking it by index is safe.
    for (size_t i = 0; i < list.size(); ++i)
    {
        RendererScene* scene = screenPass ? GetRendererScenePtr() : nullptr;
        // Prepare and finish are paired for each entry of the screen pass, even one that does not
        // resolve or is disabled.
        if (scene != nullptr)
            scene->PrepareForCamera();
        Camera* camera = list[i].Resolve();
        // Set before culling and drawing, so code called from there finds this camera active; it
        // is not restored after the pass.
        m_ActiveCameraRef = camera;
        if (camera != nullptr)
        {
            if (screenPass && camera->GetEnabled() && camera->WantsTwoEyes())
            {
                camera->DrawBothEyes(kRenderFlagBindTargets);
            }
            else
            {
                VisibilityReport results;
                if (camera->GetEnabled())
                    camera->GatherVisibleForFrame(results);
                // A culling callback may have disabled the camera.
                if (camera->GetEnabled())
                    camera->DrawView(results, kRenderFlagBindTargets);
            }
            // Shaders whose programs failed during this camera draw with the error shader from now on.
            Shader::ApplyPendingErrorShaders();
        }
        if (scene != nullptr)
            scene->FinishCamera();
    }
}

void RenderManager::DrawTextureCameras()
{
    m_PassRunning = true;
    // Undoes any viewport change made by the texture cameras; the screen pass does not do this.
    int saved[4];
    std::copy(m_ActiveViewportPixels, m_ActiveViewportPixels + 4, saved);
    DrawCamerasOf(m_TextureCameraList, false);
    std::copy(saved, saved + 4, m_ActiveViewportPixels);
    m_PassRunning = false;
    ApplyDeferredListChanges();
}

void RenderManager::DrawScreenCameras()
{
    m_PassRunning = true;
    DrawCamerasOf(m_ScreenCameraList, true);
    m_PassRunning = false;
    ApplyDeferredListChanges();
}

void RenderManager::BeforeDrawingStep()
{
    Call(g_SceneSteps.finishParticleUpdate);
    Call(g_SceneSteps.processPendingSceneUpdates);
}

void RenderManager::StoreWindowArea(const Rectf& rect)
{
    m_WindowArea = rect;
    // Only screen cameras without an explicit aspect are updated, after the new area is stored.
    for (const PPtr<Camera>& entry : m_ScreenCameraList)
        if (Camera* camera = entry.Resolve())
            if (camera->IsAspectImplicit())
                camera->RestoreDerivedAspect();
}

std::vector<Camera*> RenderManager::GetAllCameras() const
{
    std::vector<Camera*> cameras;
    // Screen cameras come first, each list in drawing order. An entry that does not resolve is
    // returned as null, so callers must check.
    for (const CameraList* list : {&m_ScreenCameraList, &m_TextureCameraList})
        for (const PPtr<Camera>& entry : *list)
            cameras.push_back(entry.Resolve());
    return cameras;
}

void RenderManager::AddQueueHook(int queue, QueueHookRenderable* renderable)
{
    // A multimap inserts after the equal keys, so hooks of one queue keep their insertion order.
    m_QueueHooks.insert({queue, renderable});
}

void RenderManager::DropQueueHook(QueueHookRenderable* renderable)
{
    // Removes the renderable from every queue it was added to; erase returns the next iterator,
    // which keeps the loop valid.
    for (auto it = m_QueueHooks.begin(); it != m_QueueHooks.end();)
        it = it->second == renderable ? m_QueueHooks.erase(it) : std::next(it);
}

void RenderManager::AddRenderObjectScript(BehaviourListNode& node)
{
    MoveBehaviourNodeToBack(m_RenderObjectScripts, node);
}

void RenderManager::CallRenderObjectScripts()
{
    if (m_RenderObjectScripts.next == &m_RenderObjectScripts)
        return;
    // Move the whole list to a local head; each entry goes back before its call, so one removed during a
    // callback is simply not there any more.
    BehaviourListNode local;
    TakeBehaviourList(local, m_RenderObjectScripts);
    // Nodes return in their old order, whether or not an invoker is set. A script newly added by a
    // callback joins the member list, not the local one, so it first runs on the next call.
    while (local.next != &local)
    {
        BehaviourListNode* node = local.next;
        AddRenderObjectScript(*node);
        if (g_RenderObjectInvoker != nullptr && node->owner != nullptr)
            g_RenderObjectInvoker(*node->owner);
    }
    local.prev = local.next = nullptr;
}

void RenderManager::SetRenderObjectInvoker(RenderObjectInvoker invoker)
{
    g_RenderObjectInvoker = invoker;
}

RenderManager& GetRenderManager()
{
    // Requires an earlier MakeRenderManager; GetRenderManagerPtr returns null instead when there
    // is no manager.
    return *g_RenderManager;
}

RenderManager* GetRenderManagerPtr()
{
    return g_RenderManager;
}

void MakeRenderManager()
{
    if (g_RenderManager == nullptr)
        g_RenderManager = new RenderManager;
}

void DisposeRenderManager()
{
    // Does nothing without a manager. A QueueHookWalk refers to the manager's hooks, so none may
    // be in use past this point.
    delete g_RenderManager;
    g_RenderManager = nullptr;
}

RenderManagerSceneSteps& GetRenderManagerSceneSteps()
{
    return g_SceneSteps;
}
