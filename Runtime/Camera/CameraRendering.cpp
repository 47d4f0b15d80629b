// The camera's render step: the order of one camera's render, the device set-up (targets, viewport,
// matrices, the built-in camera values), the depth textures, the clear and sky operations the render loops
// call, the callbacks scripts see around the scene, and the standalone renders scripts ask for.
//
// Index:
//   Camera::DrawView / DrawNowForScript / PrepareForScriptDrawing / DrawBothEyes   the entry points
//   Camera::PrepareDeviceForView / PublishShaderConstants                          device set-up
//   Camera::RefreshDepthSnapshots / BakeDepthSnapshot                              depth textures
//   Camera::WipeViewArea / DrawSky                                                 what the loops call

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraGUILayerHook.h"
#include "Runtime/Camera/CameraStageRunner.h"
#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Lumaquill/ShaderLookup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979323846f;

// The device's stencil-in-depth renderer kinds whose target must be bound again after the depth passes.
bool RebindsAfterDepthPasses(int rendererKind)
{
    return rendererKind == 8 || rendererKind == 10 || rendererKind == 11;
}

Lumaquill::KeywordIndex SoftParticlesKeyword()
{
    // The local static asks the registry on the first call only; later calls reuse the stored
    // index.
    static const Lumaquill::KeywordIndex s_Keyword = Lumaquill::KeywordRegistry::GetKeyword("SOFTPARTICLES_ON");
    return s_Keyword;
}

// Gives null when the device cannot render to textures or lacks the depth format, even if the
// named shader exists. BakeDepthSnapshot takes null as an order to do nothing, so such a device
// gets neither depth texture.
Shader* FindHiddenShader(const char* name)
{
    const GfxCapabilities& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture || !caps.supportsRenderTextureFormat[kRTFormatDepth])
        return nullptr;
    return Lumaquill::FindShaderByName(name, nullptr, Lumaquill::kShaderLookupByName);
}

// ID 0 means no texture and skips the lookup. An ID whose object is not a render texture also
// gives null, so callers can keep the ID across a render and resolve it again rather than hold a
// pointer.
RenderTexture* ResolveRenderTexture(int instanceID)
{
    return instanceID != 0 ? dynamic_cast<RenderTexture*>(Object::FindLiveObject(instanceID)) : nullptr;
}

// What a standalone render puts back.
struct SavedDeviceCameraState
{
    int viewport[4] = {0, 0, 0, 0};
    // Kept as a reference, not a raw pointer, because scripts can run between Save and Restore.
    // Restore copes with a null result.
    PPtr<Camera> camera;
    int activeTexture = 0;
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;

    // Has to run before the next camera becomes active or binds anything, since it reads the
    // current state straight from the manager and the device.
    void Save(GfxDevice& device)
    {
        device.GetViewport(viewport);
        if (RenderManager* manager = GetRenderManagerPtr())
            camera = PPtr<Camera>(manager->GetActiveCameraInstanceID());
        RenderTexture* active = RenderTexture::GetActive();
        activeTexture = active != nullptr ? active->GetInstanceID() : 0;
        world = device.GetWorldMatrix();
        view = device.GetViewMatrix();
        projection = device.GetProjectionMatrix();
    }
    // Works from coarse to exact. The previous camera first republishes its shader values through
    // PrepareDeviceForView, then the saved target, viewport and matrices overwrite what that call
    // set, because the state at Save need not have matched the camera's own set-up.
    void Restore(GfxDevice& device)
    {
        Camera* previous = camera.Resolve();
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->SetActiveCamera(previous);
        if (previous != nullptr)
            previous->PrepareDeviceForView(0);
        // Binding comes before SetViewport because this call does not ask to keep the viewport. A
        // saved ID of 0 resolves to null, the same value BindDrawTargets passes for a camera
        // without a target.
        RenderTexture::SetActive(ResolveRenderTexture(activeTexture));
        device.SetViewport(viewport);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
        device.SetProjectionMatrix(projection);
        // The clip planes are published from the device alone, so the matrices have to be back on
        // it first.
        PublishWorldClipPlanes(device);
    }
};
} // namespace

