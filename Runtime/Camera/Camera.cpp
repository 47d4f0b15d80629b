/*
 * Holds a camera's view settings and derives from them the matrices, pixel areas and point
 * conversions. Setters store a value and mark matrices dirty; the getters rebuild on the next
 * read, with world-to-clip built from the other two. Aspect, projection and view can each be
 * forced, and an implicit flag then stops the derived value from replacing the forced one until
 * the matching restore call. Screen and world conversions go through GetWorldToClipMatrix and
 * GetPixelRect, so they follow forced matrices too. Changing the target or reloading relists the
 * camera with the render manager, whose global pointer may be null.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraStageRunner.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Serialize/SerializationRenames.h"

#include <algorithm>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(Camera)

namespace
{
const SeamDeclaration kDisplayCountQuerySeam("SetDisplayCountQuery", "Camera");
DisplayCountQuery g_DisplayCountQuery = nullptr;
const SeamDeclaration kRenderingSettingsQuerySeam("SetCameraRenderingSettingsQuery", "Camera");
CameraRenderingSettingsQuery g_RenderingSettingsQuery = nullptr;
CameraFrameTrace* g_FrameTrace = nullptr;

bool SupportsDefaultHdrFormat()
{
    if (!IsGfxDeviceCreated())
        return false;
    const int format = GetGfxDevice().GetDefaultHdrRenderTextureFormat();
    return format >= 0 && format < kGfxRenderTextureFormatSlots &&
           GetGraphicsCaps().supportsRenderTextureFormat[format];
}

// (49, 77, 121, 5) / 255
constexpr ColorRGBAf kDefaultBackdrop{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};

void OnCameraTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->MarkTransformChanged();
}

// The size and surfaces of the live render texture an instance ID names; false when it names none.
struct TargetTextureInfo
{
    int width = 0;
    int height = 0;
    RenderSurfaceHandle colorSurface = nullptr;
    RenderSurfaceHandle depthSurface = nullptr;
};

bool DescribeTargetTexture(int instanceID, TargetTextureInfo& out)
{
    const RenderTexture* texture =
        instanceID != 0 ? dynamic_cast<const RenderTexture*>(Object::FindLiveObject(instanceID)) : nullptr;
    if (texture == nullptr)
        return false;
    out.width = texture->GetWidth();
    out.height = texture->GetHeight();
    out.colorSurface = texture->GetColorSurface();
    out.depthSurface = texture->GetDepthSurface();
    return true;
}
} // namespace

void CameraFrameTrace::Record(int kind, const Camera& camera, int renderFlags)
{
    // A long run keeps the latest calls only.
    constexpr size_t kKeptCalls = 4096;
    // Dropping the oldest 2048 at once makes the shift of the vector happen once per 2048 records
    // rather than on each one.
    if (m_Calls.size() >= kKeptCalls)
        m_Calls.erase(m_Calls.begin(), m_Calls.begin() + kKeptCalls / 2);
    m_Calls.push_back(Call{kind, camera.GetInstanceID(), renderFlags});
}

CameraFrameTrace* GetCameraFrameTrace()
{
    return g_FrameTrace;
}

void SetCameraFrameTrace(CameraFrameTrace* trace)
{
    g_FrameTrace = trace;
}

void SetDisplayCountQuery(DisplayCountQuery query)
{
    g_DisplayCountQuery = query;
}

int GetDisplayCount()
{
    return g_DisplayCountQuery != nullptr ? g_DisplayCountQuery() : 1;
}

void SetCameraRenderingSettingsQuery(CameraRenderingSettingsQuery query)
{
    g_RenderingSettingsQuery = query;
}

CameraRenderingSettings GetCameraRenderingSettings()
{
    return g_RenderingSettingsQuery != nullptr ? g_RenderingSettingsQuery() : CameraRenderingSettings();
}

Rectf RoundRectToPixels(const Rectf& r)
{
    Rectf out;
    // The edges are rounded, not the width, so neighbouring areas at non-negative positions share
    // an edge without gap or overlap: x 10.4 and width 20.3 give left 10, right int(31.2) = 31 and
    // width 21.
    out.x = std::floor(r.x + 0.5f);
    out.y = std::floor(r.y + 0.5f);
    out.width = static_cast<float>(static_cast<int>(r.x + r.width + 0.5f)) - out.x;
    out.height = static_cast<float>(static_cast<int>(r.y + r.height + 0.5f)) - out.y;
    return out;
}

void IntersectRectInPlace(Rectf& a, const Rectf& b)
{
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float top = std::min(a.y + a.height, b.y + b.height);
    // Areas that do not meet get a size of 0, never a negative one: spans 0..10 and 20..25 give x
    // 20 and width max(0, 10 - 20) = 0.
    a = Rectf(x, y, std::max(0.0f, right - x), std::max(0.0f, top - y));
}

void PlanesFromMatrix(const Matrix4x4f& m, Vector4f planes[6])
{
    const Vector4f r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    // A point is inside when -w <= x, y, z <= w in clip space, so each plane is the w row plus or
    // minus an axis row, in the order left, right, bottom, top, near, far, with positive values
    // inside.
    const Vector4f raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i)
    {
        const float length = Magnitude(Vector3f(raw[i].x, raw[i].y, raw[i].z));
        planes[i] = length > 0.0f ? raw[i] / length : raw[i];
    }
}

Camera::Camera(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_BackGroundColor = kDefaultBackdrop;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    if (IsGfxDeviceCreated())
    {
        m_TargetColorSurfaces[0] = GetGfxDevice().GetBackBufferColorSurface();
        m_TargetDepthSurface = GetGfxDevice().GetBackBufferDepthSurface();
    }
    m_StageRunner = CameraStageRunner::Create(*this);
    // Both this list and the stage runner are owned by the camera and released in the destructor.
    m_IntermediateRenderers = new IntermediateRendererList;
}

Camera::~Camera()
{
    // A flare layer destroyed after its camera can no longer name it; the brightness values go here.
    if (FlareManager* flares = GetFlareManagerIfExists())
        flares->RemoveCamera(*this);
    ReleaseDepthSnapshots();
    delete m_IntermediateRenderers;
    CameraStageRunner::Destroy(m_StageRunner);
}

void Camera::SetReplacementShader(Shader* shader, const core::string& tag)
{
    m_ReplacementShaderID = shader != nullptr ? shader->GetInstanceID() : 0;
    m_ReplacementTag = tag;
}

void Camera::ResetReplacementShader()
{
    m_ReplacementShaderID = 0;
    m_ReplacementTag.clear();
}

void Camera::SetLayerCullDistances(const float distances[32])
{
    std::copy(distances, distances + 32, m_LayerCullDistances);
}

void Camera::InitializeClass()
{
    RegisterRenamedSerializedField("Camera", "is ortho graphic", "orthographic");
    RegisterMessageHandler(kClassID, kTransformChanged, &OnCameraTransformChanged);
}

void Camera::Reset()
{
    Behaviour::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = kDefaultBackdrop;
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = false;
    m_TransparencySortMode = 0;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kClearSkybox;
    m_TargetDisplay = 0;
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 2);
    // The near plane is corrected before the far plane because the far limit depends on it: a
    // perspective camera with near 0 and far 0 ends at 0.01 and 0.02. Orthographic cameras may
    // keep a near plane of zero or below.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // A changed depth or target re-sorts the camera.
    RenderManager* manager = GetRenderManagerPtr();
    if ((awakeMode & 1) == 0 && IsAddedToManager() && manager != nullptr)
    {
        manager->DelistCamera(*this);
        manager->EnlistCamera(*this);
    }
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = true;
    if (m_ImplicitAspect)
        RestoreDerivedAspect();
    if (m_HDR)
    {
        // These branches only warn; DecideFloatTarget is what turns the float target off.
        if (GetCameraRenderingSettings().antiAliasing > 0 && ResolveLightingMode() == kRenderPathForward)
            WarningStringObject("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This "
                                "camera will render without HDR buffers. Disable Antialiasing in the Quality "
                                "settings if you want to use HDR.",
                                GetInstanceID());
        if (!SupportsDefaultHdrFormat())
            WarningStringObject("HDR RenderTexture format is not supported on this platform. This camera will "
                                "render without HDR buffers.",
                                GetInstanceID());
    }
}

int Camera::ResolveLightingMode() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
        path = GetCameraRenderingSettings().playerRenderingPath;
    const GfxCapabilities& caps = GetGraphicsCaps();
    // The fallbacks chain, so their order matters: deferred on an orthographic camera becomes
    // forward, and with a shader level below 20 forward then becomes vertex lit.
    if (path == kRenderPathDeferredLighting &&
        !(caps.hasDeferredRenderPath && !m_Orthographic && caps.hasRenderToTexture))
        path = kRenderPathForward;
    if (path == kRenderPathForward && caps.shaderLevel < 20)
        path = kRenderPathVertexLit;
    return path;
}

bool Camera::DecideFloatTarget()
{
    // Antialiasing rules out the float target except under deferred lighting, judged by the
    // resolved path: with antiAliasing 4, a camera that asked for deferred but fell back to
    // forward gets false.
    m_UsingHDR =
        m_HDR && SupportsDefaultHdrFormat() &&
        (GetCameraRenderingSettings().antiAliasing == 0 || ResolveLightingMode() == kRenderPathDeferredLighting);
    return m_UsingHDR;
}

void Camera::AddToManagers()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->EnlistCamera(*this);
    if (m_ImplicitAspect)
        RestoreDerivedAspect();
    // Restarting from the current position keeps movement made while the camera was unlisted out
    // of the velocity.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    // Displays count from 0, so with one display only index 0 stays enabled.
    if (static_cast<int64_t>(m_TargetDisplay) >= GetDisplayCount())
        SetEnabled(false);
}

void Camera::RemoveFromManagers()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->DelistCamera(*this);
}

// --- Setters ------------------------------------------------------------------------------------------------

void Camera::SetFieldOfView(float degrees)
{
    m_FieldOfView = degrees;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

void Camera::SetNearClipPlane(float distance)
{
    m_NearClip = distance;
    MarkProjectionDirty();
}

void Camera::SetFarClipPlane(float distance)
{
    m_FarClip = distance;
    MarkProjectionDirty();
}

void Camera::ForceAspect(float aspect)
{
    m_Aspect = aspect;
    MarkProjectionDirty();
    m_ImplicitAspect = false;
}

void Camera::RestoreDerivedAspect()
{
    // Measured on the clipped pixel area: 1920 x 1080 gives about 1.78. A zero height, such as a
    // viewport lying outside the target, gives 1 rather than a division by zero.
    const Rectf pixels = GetPixelRect(true);
    m_Aspect = pixels.height != 0.0f ? pixels.width / pixels.height : 1.0f;
    MarkProjectionDirty();
    m_ImplicitAspect = true;
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        RestoreDerivedAspect();
}

void Camera::ForceProjection(const Matrix4x4f& projection)
{
    m_Projection = projection;
    m_ImplicitProjection = false;
    m_DirtyWorldToClip = true;
    // Elements 2 and 6 make clip z depend on x and y, as a tilted near plane does. Such a matrix
    // is not used for the sky, which keeps the projection it had before.
    if (projection[2] == 0.0f && projection[6] == 0.0f)
    {
        m_SkyboxProjection = projection;
        m_ImplicitSkyboxProjection = false;
    }
}

void Camera::RestoreDerivedProjection()
{
    m_ImplicitProjection = true;
    m_ImplicitSkyboxProjection = true;
    MarkProjectionDirty();
}

void Camera::ForceWorldToCamera(const Matrix4x4f& worldToCamera)
{
    m_WorldToCamera = worldToCamera;
    m_ImplicitWorldToCamera = false;
    m_DirtyWorldToClip = true;
}

void Camera::RestoreDerivedWorldToCamera()
{
    m_ImplicitWorldToCamera = true;
    MarkTransformChanged();
}

void Camera::MarkTransformChanged()
{
    m_DirtyWorldToCamera = true;
    m_DirtyWorldToClip = true;
}

void Camera::SetTargetTexture(RenderTextureRef texture)
{
    RenderSurfaceHandle colors[1] = {nullptr};
    RenderSurfaceHandle depth = nullptr;
    TargetTextureInfo info;
    // An ID of 0 or one that names no live render texture means the back buffer; without a
    // graphics device the surfaces stay null.
    if (DescribeTargetTexture(texture.m_InstanceID, info))
    {
        colors[0] = info.colorSurface;
        depth = info.depthSurface;
    }
    else if (IsGfxDeviceCreated())
    {
        colors[0] = GetGfxDevice().GetBackBufferColorSurface();
        depth = GetGfxDevice().GetBackBufferDepthSurface();
    }
    AssignDrawSurfaces(texture, 1, colors, depth);
}

void Camera::AssignDrawSurfaces(RenderTextureRef texture, int colorCount, const RenderSurfaceHandle* colors,
                                RenderSurfaceHandle depth)
{
    colorCount = std::clamp(colorCount, 0, 4);
    if (m_TargetTexture == texture)
    {
        // For the same non-zero texture ID nothing is reassigned. An ID of 0 says nothing about
        // the surfaces, so count, depth and each colour are compared.
        bool same = texture.m_InstanceID != 0 || (colorCount == m_TargetColorCount && depth == m_TargetDepthSurface);
        for (int i = 0; same && texture.m_InstanceID == 0 && i < colorCount; ++i)
            same = colors[i] == m_TargetColorSurfaces[i];
        if (same)
            return;
    }
    // Both answers have to be taken before the fields and the manager's list change, since they
    // describe the old state.
    const bool renderedToScreen = !HasTargetTexture();
    RenderManager* manager = GetRenderManagerPtr();
    const bool wasCurrent = manager != nullptr && manager->GetActiveCameraInstanceID() == GetInstanceID();

    m_TargetTexture = texture;
    for (int i = 0; i < 4; ++i)
        m_TargetColorSurfaces[i] = i < colorCount ? colors[i] : nullptr;
    m_TargetColorCount = colorCount;
    m_TargetDepthSurface = depth;

    if (IsAddedToManager() && manager != nullptr)
    {
        manager->DelistCamera(*this);
        manager->EnlistCamera(*this);
        // Removal moved "current" to the first screen camera; a camera that just left the screen stays current.
        if (wasCurrent && renderedToScreen && HasTargetTexture())
            manager->SetActiveCamera(this);
    }
}

// --- Getters ------------------------------------------------------------------------------------------------

const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    if (m_DirtyWorldToCamera && m_ImplicitWorldToCamera)
    {
        // Camera space looks down -z while the transform's forward is +z, so z is negated: a point
        // 5 units ahead has local z 5 and camera z -5. Scale is left out, so scaling the object
        // does not change the view.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
        m_WorldToCamera = transform != nullptr ? flip * transform->GetWorldToLocalMatrixNoScale() : flip;
        m_DirtyWorldToCamera = false;
    }
    return m_WorldToCamera;
}

Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    Matrix4x4f out;
    InvertMatrix4x4Full(GetWorldToCameraMatrix(), out);
    return out;
}

Matrix4x4f Camera::DerivedProjectionWithPlanes(float nearPlane, float farPlane) const
{
    Matrix4x4f m;
    // The size is half the height: size 5 with aspect 2 covers -10..10 by -5..5.
    if (m_Orthographic)
        m.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize,
                   m_OrthographicSize, nearPlane, farPlane);
    else
        m.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
    return m;
}

Matrix4x4f Camera::SkyProjection(float nearPlane)
{
    if (m_ImplicitSkyboxProjection)
        return DerivedProjectionWithPlanes(nearPlane, m_FarClip);
    // A forced sky projection is rebuilt for another near plane by recovering the window it sees
    // there. With s[0] 1, s[8] 0.2, near clip 0.3 and nearPlane 0.6, scale is 2, width 1.2, r 0.72
    // and l -0.48. This gives back out[0] = 1.2 / 1.2 = 1 and out[8] = 0.24 / 1.2 = 0.2, so the
    // picture keeps its angles and offset and only the depth entries change.
    const Matrix4x4f& s = m_SkyboxProjection;
    const float n = nearPlane;
    const float f = m_FarClip;
    const float nc = m_NearClip;
    const float scale = n / nc;
    const float width = scale * (2.0f * nc / s[0]);
    const float height = scale * (2.0f * nc / s[5]);
    const float r = width * (s[8] + 1.0f) / 2.0f;
    const float l = width * ((s[8] + 1.0f) / 2.0f - 1.0f);
    const float t = height * (s[9] + 1.0f) / 2.0f;
    const float b = height * ((s[9] + 1.0f) / 2.0f - 1.0f);
    Matrix4x4f out = Matrix4x4f::zero;
    out[0] = 2.0f * n / (r - l);
    out[8] = (r + l) / (r - l);
    out[5] = 2.0f * n / (t - b);
    out[9] = (t + b) / (t - b);
    out[10] = -(n + f) / (f - n);
    out[14] = -2.0f * f * n / (f - n);
    out[11] = -1.0f;
    return out;
}

const Matrix4x4f& Camera::GetProjectionMatrix()
{
    if (m_DirtyProjection && m_ImplicitProjection)
    {
        m_Projection = DerivedProjectionWithPlanes(m_NearClip, m_FarClip);
        m_DirtyProjection = false;
    }
    return m_Projection;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    // A dirty flag counts only together with its implicit flag. While a matrix is forced its
    // getter does not clear the flag, so testing the flag alone would redo the product on each
    // call.
    if (m_DirtyWorldToClip || (m_DirtyProjection && m_ImplicitProjection) ||
        (m_DirtyWorldToCamera && m_ImplicitWorldToCamera))
    {
        const Matrix4x4f& projection = GetProjectionMatrix();
        m_WorldToClip = projection * GetWorldToCameraMatrix();
        m_DirtyWorldToClip = false;
    }
    return m_WorldToClip;
}

float Camera::EffectiveNearDistance()
{
    const Matrix4x4f& m = GetProjectionMatrix();
    // The clip distance is read out of a forced matrix only when it has no skew, tilt or
    // off-centre entries; others fall back to the stored near plane.
    if (m_ImplicitProjection || m[1] != 0.0f || m[2] != 0.0f || m[4] != 0.0f || m[6] != 0.0f || m[8] != 0.0f ||
        m[9] != 0.0f)
        return m_NearClip;
    // The near plane is clip z = -w, the sum of rows 2 and 3. For near 1 and far 3, m[10] is -2,
    // m[11] -1 and m[14] -3, so the normal's z is -3 and the distance 3 / 3 = 1.
    const Vector3f n(m[2] + m[3], m[6] + m[7], m[10] + m[11]);
    return -(m[14] + m[15]) / Magnitude(n);
}

float Camera::EffectiveFarDistance()
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjection || m[1] != 0.0f || m[2] != 0.0f || m[4] != 0.0f || m[6] != 0.0f || m[8] != 0.0f ||
        m[9] != 0.0f)
        return m_FarClip;
    // The far plane is the difference of the rows: with the same numbers, (0 + 3) / |-1 + 2| = 3.
    const Vector3f f(m[3] - m[2], m[7] - m[6], m[11] - m[10]);
    return (m[15] - m[14]) / Magnitude(f);
}

Vector3f Camera::GetPosition() const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

bool Camera::HasTargetTexture() const
{
    TargetTextureInfo info;
    // A texture that is no longer live makes this false although its ID is still stored.
    return DescribeTargetTexture(m_TargetTexture.m_InstanceID, info);
}

Rectf Camera::MeasureTargetArea(bool zeroOrigin) const
{
    TargetTextureInfo info;
    if (DescribeTargetTexture(m_TargetTexture.m_InstanceID, info))
        return Rectf(0.0f, 0.0f, static_cast<float>(info.width), static_cast<float>(info.height));
    // Surfaces set without a texture belong to a render texture, and there are none of those without one;
    // this platform reports no display beyond the main one, so the window area it is.
    Rectf window = GetRenderManagerPtr() != nullptr ? GetRenderManager().WindowArea() : Rectf(0, 0, 128, 128);
    if (zeroOrigin)
        window.x = window.y = 0.0f;
    return window;
}

Rectf Camera::GetPixelRect(bool zeroOrigin) const
{
    const Rectf t = MeasureTargetArea(zeroOrigin);
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf r(t.x + v.x * t.width, t.y + v.y * t.height, v.width * t.width, v.height * t.height);
    // Clipping matters for rects that stick out: on an 800 x 600 target, a viewport with x 0.5 and
    // width 1 covers 400..1200 and is cut to 400..800.
    IntersectRectInPlace(r, t);
    return r;
}

bool Camera::HasUsableView() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 0.00001f || v.height <= 0.00001f)
        return false;
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    // An orthographic camera may start at or behind its own position; a perspective one can't, as
    // it divides by distance.
    if (m_NearClip >= m_FarClip || (!m_Orthographic && m_NearClip <= 0.0f))
        return false;
    const float extent = m_Orthographic ? m_OrthographicSize : m_FieldOfView;
    return std::fabs(extent) >= 0.000001f;
}

// --- Conversions --------------------------------------------------------------------------------------------

float Camera::ForwardDistance(const Vector3f& fromCamera)
{
    // The camera looks down -z of camera space: the forward axis is minus the camera-to-world z column.
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f forward(-cameraToWorld[8], -cameraToWorld[9], -cameraToWorld[10]);
    return Dot(forward, fromCamera);
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* outVisible)
{
    const Vector4f c = GetWorldToClipMatrix().MultiplyPoint4(p);
    // Points in the camera's own plane have w near 0 and can't be divided. The flag reports only
    // this case: a point behind the camera still sets it to true, and its negative z tells it
    // apart.
    if (std::fabs(c.w) <= 1e-7f)
    {
        if (outVisible != nullptr)
            *outVisible = false;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    const Rectf ri = RoundRectToPixels(GetPixelRect(true));
    const float x = ri.x + ri.width * (c.x / c.w + 1.0f) * 0.5f;
    const float y = ri.y + ri.height * (c.y / c.w + 1.0f) * 0.5f;
    const float z = ForwardDistance(p - GetCameraToWorldMatrix().GetPosition());
    if (outVisible != nullptr)
        *outVisible = true;
    return Vector3f(x, y, z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p)
{
    const Rectf r = GetPixelRect(true);
    const Vector3f s = WorldToScreenPoint(p);
    return Vector3f((s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& p) const
{
    const Rectf r = GetPixelRect(true);
    return Vector3f((p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& p)
{
    const Rectf r = GetPixelRect(true);
    return ScreenToWorldPoint(Vector3f(r.width * p.x + r.x, r.height * p.y + r.y, p.z));
}

bool Camera::UnprojectScreenPoint(const Vector3f& p, Vector3f& out)
{
    Matrix4x4f inverse;
    InvertMatrix4x4Full(GetWorldToClipMatrix(), inverse);
    const Rectf ri = RoundRectToPixels(GetPixelRect(true));
    const float nx = 2.0f * (p.x - ri.x) / ri.width - 1.0f;
    const float ny = 2.0f * (p.y - ri.y) / ri.height - 1.0f;
    // The depth 0.95 only picks some point on the pixel's line of sight; the steps below move it
    // to the forward distance p.z.
    const Vector4f q = inverse.MultiplyPoint4(Vector3f(nx, ny, 0.95f));
    out = Vector3f(0.0f, 0.0f, 0.0f);
    if (std::fabs(q.w) <= 1e-7f)
        return false;
    const Vector3f w(q.x / q.w, q.y / q.w, q.z / q.w);
    const Vector3f position = GetCameraToWorldMatrix().GetPosition();
    const Vector3f d = w - position;
    const float t = ForwardDistance(d);
    if (std::fabs(t) < 1e-6f)
        return false;
    // A last row of 0, 0, 0, 1 means no perspective, so lines of sight are parallel and the point
    // slides along forward: at t 40 with p.z 10 it moves back 30.
    if (inverse[3] == 0.0f && inverse[7] == 0.0f && inverse[11] == 0.0f && inverse[15] == 1.0f)
    {
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        const Vector3f forward(-cameraToWorld[8], -cameraToWorld[9], -cameraToWorld[10]);
        out = w - forward * (t - p.z);
    }
    else
    {
        // Perspective lines of sight meet at the camera, so the offset is scaled: with t 40 and
        // p.z 10, a quarter of d.
        out = position + d * (p.z / t);
    }
    return true;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& p)
{
    Vector3f out;
    UnprojectScreenPoint(p, out);
    return out;
}

Ray Camera::ScreenPointToRay(const Vector2f& p)
{
    const float nearPlane = m_NearClip;
    Vector3f a;
    Vector3f b;
    // Two points one unit of depth apart give the direction, which also works for orthographic
    // cameras. The ray starts at the near distance, not at the camera, and falls back to the
    // camera position and world +z if either point fails.
    if (!UnprojectScreenPoint(Vector3f(p.x, p.y, nearPlane), a) ||
        !UnprojectScreenPoint(Vector3f(p.x, p.y, nearPlane + 1.0f), b))
        return Ray(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
    return Ray(a, Normalize(b - a));
}

Vector3f Camera::ViewportDepthToViewSpace(const Vector3f& p)
{
    Matrix4x4f inverse;
    InvertMatrix4x4Full(GetProjectionMatrix(), inverse);
    const Vector3f n(2.0f * p.x - 1.0f, 2.0f * p.y - 1.0f, 2.0f * (p.z - m_NearClip) / m_FarClip - 1.0f);
    const Vector4f q = inverse.MultiplyPoint4(n);
    if (std::fabs(q.w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, p.z);
    // Only x and y come from the inverse; the caller's depth is handed back unchanged.
    return Vector3f(q.x / q.w, q.y / q.w, p.z);
}

float Camera::FarPlaneSpan()
{
    const Rectf r = GetPixelRect(true);
    // Both bottom corners of the view are taken at the far clip distance, so the result is the
    // width of the far plane in world units.
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(b - a);
}
