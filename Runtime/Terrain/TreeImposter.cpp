/*
 * Draws tree prototypes, one strip each, into a single texture as seen from the viewer's current
 * direction. The constructor fixes the strips and the texture width from the run-time records and
 * builds a hidden camera. UpdateImposter compares the viewer's pitch and yaw with those of the
 * last redraw and, when they differ enough, clears the whole texture and has DrawPrototype fill
 * strip after strip. GetBillboardFactors reads the same cached pitch. Texture and camera are
 * tracked by instance ID as well as by pointer, because something else may destroy them.
 */
#include "Runtime/Terrain/TreeImposter.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Terrain/TerrainMath.h"
#include "Runtime/Terrain/TerrainRecords.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeImposterLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr float kImposterPi = 3.14159265358979f;
constexpr float kImposterTwoPi = 2.0f * kImposterPi;
// A tenth of a degree, in radians: smaller turns keep the atlas.
constexpr float kRedrawAngle = 0.0017453292f;

bool LinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

// The sRGB setting a new atlas gets, by the rule the render texture applies (never for the HDR format).
bool ExpectedSRGB()
{
    const int hdr = IsGfxDeviceCreated() ? GetGfxDevice().GetDefaultHdrRenderTextureFormat() : -1;
    return LinearColorSpace() && hdr != 0;
}

// The turn from a to b folded into (-pi, pi].
float AngleDelta(float to, float from)
{
    // A turn across zero must come out small: from 6.2 to 0.1 gives -6.1, floor(-6.1 / 6.283) is
    // -1, and adding one full turn leaves about 0.18.
    float d = to - from;
    d -= std::floor(d / kImposterTwoPi) * kImposterTwoPi;
    if (d > kImposterPi)
        d -= kImposterTwoPi;
    return d;
}
} // namespace

