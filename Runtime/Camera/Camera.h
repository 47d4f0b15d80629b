#pragma once
// Camera (class 20): the behaviour through which a scene is seen. It keeps its serialized settings (clear
// mode, backdrop colour, normalized viewport, clip planes, field of view or orthographic size, depth, layer
// mask, rendering path, target texture, HDR and occlusion switches, stereo values), derives from them and
// its Transform the world-to-camera, projection and world-to-clip matrices (cached behind dirty flags; the
// projection, world-to-camera, skybox projection and aspect may be set explicitly), maps its viewport onto
// the pixels of its render target and converts points between world, viewport and screen space. It is in the
// render manager's lists exactly while it is added to the managers.
//
// Culling lives in CameraCulling.cpp, the render step in CameraRendering.cpp; each camera owns its stage
// runner (CameraStageRunner.h) and its list of one-frame renderers (IntermediateRenderer.h). The target
// texture's size and surfaces are those of the render texture it names.

#include "Runtime/Camera/EffectChain.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>
#include <vector>

class Camera;
class CameraStageRunner;
class IntermediateRendererList;
class RenderTexture;
class Shader;
struct FrustumQuery;
struct SceneQuery;
struct VisibilityReport;
struct VisibilityRequest;

// A reference to a render texture, stored as "PPtr<RenderTexture>".
struct RenderTextureRef
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<RenderTexture>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
    bool operator==(const RenderTextureRef& other) const { return m_InstanceID == other.m_InstanceID; }
};

enum CameraClearMode : uint32_t
{
    kClearSkybox = 1,
    kClearSolidColor = 2,
    kClearDepthOnly = 3,
    kClearNothing = 4,
};

enum CameraRenderingPath : int
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathDeferredLighting = 2,
};

// The number of displays the application shell reports (1 until the shell installs its query).
using DisplayCountQuery = int (*)();
void SetDisplayCountQuery(DisplayCountQuery query);
int GetDisplayCount();

// What the camera reads of the player and quality settings, which rank above cameras: the player settings'
// rendering path (used where a camera asks for -1), the current quality level's anti-aliasing sample count and
// its soft-particles switch.
// Until the player installs its query, forward rendering without anti-aliasing.
struct CameraRenderingSettings
{
    int playerRenderingPath = 1;
    int antiAliasing = 0;
    bool softParticles = false;
    int shadowResolution = 1; // the quality level's shadow-map resolution level
    int pixelLightCount = 4;  // per-pixel lights the forward path may use
    float shadowDistance = 150.0f;
    bool softVegetation = true; // the quality level's soft-vegetation switch
    int shadows = 2;            // the quality level's shadows: 0 none, 1 hard only, 2 hard and soft
    int shadowProjection = 1;   // 0 close fit, 1 stable fit
    int shadowCascades = 1;     // 1, 2 or 4
    int blendWeights = 1;       // the quality level's bones per vertex for skinning: 1, 2 or 4
    bool gpuSkinning = false;   // the player setting: skinned meshes may skin on the GPU
};
using CameraRenderingSettingsQuery = CameraRenderingSettings (*)();
void SetCameraRenderingSettingsQuery(CameraRenderingSettingsQuery query);
CameraRenderingSettings GetCameraRenderingSettings();

// Render flags of Camera::DrawView, Camera::DrawNowForScript and Camera::PrepareDeviceForView.
enum CameraRenderFlags : int
{
    kRenderFlagScripted = 1,           // requested by a script: render even when the camera is disabled
    kRenderFlagBindTargets = 2,        // bind render targets and set the viewport
    kRenderFlagPrepareEffects = 4,     // prepare the image-effect chain's intermediate textures
    kRenderFlagKeepDeviceState = 8,    // a script render leaves the device state as the render left it
    kRenderFlagFinalEffectTarget = 16, // bind the chain's final target instead of its first intermediate
    kRenderFlagReplacementShader = 32, // no OnPreRender/OnPostRender, no GUI layer
    kRenderFlagKeepOneFrameDraws = 64, // keep the camera's one-frame renderers (first eye of a pair)
};

// Depth-texture mode bits.
enum CameraDepthTextureMode : int
{
    kDepthTextureModeDepth = 1,
    kDepthTextureModeDepthNormals = 2,
};

