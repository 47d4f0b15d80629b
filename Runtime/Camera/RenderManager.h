#pragma once
// RenderManager: the per-process coordinator of camera rendering. It keeps the enabled cameras in two lists
// ordered by depth (those drawing into a render texture and those drawing to the screen), remembers the camera
// being drawn, holds the window area that screen cameras map their viewports onto, and keeps the custom
// renderables hooked at render-queue positions and the behaviours that receive OnRenderObject.
//
// The player loop draws the off-screen cameras, then the on-screen ones (DrawTextureCameras,
// DrawScreenCameras). Camera list edits made while a pass walks its list take effect at the end of the pass.

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"

#include <map>
#include <vector>

class Camera;

// Something that draws itself at a render-queue position (the halo manager at 3000).
class QueueHookRenderable
{
  public:
    virtual ~QueueHookRenderable() = default;
    virtual void RenderAtQueue(int queue) = 0;
};

// Invokes OnRenderObject on a behaviour (the script runtime's, once it is installed).
using RenderObjectInvoker = void (*)(Behaviour& behaviour);

class RenderManager
{
  public:
    using CameraList = std::vector<PPtr<Camera>>;

    RenderManager();
    ~RenderManager();

    void EnlistCamera(Camera& camera);
    void DelistCamera(Camera& camera);
    void DrawTextureCameras();
    void DrawScreenCameras();
    // The pre-render step: the renderers queued for a scene update refresh their scene nodes.
    void BeforeDrawingStep();

    void StoreWindowArea(const Rectf& rect);
    const Rectf& WindowArea() const { return m_WindowArea; }
    const int* ActiveViewportPixels() const { return m_ActiveViewportPixels; }
    void SetActiveViewportPixels(int x, int y, int width, int height);

    Camera* GetActiveCamera() const;
    int GetActiveCameraInstanceID() const { return m_ActiveCameraRef.GetInstanceID(); }
    void SetActiveCamera(Camera* camera);
    bool IsPassRunning() const { return m_PassRunning; }

    const CameraList& GetScreenCameras() const { return m_ScreenCameraList; }
    const CameraList& GetTextureCameras() const { return m_TextureCameraList; }
    // As the script interface lists them: the on-screen cameras first, then the off-screen ones.
    int GetCameraCount() const { return static_cast<int>(m_ScreenCameraList.size() + m_TextureCameraList.size()); }
    std::vector<Camera*> GetAllCameras() const;

    void AddQueueHook(int queue, QueueHookRenderable* renderable);
    void DropQueueHook(QueueHookRenderable* renderable);
    const std::multimap<int, QueueHookRenderable*>& GetQueueHooks() const { return m_QueueHooks; }

    // OnRenderObject behaviours: the behaviour runtime links and unlinks them; the camera's render calls them.
    void AddRenderObjectScript(BehaviourListNode& node);
    void CallRenderObjectScripts();
    static void SetRenderObjectInvoker(RenderObjectInvoker invoker);

  private:
    void ApplyDeferredListChanges();
    void DrawCamerasOf(const CameraList& list, bool screenPass);

    PPtr<Camera> m_ActiveCameraRef;
    CameraList m_ScreenCameraList;
    CameraList m_TextureCameraList;
    CameraList m_PendingEnlist;
    CameraList m_PendingDelist;
    bool m_PassRunning = false;
    Rectf m_WindowArea{0.0f, 0.0f, 128.0f, 128.0f};
    int m_ActiveViewportPixels[4] = {0, 0, 128, 128};
    std::multimap<int, QueueHookRenderable*> m_QueueHooks;
    BehaviourListNode m_RenderObjectScripts; // sentinel of a circular list
};

// The singleton; MakeRenderManager (graphics settings class initialisation) creates it and
// DisposeRenderManager (its clean-up) destroys it.
RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();
void MakeRenderManager();
void DisposeRenderManager();

// The pre-render steps of subsystems not built here: the particle systems' pending update and the renderer
// components' queued scene-node refreshes (ProcessPendingSceneUpdates).
struct RenderManagerSceneSteps
{
    void (*processPendingSceneUpdates)() = nullptr;
    void (*finishParticleUpdate)() = nullptr;
};
RenderManagerSceneSteps& GetRenderManagerSceneSteps();