namespace
{
const SeamDeclaration kCameraGUILayerDrawSeam("SetCameraGUILayerDraw", "Camera");
CameraGUILayerDraw g_CameraGUILayerDraw = nullptr;
} // namespace

// There is one slot: a second call replaces the earlier step, and null removes it.
void SetCameraGUILayerDraw(CameraGUILayerDraw draw)
{
    g_CameraGUILayerDraw = draw;
}

void DrawCameraGUILayer(Camera& camera)
{
    if (g_CameraGUILayerDraw != nullptr)
        g_CameraGUILayerDraw(camera);
}

// --- Entry points ------------------------------------------------------------------------------------------

void Camera::DrawView(VisibilityReport& results, int renderFlags)
{
    // The report must already be culled; an unculled one is refused here rather than drawn as an
    // empty scene.
    if (!HasUsableView() || !results.isCulled)
        return;
    // The scene callbacks run script code in the middle of a render, and that code may ask the
    // same camera to draw again. The flag stops this recursion, which would overwrite the target
    // and effect state in use. Each exit after it is set has to clear it, or the camera would
    // refuse all later renders.
    if (m_IsRendering)
    {
        WarningStringObject("Attempting to render from a camera that is currently rendering. Create a copy of the "
                            "camera (Camear.CopyFrom) if you wish to do this.",
                            GetInstanceID());
        return;
    }
    m_IsRendering = true;
    if (CameraFrameTrace* trace = GetCameraFrameTrace())
        trace->DrawView(*this, renderFlags);
    if (!IsGfxDeviceCreated())
    {
        m_IsRendering = false;
        return;
    }

    // Velocity is the movement since this camera's last render divided by the frame time: 0.1
    // units in 0.02 seconds gives 5 units per second. With a delta of 0.00001 or less, as when
    // time stands still, the factor is 1, so the raw movement is stored and nothing is divided by
    // zero.
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerIfExists();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const float inverseDelta = delta > 0.00001f ? 1.0f / delta : 1.0f;
    m_Velocity = (position - m_LastPosition) * inverseDelta;
    m_LastPosition = position;

    RenderManager* manager = GetRenderManagerPtr();
    // Has to precede the depth passes: DrawNodesWithSwapShader takes its view matrix from the
    // manager's active camera, not from a parameter.
    if (manager != nullptr)
        manager->SetActiveCamera(this);
    // The depth passes bind their own textures and set up the device for themselves, so they go
    // before the set-up for the main scene. Only that later set-up carries the flag that prepares
    // the effect chain.
    RefreshDepthSnapshots(results);
    PrepareDeviceForView(renderFlags | kRenderFlagPrepareEffects);
    RunSceneStages(results, renderFlags);

    // A render asked for by a script finishes even when the camera component is disabled; a
    // regular one needs it enabled.
    const bool shown = (renderFlags & kRenderFlagScripted) != 0 || GetEnabled();
    if (shown)
    {
        if (results.replacementShader == nullptr)
            DrawOverlaysAfterScene();
        // False runs the chain's closing part into the camera's own target. The opaque-only part
        // has already run inside RunStages.
        m_StageRunner->RunEffectChain(ResolveRenderTexture(m_TargetTexture.m_InstanceID), false);
    }
    // From here on the current target is the camera's own again and not a borrowed intermediate,
    // so the GUI layer and later queries of the target surfaces do not refer to a texture of the
    // finished chain.
    m_CurrentTargetTexture = ResolveRenderTexture(m_TargetTexture.m_InstanceID);
    m_IsRendering = false;

    if (shown && (renderFlags & kRenderFlagReplacementShader) == 0)
        DrawCameraGUILayer(*this);
    // One-frame draws are dropped after the render unless the caller still needs them.
    // DrawBothEyes keeps them for the first eye so that the second eye can draw them too.
    if ((renderFlags & kRenderFlagKeepOneFrameDraws) == 0)
        m_IntermediateRenderers->Resize(0);
    // Borrowed textures go back last, since the effects and the GUI step above may still read
    // them.
    m_StageRunner->ReturnTempTargets();
    ReleaseDepthSnapshots();
}