// Reports the camera render steps as they happen (a frame trace for tests and debugging views); nothing is
// reported while none is installed.
class CameraFrameTrace
{
  public:
    enum CallKind : int
    {
        kCallCull = 0,     // Camera::GatherVisible got past its checks
        kCallDrawView = 1, // Camera::DrawView on a usable, culled camera
        kCallDrawBothEyes = 2,
    };
    struct Call
    {
        int kind;
        int cameraInstanceID;
        int renderFlags; // 0 for the calls without flags
    };

    virtual ~CameraFrameTrace() = default;
    virtual void Cull(Camera& camera) { Record(kCallCull, camera, 0); }
    virtual void DrawView(Camera& camera, int renderFlags) { Record(kCallDrawView, camera, renderFlags); }
    virtual void DrawBothEyes(Camera& camera, int renderFlags) { Record(kCallDrawBothEyes, camera, renderFlags); }

    void Record(int kind, const Camera& camera, int renderFlags);
    const std::vector<Call>& GetCalls() const { return m_Calls; }
    void ClearCalls() { m_Calls.clear(); }

  private:
    std::vector<Call> m_Calls;
};
CameraFrameTrace* GetCameraFrameTrace();
void SetCameraFrameTrace(CameraFrameTrace* trace);

// x' = floor(x + 0.5), y' = floor(y + 0.5), width and height from the rounded far edges.
Rectf RoundRectToPixels(const Rectf& r);
// a becomes the intersection of a and b (empty extents are 0, never negative).
void IntersectRectInPlace(Rectf& a, const Rectf& b);
// The six planes (left, right, bottom, top, near, far) of a world-to-clip matrix, each as (normal, distance)
// in a Vector4f with a unit normal; a point p is inside when dot(normal, p) + distance >= 0.
void PlanesFromMatrix(const Matrix4x4f& m, Vector4f planes[6]);