// The infinite cached angles match no real view, so the first UpdateImposter with a live camera
// redraws.
TreeImposter::TreeImposter(TreeDatabase& database)
    : m_Database(&database), m_CachedPitch(std::numeric_limits<float>::infinity()),
      m_CachedYaw(std::numeric_limits<float>::infinity())
{
    if (!RenderTexture::IsEnabled())
        return;
    m_Valid = true;
    core::vector<float> aspects;
    for (const TreeDatabase::Prototype& p : database.GetRuntimePrototypes())
        aspects.push_back(p.treeAspectRatio);
    TreeImposterLayout layout = ComputeTreeImposterLayout(aspects);
    m_Width = layout.width;
    m_Strips = std::move(layout.strips);
    m_Texture = MakeTexture();
    m_TextureID = m_Texture->GetInstanceID();

    // The camera renders only when asked: its component is disabled before its object becomes active.
    m_CameraObject = GameObject::CreateFromCode("Imposter Camera");
    m_CameraObject->SetHideFlags(kTreeImposterCameraHideFlags);
    m_CameraObjectID = m_CameraObject->GetInstanceID();
    auto* transform =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->Reset();
    transform->SetHideFlags(kTreeImposterCameraHideFlags);
    m_CameraObject->AddComponentInternal(transform);
    m_Camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Camera->Reset();
    m_Camera->SetHideFlags(kTreeImposterCameraHideFlags);
    m_Camera->SetEnabled(false);
    m_CameraObject->AddComponentInternal(m_Camera);
    m_CameraID = m_Camera->GetInstanceID();
    m_Camera->SetTargetTexture(RenderTextureRef{m_TextureID});
    m_Camera->StoreClearMode(kClearSolidColor);
    m_Camera->StoreBackdropColour(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    m_Camera->SetOrthographic(true);
    // With no layers the camera's own rendering brings in no scene objects; DrawPrototype adds the
    // trees by hand.
    m_Camera->StoreLayerMask(0);
    m_CameraObject->Activate();
}

TreeImposter::~TreeImposter()
{
    // The pointer may dangle if something else destroyed the object, so its address is first
    // compared with what the ID finds. The camera goes before the texture it targets.
    if (m_CameraObject != nullptr && Object::FindLiveObject(m_CameraObjectID) == m_CameraObject)
        DestroyObjectImmediate(m_CameraObject);
    m_CameraObject = nullptr;
    m_Camera = nullptr;
    DestroyOwnedObject(m_Texture, m_TextureID);
}

RenderTexture* TreeImposter::MakeTexture()
{
    auto* texture =
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->Reset();
    texture->SetHideFlags(kTreeImposterTextureHideFlags);
    texture->SetName("Tree Imposter Texture");
    texture->SetWidth(m_Width);
    texture->SetHeight(kTreeImposterStripHeight);
    texture->SetColorFormat(0);
    texture->SetDepthFormat(1);
    texture->SetSRGBReadWrite(LinearColorSpace());
    texture->SetMipMap(GetGraphicsCaps().hasRenderTextureMipMaps);
    texture->SetMipMapBias(-1.0f);
    texture->AwakeAfterLoad(kTerrainRuntimeAwakeMode);
    return texture;
}

RenderTexture* TreeImposter::GetTexture() const
{
    return m_Texture != nullptr && Object::FindLiveObject(m_TextureID) == m_Texture ? m_Texture : nullptr;
}

Camera* TreeImposter::GetCamera() const
{
    return m_Camera != nullptr && Object::FindLiveObject(m_CameraID) == m_Camera ? m_Camera : nullptr;
}

bool TreeImposter::UpdateImposter(Camera& viewer)
{
    Camera* camera = GetCamera();
    if (!m_Valid || camera == nullptr)
        return false;
    bool recreated = false;
    RenderTexture* texture = GetTexture();
    if (texture == nullptr || texture->GetSRGB() != ExpectedSRGB())
    {
        RenderTexture* fresh = MakeTexture();
        // The camera is pointed at the new texture before the old one is destroyed, so it keeps a
        // live target.
        camera->SetTargetTexture(RenderTextureRef{fresh->GetInstanceID()});
        DestroyOwnedObject(m_Texture, m_TextureID);
        m_Texture = fresh;
        m_TextureID = fresh->GetInstanceID();
        texture = fresh;
        recreated = true;
    }

    Transform* viewerTransform =
        viewer.GetGameObjectPtr() != nullptr ? viewer.GetGameObject().GetTransformPtr() : nullptr;
    const Vector3f angles =
        viewerTransform != nullptr ? QuaternionToEuler(viewerTransform->GetRotation()) : Vector3f(0.0f, 0.0f, 0.0f);
    const float pitch = angles.x, yaw = angles.y;
    // The comparison is with the angles of the last redraw, not of the last call, so slow turns
    // add up: at 0.06 degrees a call the first is skipped and the second, at 0.12, redraws. A
    // texture without surfaces is redrawn at unchanged angles too.
    if (texture->IsCreated() && std::isfinite(m_CachedPitch) && std::isfinite(m_CachedYaw) &&
        std::fabs(AngleDelta(pitch, m_CachedPitch)) < kRedrawAngle &&
        std::fabs(AngleDelta(yaw, m_CachedYaw)) < kRedrawAngle)
        return recreated;

    m_CachedPitch = pitch;
    m_CachedYaw = yaw;
    Transform* transform = m_CameraObject->GetTransformPtr();
    // The viewer's roll is dropped, so the trees stand upright in their strips. The angles are in
    // radians and the setter takes degrees.
    transform->SetLocalEulerAngles(Vector3f(pitch * 57.2957764f, yaw * 57.2957764f, 0.0f));
    camera->MarkTransformChanged();
    // Taken before DrawPrototype moves the camera from tree to tree; the rotation, which the
    // billboards use, is the same for all strips.
    m_CameraToWorld = camera->GetCameraToWorldMatrix();

    RenderManager* manager = GetRenderManagerPtr();
    // The drawing below changes the active camera. The earlier one is remembered by ID, so that it
    // is looked up again before it is restored.
    const int previousID = manager != nullptr ? manager->GetActiveCameraInstanceID() : 0;
    // One clear over the full rectangle comes first. The strips are then drawn with clearing off,
    // so they cannot wipe each other.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    camera->StoreClearMode(kClearSolidColor);
    camera->DrawNowForScript(kRenderFlagBindTargets, nullptr, core::string());
    for (size_t i = 0; i < m_Strips.size(); ++i)
        DrawPrototype(i, *camera);
    ++m_RedrawCount;

    if (Camera* previous = dynamic_cast<Camera*>(Object::FindLiveObject(previousID)))
        previous->PrepareForScriptDrawing();
    else if (manager != nullptr)
        manager->SetActiveCamera(nullptr);
    return recreated;
}

void TreeImposter::DrawPrototype(size_t index, Camera& camera)
{
    // The strips date from construction while the records can have been rebuilt since, so a strip
    // may no longer have a record.
    const auto& records = m_Database->GetRuntimePrototypes();
    if (index >= records.size())
        return;
    const TreeDatabase::Prototype& p = records[index];
    Mesh* mesh = ResolveAs(p.mesh);
    if (p.billboardMaterials.empty() || mesh == nullptr)
        return;
    const float h = p.treeHeight, t = p.treeVisibleHeight, w = p.treeWidth;
    const float aspect = std::min(p.treeAspectRatio, 1.0f);

    Transform* transform = m_CameraObject->GetTransformPtr();
    const Vector3f forward = transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    // Example for a level view: h = 10, t = 9, w = 6 puts the centre at height 9 - 5 = 4 and the
    // camera 2 * 16 = 32 units back. The orthographic half height of 5 then spans -1 to 9, so the
    // top of the view lies at t.
    transform->SetPosition(Vector3f(0.0f, t - h / 2.0f, 0.0f) - forward * (2.0f * (h + w)));
    camera.MarkTransformChanged();
    camera.StoreClearMode(kClearNothing);
    camera.SetNormalizedViewportRect(m_Strips[index]);
    camera.ForceAspect(aspect);
    camera.SetOrthographicSize(std::max(h, w) * 0.5f);
    camera.DrawNowForScript(kRenderFlagBindTargets, nullptr, core::string());
    camera.PrepareForScriptDrawing();

    const Lumaquill::FastPropertyName color = Lumaquill::FastPropertyName::Make("_Color");
    const Lumaquill::FastPropertyName cutoff = Lumaquill::FastPropertyName::Make("_HalfOverCutoff");
    const Lumaquill::FastPropertyName bend = Lumaquill::FastPropertyName::Make("_TerrainEngineBendTree");
    const Matrix4x4f identity = Matrix4x4f::identity;
    const uint32_t submeshes = mesh->GetSubMeshCount();
    for (size_t m = 0; m < p.billboardMaterials.size(); ++m)
    {
        Material* material = p.billboardMaterials[m];
        // Slot m draws submesh m, so a slot beyond the mesh's submeshes has nothing to draw.
        if (material == nullptr || m >= submeshes)
            continue;
        if (m < p.materialColors.size())
            material->SetColor(color, p.materialColors[m]);
        if (m < p.halfOverCutoff.size())
            material->SetFloat(cutoff, p.halfOverCutoff[m]);
        // The identity matrix keeps wind bending out of the atlas image.
        material->SetMatrix(bend, identity.GetPtr());
        const int passes = material->GetPassCount();
        for (int pass = 0; pass < passes; ++pass)
            if (const VertexChannelMap* channels = material->SetPass(pass))
                DrawMeshNow(*channels, *mesh, identity, static_cast<int>(m), 0);
    }
}

void TreeImposter::GetBillboardFactors(float& angleFactor, float& pitchFactor) const
{
    // Radians become degrees, and angles past 90 become negative: 350 turns into -10, which gives
    // an angle factor of 1 - cos(10 degrees), about 0.015. The cached pitch is infinite before the
    // first redraw, so a redraw has to come first.
    float p = m_CachedPitch * 0.5f / kImposterPi * 360.0f;
    if (p > 90.0f)
        p -= 360.0f;
    angleFactor = 1.0f - std::cos(p * kImposterPi / 180.0f);
    const float a = std::fabs(p);
    float s = 0.0f;
    if (a >= 40.0f)
    {
        // Smoothstep from 40 to 90 degrees: at 65, x is 0.5 and so is s. Below 40 degrees s stays
        // 0 and the floor of 0.1 applies.
        const float x = std::clamp((a - 40.0f) / 50.0f, 0.0f, 1.0f);
        s = x * x * (3.0f - 2.0f * x);
    }
    pitchFactor = std::max(s, 0.1f);
}