void Camera::RunSceneStages(VisibilityReport& results, int renderFlags)
{
    // A replacement render skips both script messages, so the pair is sent together or not at all.
    const bool callbacks = (renderFlags & kRenderFlagReplacementShader) == 0;
    if (callbacks)
    {
        MessageData data;
        SendMessage(kPreRender, data);
    }
    m_StageRunner->RunStages(results.sceneQuery.renderingPath, results, false);
    if (callbacks)
    {
        MessageData data;
        SendMessage(kPostRender, data);
    }
    // Puts back the neutral normalization and culling state, which the stages may have changed for
    // single objects.
    GetGfxDevice().SetNormalizationAndBackface(0, false);
}

// Flares need an enabled flare layer on the camera's game object; the scripts' render-object
// callbacks run with or without one. DrawView skips both when a replacement shader is in use.
void Camera::DrawOverlaysAfterScene()
{
    if (GameObject* gameObject = GetGameObjectPtr())
        if (const Behaviour* layer =
                dynamic_cast<const Behaviour*>(gameObject->FindComponentDerivedFrom(FlareLayer::kClassID)))
            if (layer->GetEnabled())
                GetFlareManager().RenderFlares();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->CallRenderObjectScripts();
}

// Culls and renders at once, outside the regular camera loop. Unless the flags ask to keep the
// device state, the previous camera, target, viewport and matrices are back on the device after
// the draw.
void Camera::DrawNowForScript(int renderFlags, Shader* replacement, const core::string& tag)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderManager* manager = GetRenderManagerPtr();
    if (manager != nullptr)
        manager->BeforeDrawingStep();
    SavedDeviceCameraState saved;
    const bool restore = (renderFlags & kRenderFlagKeepDeviceState) == 0;
    // Saved before SetActiveCamera below, which would otherwise make this camera the one to be
    // restored.
    if (restore)
        saved.Save(device);
    if (manager != nullptr)
        manager->SetActiveCamera(this);
    if (m_ImplicitAspect)
        RestoreDerivedAspect();

    VisibilityReport results;
    GatherVisibleForScript(replacement, tag, results);
    // A script may call in while a frame is already open. Only a frame opened here is closed here;
    // ending the caller's frame would cut off the rest of its drawing.
    bool beganFrame = false;
    if (!device.IsInsideFrame())
    {
        device.BeginFrame();
        beganFrame = true;
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
    }
    // The scripted flag lets a disabled camera draw. The replacement flag makes DrawView leave out
    // the script messages and the GUI layer.
    int flags = renderFlags | kRenderFlagScripted;
    if (replacement != nullptr)
        flags |= kRenderFlagReplacementShader;
    DrawView(results, flags);
    // Restored while the frame is still open, because restoring binds targets and sets device
    // state.
    if (restore)
        saved.Restore(device);
    if (beganFrame)
        device.EndFrame();
}

// Makes this camera current for drawing that a script issues itself. Nothing is saved, so the
// camera and its targets stay in place after the call. Without the flag that prepares effects, an
// effect canvas already borrowed is reused and no new one is made.
void Camera::PrepareForScriptDrawing()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetActiveCamera(this);
    if (IsGfxDeviceCreated())
        PrepareDeviceForView(kRenderFlagScripted | kRenderFlagBindTargets);
}