class Camera : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(Camera, Behaviour, 20, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit Camera(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Camera() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Class 20; its initialisation registers the old name of the orthographic switch and the transform
    // handler.
    static void RegisterClass() { RegisterObjectClass<Camera>(); }
    static void InitializeClass();

    // --- Setters ------------------------------------------------------------------------------------------
    void SetFieldOfView(float degrees);
    void SetOrthographicSize(float size);
    void SetOrthographic(bool orthographic);
    void SetNearClipPlane(float distance);
    void SetFarClipPlane(float distance);
    void SetDepth(float depth) { m_Depth = depth; }
    void ForceAspect(float aspect);
    void RestoreDerivedAspect();
    void SetNormalizedViewportRect(const Rectf& rect);
    // An explicit projection; one whose elements 2 and 6 are both 0 also becomes the skybox projection.
    void ForceProjection(const Matrix4x4f& projection);
    // Back to the projection derived from the settings (and the derived skybox projection).
    void RestoreDerivedProjection();
    void ForceWorldToCamera(const Matrix4x4f& worldToCamera);
    void RestoreDerivedWorldToCamera();
    void StoreClearMode(uint32_t mode) { m_ClearFlags = mode; }
    void StoreLayerMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    void StoreBackdropColour(const ColorRGBAf& colour) { m_BackGroundColor = colour; }
    void SetTargetDisplay(uint32_t display) { m_TargetDisplay = display; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    // Renders into the texture (0 = the screen); see AssignDrawSurfaces.
    void SetTargetTexture(RenderTextureRef texture);
    void AssignDrawSurfaces(RenderTextureRef texture, int colorCount, const RenderSurfaceHandle* colors,
                            RenderSurfaceHandle depth);
    // The transform moved: the world-to-camera and world-to-clip matrices are recomputed on the next read.
    void MarkTransformChanged();

    // --- Getters ------------------------------------------------------------------------------------------
    const Matrix4x4f& GetWorldToCameraMatrix();
    Matrix4x4f GetCameraToWorldMatrix();
    const Matrix4x4f& GetProjectionMatrix();
    const Matrix4x4f& GetWorldToClipMatrix();
    Matrix4x4f DerivedProjectionWithPlanes(float nearPlane, float farPlane) const;
    // The skybox's projection with the given near plane and the camera's far plane; an explicit skybox
    // projection keeps its horizontal and vertical extents.
    Matrix4x4f SkyProjection(float nearPlane);
    float EffectiveNearDistance();
    float EffectiveFarDistance();
    Vector3f GetPosition() const;
    // The render target's rectangle: the target texture, a set colour surface, or the window area.
    Rectf MeasureTargetArea(bool zeroOrigin) const;
    Rectf GetPixelRect(bool zeroOrigin) const;
    // Whether the settings describe a view that can be culled and drawn at all.
    bool HasUsableView() const;
    bool WantsTwoEyes() const { return false; }
    // The rendering path this camera draws with: its own or the player settings' (for -1); deferred lighting
    // only where the device supports it, the camera is perspective and render textures are usable (else
    // forward); forward becomes vertex-lit below shader level 20.
    int ResolveLightingMode() const;
    // Whether this render uses a floating-point target: HDR asked for, the device's default HDR render-texture
    // format supported, and no anti-aliasing in the current quality level unless the path is deferred
    // lighting. Stores the answer as the using-HDR flag.
    bool DecideFloatTarget();
    bool IsUsingHDR() const { return m_UsingHDR; }

    uint32_t GetClearFlags() const { return m_ClearFlags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    uint32_t GetEventMask() const { return m_EventMask; }
    float GetDepth() const { return m_Depth; }
    float GetNear() const { return m_NearClip; }
    // The world velocity measured at the start of its renders (zero after it is enabled).
    const Vector3f& GetVelocity() const { return m_Velocity; }
    float GetFar() const { return m_FarClip; }
    float GetFieldOfView() const { return m_FieldOfView; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    bool GetOrthographic() const { return m_Orthographic; }
    float GetAspect() const { return m_Aspect; }
    bool IsAspectImplicit() const { return m_ImplicitAspect; }
    bool IsProjectionImplicit() const { return m_ImplicitProjection; }
    int GetRenderingPath() const { return m_RenderingPath; }
    uint32_t GetTargetDisplay() const { return m_TargetDisplay; }
    RenderTextureRef GetTargetTexture() const { return m_TargetTexture; }
    // The target texture names a live render texture.
    bool HasTargetTexture() const;
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    // The deferred path clears the stencil between its lighting and final passes when set (run-time only:
    // never stored, false on every new camera).
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }

    // --- Conversions --------------------------------------------------------------------------------------
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* outVisible = nullptr);
    Vector3f WorldToViewportPoint(const Vector3f& p);
    Vector3f ScreenToViewportPoint(const Vector3f& p) const;
    Vector3f ViewportToWorldPoint(const Vector3f& p);
    Vector3f ScreenToWorldPoint(const Vector3f& p);
    Ray ScreenPointToRay(const Vector2f& p);
    // A viewport point with a view depth into view space (x and y 0 when the projection cannot be inverted).
    Vector3f ViewportDepthToViewSpace(const Vector3f& p);
    // The width of the far plane across the pixel rectangle, in world units.
    float FarPlaneSpan();

    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    // The replacement shader this camera renders with (a script sets it; null and an empty tag clear it).
    void SetReplacementShader(Shader* shader, const core::string& tag);
    void ResetReplacementShader();
    void SetLayerCullDistances(const float distances[32]);
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    bool IsCulling() const { return m_IsCulling; }
    bool IsRendering() const { return m_IsRendering; }
    CameraStageRunner& GetStageRunner() { return *m_StageRunner; }
    // Image effects: entries of the stage runner's effect chain.
    void AttachPostEffect(const EffectEntry& entry);
    void DetachPostEffect(Object* target, EffectCallback callback);
    IntermediateRendererList& GetIntermediateRenderers() { return *m_IntermediateRenderers; }
    // The target the camera draws into now (null: its target surfaces or the screen).
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    // The surfaces the camera draws into now: the current target texture's, the assigned surfaces, or the
    // back buffer's.
    RenderSurfaceHandle GetCurrentTargetColorSurface() const;
    RenderSurfaceHandle GetCurrentTargetDepthSurface() const;

    // --- Culling (CameraCulling.cpp) ----------------------------------------------------------------------
    // Unusable views are skipped silently (the results stay not culled); OnPreCull goes to every usable
    // camera; the cull itself only to an enabled camera of an active game object, or with cull flag 1.
    void GatherVisibleForFrame(VisibilityReport& results);
    void GatherVisibleForScript(Shader* replacement, const core::string& tag, VisibilityReport& results);
    void GatherVisible(const VisibilityRequest& request, VisibilityReport& results);
    void FillSceneQuery(const VisibilityRequest& request, int renderingPath, VisibilityReport& results);
    void FillFrustumQuery(FrustumQuery& query);
    void FillFrustumQueryFromPlanes(FrustumQuery& query, const Vector4f* planes, int count);
    // planes[6] from the world-to-clip matrix; near and far rebuilt from the transform unless the
    // world-to-camera matrix is explicit and force is false.
    void BuildViewPlanes(Vector4f planes[6], const Matrix4x4f& worldToClip, float farDistance, float& outBaseFar,
                         bool force);

    // --- Rendering (CameraRendering.cpp) ------------------------------------------------------------------
    void DrawView(VisibilityReport& results, int renderFlags);
    // Renders this camera now for a script (optionally with a replacement shader matched by the tag).
    void DrawNowForScript(int renderFlags, Shader* replacement, const core::string& tag);
    // Makes the camera current and sets the device up for it without rendering.
    void PrepareForScriptDrawing();
    void DrawBothEyes(int renderFlags);
    void PrepareDeviceForView(int renderFlags);
    void PublishShaderConstants();
    void WipeViewArea(bool colorOnly);
    void DrawSky();
    void RefreshDepthSnapshots(VisibilityReport& results);
    // The full size of the intermediate texture when the camera renders into one, else its pixel rectangle.
    Rectf CurrentDrawArea() const;
    bool NeedsOffscreenCanvas() const;
    int PickCanvasSampleCount() const;
    bool DrawsStraightToScreen(bool needsIntermediate) const;

  private:
    void BakeDepthSnapshot(RenderTexture*& slot, int format, Shader* shader, const ColorRGBAf& clearColor,
                           const char* property, VisibilityReport& results);
    void BindDrawTargets();
    void ReleaseDepthSnapshots();
    void RunSceneStages(VisibilityReport& results, int renderFlags);
    void DrawOverlaysAfterScene();
    bool UnprojectScreenPoint(const Vector3f& p, Vector3f& out);
    float ForwardDistance(const Vector3f& fromCamera);
    void MarkProjectionDirty()
    {
        m_DirtyProjection = true;
        m_DirtyWorldToClip = true;
    }

    Matrix4x4f m_WorldToCamera = Matrix4x4f::identity;
    Matrix4x4f m_Projection = Matrix4x4f::identity;
    Matrix4x4f m_WorldToClip = Matrix4x4f::identity;
    Matrix4x4f m_SkyboxProjection = Matrix4x4f::identity;

    RenderTextureRef m_TargetTexture;
    RenderSurfaceHandle m_TargetColorSurfaces[4] = {nullptr, nullptr, nullptr, nullptr};
    int32_t m_TargetColorCount = 1;
    RenderSurfaceHandle m_TargetDepthSurface = nullptr;
    uint32_t m_TargetDisplay = 0;

    uint32_t m_ClearFlags = kClearSkybox;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect{0.0f, 0.0f, 1.0f, 1.0f};
    BitField m_CullingMask;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    float m_Depth = 0.0f;
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    float m_OrthographicSize = 5.0f;
    float m_FieldOfView = 60.0f;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    int32_t m_RenderingPath = kRenderPathUsePlayerSettings;
    float m_LayerCullDistances[32] = {};
    float m_Aspect = 1.0f;
    int32_t m_TransparencySortMode = 0;

    bool m_DirtyWorldToCamera = true;
    bool m_DirtyProjection = true;
    bool m_DirtyWorldToClip = true;
    bool m_ImplicitWorldToCamera = true;
    bool m_ImplicitProjection = true;
    bool m_ImplicitSkyboxProjection = true;
    bool m_ImplicitAspect = true;
    bool m_Orthographic = false;
    bool m_OcclusionCulling = true;
    bool m_HDR = false;
    bool m_UsingHDR = false;
    bool m_ClearStencilAfterLightingPass = false;
    bool m_IsCulling = false;
    bool m_IsRendering = false;
    bool m_LayerCullSpherical = false;
    int m_DepthTextureMode = 0;
    int m_ReplacementShaderID = 0;
    core::string m_ReplacementTag;
    CameraStageRunner* m_StageRunner = nullptr;                  // owned
    IntermediateRendererList* m_IntermediateRenderers = nullptr; // owned
    RenderTexture* m_CurrentTargetTexture = nullptr;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    float m_StereoSeparation = 0.022f;
    float m_StereoConvergence = 10.0f;
};

// The viewport rectangle as the camera stores it: "Rectf" of version 2.
struct CameraViewportRect
{
    Rectf& rect;
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rect.x, "x");
        transfer.Transfer(rect.y, "y");
        transfer.Transfer(rect.width, "width");
        transfer.Transfer(rect.height, "height");
    }
};

template <class TransferFunction> void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", 0x800);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 0x800);
    CameraViewportRect viewport{m_NormalizedViewPortRect};
    transfer.Transfer(viewport, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 0x800);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}