// Draws the camera twice with shifted matrices. Both eyes are culled before either is drawn, and
// each keeps its own report and matrices, so the draw loop only has to put them back. The camera's
// matrices and its implicit flags are restored at the end.
void Camera::DrawBothEyes(int renderFlags)
{
    if (CameraFrameTrace* trace = GetCameraFrameTrace())
        trace->DrawBothEyes(*this, renderFlags);
    const Matrix4x4f savedView = GetWorldToCameraMatrix();
    const Matrix4x4f savedProjection = GetProjectionMatrix();
    const bool implicitView = m_ImplicitWorldToCamera;
    const bool implicitProjection = m_ImplicitProjection;
    const float separation = m_StereoSeparation;
    const float convergence = m_StereoConvergence;
    // Half the field of view in radians: 90 degrees gives pi / 4, whose tangent is 1.
    const float halfFov = m_FieldOfView * kPi / 360.0f;

    VisibilityReport eyes[2];
    Matrix4x4f views[2];
    Matrix4x4f projections[2];
    for (int eye = 0; eye < 2; ++eye)
    {
        // Eye 0 gets -1 and eye 1 gets +1, so the two offsets below mirror each other.
        const float side = static_cast<float>(2 * eye - 1);
        views[eye] = savedView;
        // Each eye moves by half the separation: 0.06 gives -0.03 for eye 0 and +0.03 for eye 1.
        views[eye][12] += separation * side * 0.5f;
        projections[eye] = savedProjection;
        // Skews the projection against the shift so that both views meet at the convergence
        // distance. With separation 0.06, convergence 10, aspect 1 and a 90 degree field of view
        // the term is 0.03 / 10 = 0.003, added for eye 0 and subtracted for eye 1. Convergence and
        // aspect must not be zero.
        projections[eye][8] -= (separation / 2.0f) / (convergence * m_Aspect * std::tan(halfFov)) * side;
        ForceWorldToCamera(views[eye]);
        ForceProjection(projections[eye]);
        // Culling has to follow the two forced matrices, since the visible set depends on the eye.
        GatherVisibleForFrame(eyes[eye]);
    }
    if (GetEnabled() && IsGfxDeviceCreated())
    {
        for (int eye = 0; eye < 2; ++eye)
        {
            GetGfxDevice().SetStereoTarget(eye);
            ForceWorldToCamera(views[eye]);
            ForceProjection(projections[eye]);
            DrawView(eyes[eye], eye == 0 ? renderFlags | kRenderFlagKeepOneFrameDraws : renderFlags);
        }
        // Later drawing goes to the first eye's target again.
        GetGfxDevice().SetStereoTarget(0);
    }
    // The fields are written directly and the flags put back with them, so a camera that derived
    // its matrices before the call goes on deriving them. The two marks make values cached from
    // the eye matrices be worked out again.
    m_WorldToCamera = savedView;
    m_Projection = savedProjection;
    m_ImplicitWorldToCamera = implicitView;
    m_ImplicitProjection = implicitProjection;
    MarkProjectionDirty();
    MarkTransformChanged();
}

// --- Device set-up -----------------------------------------------------------------------------------------

void Camera::AttachPostEffect(const EffectEntry& entry)
{
    m_StageRunner->GetEffectChain().AddEffect(entry);
}

void Camera::DetachPostEffect(Object* target, EffectCallback callback)
{
    m_StageRunner->GetEffectChain().RemoveEffect(target, callback);
}

bool Camera::NeedsOffscreenCanvas() const
{
    if (ResolveLightingMode() == kRenderPathDeferredLighting)
        return true;
    // Image effects borrow their own intermediates (EffectChain::Prepare); nothing else asks for one.
    return false;
}

// The canvas follows the target texture's sample count. It is 1 without a target texture, without
// multisampling support, or under deferred lighting.
int Camera::PickCanvasSampleCount() const
{
    const RenderTexture* target = ResolveRenderTexture(m_TargetTexture.m_InstanceID);
    if (target != nullptr && GetGraphicsCaps().hasMultisample && ResolveLightingMode() != kRenderPathDeferredLighting)
        return target->GetAntiAliasing();
    return 1;
}

// True only if the first colour surface is the back buffer itself and there is a reason to stay on
// it: either it is multisampled, or the camera does not clear colour and so builds on the picture
// already there, which an intermediate would not hold.
bool Camera::DrawsStraightToScreen(bool needsIntermediate) const
{
    if (needsIntermediate || HasTargetTexture() || !IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDevice();
    if (m_TargetColorSurfaces[0] == nullptr || m_TargetColorSurfaces[0] != device.GetBackBufferColorSurface())
        return false;
    const bool multisampled = GetGraphicsCaps().hasMultisample && GetCameraRenderingSettings().antiAliasing > 1;
    return multisampled || (m_ClearFlags != kClearSkybox && m_ClearFlags != kClearSolidColor);
}

// For a camera at (400, 0) of size 400 by 600, an intermediate gives (0, 0, 400, 600), while
// drawing to its own target gives (400, 0, 400, 600). A current target that differs from the
// camera's target texture is how the first case is recognised.
Rectf Camera::CurrentDrawArea() const
{
    // An image-effect intermediate is borrowed at the size of the camera's pixel rectangle, so the camera
    // fills it from its corner; the chain's last blit puts it in the camera's viewport on the screen.
    if (m_CurrentTargetTexture != nullptr &&
        m_CurrentTargetTexture != ResolveRenderTexture(m_TargetTexture.m_InstanceID))
        return Rectf(0.0f, 0.0f, static_cast<float>(m_CurrentTargetTexture->GetWidth()),
                     static_cast<float>(m_CurrentTargetTexture->GetHeight()));
    // Otherwise the camera's pixel rectangle.
    return GetPixelRect(false);
}

RenderSurfaceHandle Camera::GetCurrentTargetColorSurface() const
{
    if (m_CurrentTargetTexture != nullptr)
        return m_CurrentTargetTexture->GetColorSurface();
    if (m_TargetColorSurfaces[0] != nullptr)
        return m_TargetColorSurfaces[0];
    return IsGfxDeviceCreated() ? GetGfxDevice().GetBackBufferColorSurface() : nullptr;
}

RenderSurfaceHandle Camera::GetCurrentTargetDepthSurface() const
{
    if (m_CurrentTargetTexture != nullptr)
        return m_CurrentTargetTexture->GetDepthSurface();
    // Tests the colour surface, not the depth one, so that both getters pick the same source. A
    // camera with its own colour surfaces gets its own depth surface back even if that is null,
    // never the back buffer's depth.
    if (m_TargetColorSurfaces[0] != nullptr)
        return m_TargetDepthSurface;
    return IsGfxDeviceCreated() ? GetGfxDevice().GetBackBufferDepthSurface() : nullptr;
}

// Picks in the same order as the surface getters: current texture, then the camera's surfaces,
// then the default target. The viewport is kept because PrepareDeviceForView sets it after
// binding.
void Camera::BindDrawTargets()
{
    if (m_CurrentTargetTexture != nullptr)
    {
        RenderTexture::SetActive(m_CurrentTargetTexture, 0, 0, kRTActivateKeepViewport);
        return;
    }
    if (m_TargetColorSurfaces[0] == nullptr)
    {
        RenderTexture::SetActive(nullptr, 0, 0, kRTActivateKeepViewport);
        return;
    }
    RenderTexture::SetActiveSurfaces(m_TargetColorCount, m_TargetColorSurfaces, m_TargetDepthSurface, nullptr, 0, 0,
                                     kRTActivateKeepViewport);
}

// Chooses the target, then optionally binds it and sets the viewport, then sets matrices and
// shader values. Without kRenderFlagBindTargets the bound target stays, which BakeDepthSnapshot
// relies on to keep drawing into its depth texture.
void Camera::PrepareDeviceForView(int renderFlags)
{
    GfxDevice& device = GetGfxDevice();
    DecideFloatTarget();
    const bool needsIntermediate = NeedsOffscreenCanvas();
    // With no effect chain, the current target is the target texture (or none); with one, the chain's first
    // intermediate, also when the render loops prepare the device again within the camera's render (after
    // drawing shadow maps or depth textures), which would otherwise send the rest of the scene to the
    // camera's target instead of the texture its effects read.
    m_CurrentTargetTexture = ResolveRenderTexture(m_TargetTexture.m_InstanceID);
    RenderTexture* canvas =
        (renderFlags & kRenderFlagPrepareEffects) != 0
            ? m_StageRunner->PrepareEffectChain(needsIntermediate, m_UsingHDR, PickCanvasSampleCount())
            : m_StageRunner->GetEffectCanvas((renderFlags & kRenderFlagFinalEffectTarget) != 0);
    if (canvas != nullptr)
        m_CurrentTargetTexture = canvas;

    RenderManager* manager = GetRenderManagerPtr();
    const Rectf pixels = RoundRectToPixels(GetPixelRect(false));
    if (manager != nullptr)
        manager->SetActiveViewportPixels(static_cast<int>(pixels.x), static_cast<int>(pixels.y),
                                         static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    if ((renderFlags & kRenderFlagBindTargets) != 0)
    {
        // The texture has to exist before binding, and the call may hand back another pointer, so
        // its result is stored.
        if (m_CurrentTargetTexture != nullptr)
            m_CurrentTargetTexture = RenderTexture::EnsureCreated(m_CurrentTargetTexture);
        BindDrawTargets();
        if (m_TargetDisplay == 0)
        {
            // On the back buffer the rectangle just stored in the manager applies. On other
            // targets CurrentDrawArea decides, because an intermediate starts at its own corner
            // and not at the camera's screen position.
            const bool backBuffer = device.GetActiveRenderColorSurface(0) == device.GetBackBufferColorSurface();
            int rect[4];
            if (backBuffer && manager != nullptr)
            {
                const int* active = manager->ActiveViewportPixels();
                rect[0] = active[0];
                rect[1] = active[1];
                rect[2] = active[2];
                rect[3] = active[3];
            }
            else
            {
                const Rectf area = RoundRectToPixels(CurrentDrawArea());
                rect[0] = static_cast<int>(area.x);
                rect[1] = static_cast<int>(area.y);
                rect[2] = static_cast<int>(area.width);
                rect[3] = static_cast<int>(area.height);
            }
            MirrorViewportVertically(device, rect);
            device.SetViewport(rect);
        }
    }
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetViewMatrix(GetWorldToCameraMatrix());
    // Comes after targets and matrices, since it reads the projection flip from the device and
    // publishes clip planes from it.
    PublishShaderConstants();
}

void Camera::PublishShaderConstants()
{
    GfxDevice& device = GetGfxDevice();
    // A camera without a game object publishes identity matrices.
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    const Vector3f position = GetPosition();
    SetBuiltinVector(device, "_WorldSpaceCameraPos", Vector4f(position.x, position.y, position.z, 0.0f));
    const Matrix4x4f worldToCamera =
        transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
    const Matrix4x4f cameraToWorld =
        transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
    SetBuiltinMatrix(device, "_WorldToCamera", worldToCamera);
    SetBuiltinMatrix(device, "_CameraToWorld", cameraToWorld);
    if (Lumaquill::PropertySheet* global = Lumaquill::GetGlobalPropertySheet())
    {
        Matrix4x4f flipY;
        // Scaling by -1 on y, applied before the camera matrix, turns the camera's up axis over:
        // the camera-space point (0, 1, 0) ends up where (0, -1, 0) would.
        flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
        const Matrix4x4f reflection = cameraToWorld * flipY;
        global->SetFloatArray(Lumaquill::FastPropertyName::Make("_Reflection"), 16, reflection.GetPtr());
    }
    PublishWorldClipPlanes(device);

    const TimeManager* time = GetTimeManagerIfExists();
    const float t = time != nullptr ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
    // The clamp keeps the reciprocals below finite and between 5 and 200. A delta of 0 is
    // published as 0.005 with reciprocal 200.
    const float dt = std::clamp(time != nullptr ? time->GetDeltaTime() : 0.0f, 0.005f, 0.2f);
    const float sdt = std::clamp(time != nullptr ? time->GetSmoothDeltaTime() : 0.0f, 0.005f, 0.2f);
    SetBuiltinVector(device, "_Time", Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t));
    SetBuiltinVector(device, "_SinTime",
                     Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    SetBuiltinVector(device, "_CosTime",
                     Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    // The remainder keeps each value under pi however long the level runs: t = 4 gives about 0.858
    // in the first component.
    SetBuiltinVector(
        device, "_PiTime",
        Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi), std::fmod(4.0f * t, kPi)));
    SetBuiltinVector(device, "zorva_DeltaTime", Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt));

    const float nearPlane = EffectiveNearDistance();
    const float farPlane = EffectiveFarDistance();
    SetBuiltinVector(device, "_ProjectionParams",
                     Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane, farPlane, 1.0f / farPlane));
    const Rectf screen = GetPixelRect(true);
    SetBuiltinVector(device, "_ScreenParams",
                     Vector4f(screen.width, screen.height, 1.0f + 1.0f / screen.width, 1.0f + 1.0f / screen.height));
    // Lets a shader turn a depth value d into a fraction of the far distance as 1 / (x * d + y).
    // Near 1 and far 100 give x = -99 and y = 100, so d = 0 yields 0.01 and d = 1 yields 1. The
    // last two components are the same pair divided by far, for a distance in units. The near
    // distance must not be zero.
    const float ratio = farPlane / nearPlane;
    SetBuiltinVector(device, "_ZBufferParams",
                     Vector4f(1.0f - ratio, ratio, (1.0f - ratio) / farPlane, ratio / farPlane));
    // Middle grey in the active colour space. The power is the sRGB curve at 0.5, about 0.214 in
    // linear light.
    const float grey = GetActiveColorSpace() == 1 ? std::pow(0.5260664f, 2.4f) : 0.5f;
    SetBuiltinVector(device, "zorva_ColorSpaceGrey", Vector4f(grey, grey, grey, 0.5f));
}

// --- Depth textures ----------------------------------------------------------------------------------------

void Camera::ReleaseDepthSnapshots()
{
    if (m_DepthTexture != nullptr)
        ReleaseTemporary(m_DepthTexture);
    if (m_DepthNormalsTexture != nullptr)
        ReleaseTemporary(m_DepthNormalsTexture);
    // Cleared so that the next BakeDepthSnapshot does not release the same textures again.
    m_DepthTexture = nullptr;
    m_DepthNormalsTexture = nullptr;
}

// Works out which depth textures this render needs and bakes them from the culled nodes. The
// soft-particle keyword is global, so it is switched off first; otherwise the previous camera's
// choice would carry over to this one.
void Camera::RefreshDepthSnapshots(VisibilityReport& results)
{
    Lumaquill::KeywordBitSet& keywords = Lumaquill::GetGlobalKeywordSet();
    keywords.Disable(SoftParticlesKeyword());
    const int path = ResolveLightingMode();
    const bool soft = GetCameraRenderingSettings().softParticles;
    if (soft && path == kRenderPathDeferredLighting)
        keywords.Enable(SoftParticlesKeyword());

    const GfxCapabilities& caps = GetGraphicsCaps();
    int mode = m_DepthTextureMode;
    // The deferred stage hands back depth and depth-normals textures of its own. The depth-normals
    // pass is therefore dropped, and the plain depth pass is forced on or off by whether the
    // device can read depth that includes stencil. Where it can, a camera that asked for just
    // these two ends with mode 0 and leaves at the next test.
    if (path == kRenderPathDeferredLighting)
    {
        if (!caps.hasStencilInDepthTexture)
            mode |= kDepthTextureModeDepth;
        else
            mode &= ~kDepthTextureModeDepth;
        mode &= ~kDepthTextureModeDepthNormals;
    }
    if (mode == 0 || !RenderTexture::IsEnabled() || caps.shaderLevel < 20 ||
        !caps.supportsRenderTextureFormat[kRTFormatDepth])
        return;
    // Outside deferred lighting, soft particles are enabled only once a depth texture is requested
    // and the device checks have passed.
    if (soft && (mode & kDepthTextureModeDepth) != 0)
        keywords.Enable(SoftParticlesKeyword());
    if (!HasUsableView())
        return;
    if ((mode & kDepthTextureModeDepth) != 0)
        BakeDepthSnapshot(m_DepthTexture, kRTFormatDepth, FindHiddenShader("Hidden/Camera-DepthTexture"),
                          ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), "_CameraDepthTexture", results);
    if ((mode & kDepthTextureModeDepthNormals) != 0)
        BakeDepthSnapshot(m_DepthNormalsTexture, 0, FindHiddenShader("Hidden/Camera-DepthNormalTexture"),
                          ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), "_CameraDepthNormalsTexture", results);
    if (RebindsAfterDepthPasses(GetGfxDevice().GetRenderer()))
        BindDrawTargets();
}

void Camera::BakeDepthSnapshot(RenderTexture*& slot, int format, Shader* shader, const ColorRGBAf& clearColor,
                               const char* property, VisibilityReport& results)
{
    if (shader == nullptr)
        return;
    // The slot is one of the camera's fields, so a texture left from an earlier bake goes back to
    // the pool before the field is overwritten.
    if (slot != nullptr)
        ReleaseTemporary(slot);
    slot = GetTemporary(-1, -1, kRTDepth24, format, 0, kTempRTReadWriteLinear, 1);
    if (slot == nullptr)
        return;
    // Filtering would mix the depths of neighbouring pixels into a distance that belongs to
    // neither surface.
    slot->SetFilterMode(kTexFilterNearest);
    RenderTexture::SetActive(slot);
    GfxDevice& device = GetGfxDevice();
    device.Clear(kGfxClearAll, clearColor, 1.0f, 0);
    // With flags 0 this sets matrices and shader values only and leaves the slot bound.
    PrepareDeviceForView(0);
    DrawNodesWithSwapShader(results.visibleNodes, shader, "RenderType");
    device.SetNormalizationAndBackface(0, false);
    // Published after the pass, once the texture holds this camera's depth.
    if (Lumaquill::PropertySheet* global = Lumaquill::GetGlobalPropertySheet())
        global->SetTexture(Lumaquill::FastPropertyName::Make(property), slot);
}

// --- What the render loops call ----------------------------------------------------------------------------

void Camera::WipeViewArea(bool colorOnly)
{
    uint32_t flags = kGfxClearAll;
    switch (m_ClearFlags)
    {
    case kClearSkybox:
    // The sky case clears colour as well, so the background colour shows when DrawSky finds no
    // material.
    case kClearSolidColor:
        flags = kGfxClearAll;
        break;
    case kClearDepthOnly:
        flags = kGfxClearDepth | kGfxClearStencil;
        break;
    case kClearNothing:
        flags = 0;
        break;
    default:
        flags = kGfxClearAll;
        break;
    }
    if (colorOnly)
        flags &= kGfxClearColor;
    if (flags == 0 || !IsGfxDeviceCreated())
        return;
    ColorRGBAf colour = m_BackGroundColor;
    if (GetActiveColorSpace() == 1)
    {
        // The background colour is stored in sRGB, and a linear render needs the linear value.
        colour = SRGBColorToLinear(colour);
    }
    GfxDevice& device = GetGfxDevice();
    const Rectf area = RoundRectToPixels(CurrentDrawArea());
    int rect[4] = {static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.width),
                   static_cast<int>(area.height)};
    MirrorViewportVertically(device, rect);
    // The scissor limits the clear to this camera's rectangle, so other cameras' areas on the same
    // target survive. It is switched off right after, or it would clip the drawing that follows.
    device.SetScissorRect(rect);
    device.Clear(flags, colour, 1.0f, 0);
    device.DisableScissor();
}

void Camera::DrawSky()
{
    if (m_ClearFlags != kClearSkybox)
        return;
    if (Material* material = FindCameraSkyMaterial(*this))
        PaintSkyCube(material, *this);
}
