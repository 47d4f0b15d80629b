/*
 * Keeps a light's derived render state, halo, flare and manager membership in step with its
 * serialized fields and its transform. Setters, loading and transform messages lead to
 * RecomputeCachedState, which picks the texture and keyword, computes the final colour and spot
 * terms, then refreshes halo and flare. The fixed-function record is built lazily instead, on the
 * first request after its valid flag was cleared. RefreshTransformCache supplies the world
 * position that halo, flare and record read, so it has to run before them. A halo handle of 0 and
 * a flare handle of -1 mean that none is held.
 */
#include "Runtime/Camera/Light.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture.h"

#include <algorithm>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(Light)

namespace
{
const SeamDeclaration kLightRenderSettingsSeam("SetLightRenderSettingsQuery", "Camera");
// While this is null, GetLightRenderSettings returns the struct's defaults, for example a halo
// strength of 0.5 and no default spot cookie.
LightRenderSettingsQuery g_RenderSettingsQuery = nullptr;

void OnLightTransformChanged(Object* receiver, int, MessageData&)
{
    // The cast relies on InitializeClass registering this handler under Light's own class ID.
    static_cast<Light*>(receiver)->OnTransformChanged();
}

uint8_t ToByte(float v)
{
    // Clamping first keeps the cast in range, and adding 0.5 rounds to the nearest step: 0.5 gives
    // 127.5 + 0.5 = 128, and 1.7 gives 255.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

void SetLightRenderSettingsQuery(LightRenderSettingsQuery query)
{
    g_RenderSettingsQuery = query;
}

LightRenderSettings GetLightRenderSettings()
{
    return g_RenderSettingsQuery != nullptr ? g_RenderSettingsQuery() : LightRenderSettings();
}

// --- Light ---------------------------------------------------------------------------------------------------

Light::Light(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    // The manager's list links nodes, not lights; a walk over it gets back to the light through
    // this pointer.
    m_ListNode.owner = this;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
}

Light::~Light()
{
    // If the light manager no longer exists, a node that is still linked is unhooked by hand, or
    // its neighbours would keep pointers into freed memory. The list is circular, so a linked node
    // has both neighbours.
    if (LightManager* manager = GetLightManagerPtr())
        manager->RemoveLight(*this);
    else if (m_ListNode.IsLinked())
    {
        m_ListNode.prev->next = m_ListNode.next;
        m_ListNode.next->prev = m_ListNode.prev;
        m_ListNode.prev = m_ListNode.next = nullptr;
    }
    if (m_HaloHandle != 0)
        if (HaloManager* halos = GetHaloManager())
            halos->DeleteHalo(m_HaloHandle);
    if (m_FlareHandle != -1)
        if (FlareManager* flares = GetFlareManagerIfExists())
            flares->DeleteFlare(m_FlareHandle);
}

void Light::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnLightTransformChanged);
}

void Light::Reset()
{
    Behaviour::Reset();
    m_Shadows = ShadowSettings();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    // Cotangent and inverse cosine of 15 degrees, half of the 30 set above, so the terms agree
    // with the angle even before the next recompute.
    m_CotanHalfSpotAngle = 3.7320507f;
    m_InvCosHalfSpotAngle = 1.0352762f;
    m_CookieSize = 10.0f;
    m_Lightmapping = static_cast<int32_t>(LightBakeMode::Auto);
    m_RenderMode = static_cast<int32_t>(LightPriority::Auto);
    m_DrawHalo = false;
    m_Type = static_cast<int32_t>(LightKind::Point);
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
}

void Light::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // Checks the cookie against the light type. If the ID does not lead to a live texture, the
    // reference is kept unchecked.
    if (m_Cookie.GetInstanceID() != 0)
    {
        const Object* object = Object::FindLiveObject(m_Cookie.GetInstanceID());
        const Texture* cookie = object != nullptr && object->IsDerivedFrom(Texture::kClassID)
                                    ? static_cast<const Texture*>(object)
                                    : nullptr;
        if (cookie != nullptr)
        {
            const bool cube = cookie->IsDerivedFrom(Cubemap::kClassID);
            const bool point = m_Type == static_cast<int32_t>(LightKind::Point);
            // A point light needs a cubemap and the other types need a texture that is not one, so
            // a mismatch in either direction clears the cookie.
            if (point != cube)
                m_Cookie = PPtr<Object>();
            else if (m_Type == static_cast<int32_t>(LightKind::Spot) &&
                     cookie->GetDataWidth() != cookie->GetDataHeight())
            {
                // For example, a 256 by 128 cookie on a spot light is reported and dropped.
                ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
                m_Cookie = PPtr<Object>();
            }
        }
    }
    // The constant comes first in these calls on purpose to keep: std::max and std::min return
    // their first argument when the comparison fails, so a NaN range becomes 0 and a NaN spot
    // angle becomes 179.
    m_Range = std::max(0.0f, m_Range);
    m_SpotAngle = std::max(1.0f, std::min(179.0f, m_SpotAngle));
    m_CookieSize = std::max(0.0f, m_CookieSize);
    // Written so that a NaN becomes the lower bound.
    m_Shadows.m_Bias = m_Shadows.m_Bias >= 0.0f ? std::min(m_Shadows.m_Bias, 10.0f) : 0.0f;
    m_Shadows.m_Softness = m_Shadows.m_Softness >= 1.0f ? std::min(m_Shadows.m_Softness, 8.0f) : 1.0f;
    m_Shadows.m_SoftnessFade = m_Shadows.m_SoftnessFade >= 0.1f ? std::min(m_Shadows.m_SoftnessFade, 5.0f) : 0.1f;
}

bool Light::IsShown() const
{
    const GameObject* owner = GetGameObjectPtr();
    // Halo and flare exist only while this holds; a light without a game object counts as hidden.
    return owner != nullptr && owner->IsActiveInHierarchy() && GetEnabled();
}

void Light::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // The cache is refreshed first because the halo and a positional flare are placed at
    // m_WorldPosition. With bit 0 of the mode set, or while hidden, the old position stays.
    if ((awakeMode & 1) == 0 && IsShown())
    {
        RefreshTransformCache();
        UpdateHalo();
        UpdateFlare();
    }
    m_VertexLightValid = false;
    // Runs for hidden lights too, so texture, keyword and colour are ready when the light is shown
    // later. It ends by updating halo and flare again, now with the new final colour.
    RecomputeCachedState();
}

void Light::AddToManagers()
{
    // OnTransformChanged skips the cache while the light is not in the manager, so position and
    // matrix may be stale here and must be renewed before the manager or the halo uses them.
    RefreshTransformCache();
    if (LightManager* manager = GetLightManagerPtr())
        manager->AddLight(*this);
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManagers()
{
    if (LightManager* manager = GetLightManagerPtr())
        manager->RemoveLight(*this);
    if (m_HaloHandle != 0)
        if (HaloManager* halos = GetHaloManager())
            halos->DeleteHalo(m_HaloHandle);
    // Clearing the handle keeps the destructor from deleting the same halo twice and makes a later
    // UpdateHalo ask for a new one. The flare handle below follows the same rule.
    m_HaloHandle = 0;
    if (m_FlareHandle != -1)
        if (FlareManager* flares = GetFlareManagerIfExists())
            flares->DeleteFlare(m_FlareHandle);
    m_FlareHandle = -1;
}

void Light::OnTransformChanged()
{
    // An unlisted light does no work here, since AddToManagers refreshes the cache anyway. The
    // record is invalidated in both cases because it also holds the forward axis, which is read
    // directly from the transform.
    if (IsAddedToManager())
    {
        RefreshTransformCache();
        RecomputeCachedState();
    }
    m_VertexLightValid = false;
}

void Light::RefreshTransformCache()
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    // Without a transform the last known matrix and position are kept.
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // Built from position and rotation alone, so the object's scale does not enter light space and
    // range stays in world units.
    m_WorldToLight.SetTRInverse(position, rotation);
    m_WorldPosition = position;
}

Vector3f Light::GetForward() const
{
    // Reads the transform on each call instead of a cached value, and falls back to the world z
    // axis when there is none.
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                : Vector3f(0.0f, 0.0f, 1.0f);
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_VertexLightValid = false;
    RecomputeCachedState();
}

void Light::SetType(LightKind type)
{
    m_Type = static_cast<int32_t>(type);
    m_VertexLightValid = false;
    RecomputeCachedState();
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = intensity;
    m_VertexLightValid = false;
    RecomputeCachedState();
}

void Light::SetRange(float range)
{
    m_Range = range;
    m_VertexLightValid = false;
    RecomputeCachedState();
}

void Light::SetSpotAngle(float degrees)
{
    m_SpotAngle = degrees;
    m_VertexLightValid = false;
    RecomputeCachedState();
}

void Light::SetCookie(int textureInstanceID)
{
    m_Cookie = PPtr<Object>(textureInstanceID);
    // The vertex record stays valid because it holds nothing that depends on the cookie.
    RecomputeCachedState();
}

void Light::RecomputeCachedState()
{
    switch (static_cast<LightKind>(m_Type))
    {
    case LightKind::Spot:
        // A spot light without its own cookie takes the render settings' default one, which may
        // itself be 0.
        m_LightTexture =
            m_Cookie.GetInstanceID() != 0 ? m_Cookie.GetInstanceID() : GetLightRenderSettings().spotCookieInstanceID;
        m_LightTextureKind = LightTextureKind::Spot;
        m_LightKeyword = kLightKeywordSpot;
        break;
    case LightKind::Directional:
        if (m_Cookie.GetInstanceID() != 0)
        {
            m_LightTexture = m_Cookie.GetInstanceID();
            m_LightTextureKind = LightTextureKind::DirectionalCookie;
            m_LightKeyword = kLightKeywordDirectionalCookie;
        }
        else
        {
            m_LightTexture = 0;
            m_LightTextureKind = LightTextureKind::None;
            m_LightKeyword = kLightKeywordDirectional;
        }
        break;
    case LightKind::Point:
        if (m_Cookie.GetInstanceID() != 0)
        {
            m_LightTexture = m_Cookie.GetInstanceID();
            m_LightKeyword = kLightKeywordPointCookie;
        }
        else
        {
            // Without a cookie a point light uses the attenuation lookup texture; if that is
            // unavailable the ID becomes 0.
            const Texture2D* attenuation = GetAttenuationLookupTexture();
            m_LightTexture = attenuation != nullptr ? attenuation->GetInstanceID() : 0;
            m_LightKeyword = kLightKeywordPoint;
        }
        m_LightTextureKind = LightTextureKind::Point;
        break;
    // Any other type keeps the texture, kind and keyword it had before.
    default:
        break;
    }
    ColorRGBAf colour = m_Color;
    // The conversion must come before the intensity is applied: the sRGB curve is not linear, so
    // converting the product would give another brightness.
    if (GetActiveColorSpace() == 1)
    {
        colour = SRGBColorToLinear(colour);
    }
    m_FinalColor =
        ColorRGBAf(colour.r * m_Intensity, colour.g * m_Intensity, colour.b * m_Intensity, colour.a * m_Intensity);
    // Half the cone angle in radians. At 30 degrees h is about 0.2618, giving a cotangent of 3.732
    // and an inverse cosine of 1.0353.
    const float h = m_SpotAngle * 0.5f / 360.0f * 2.0f * 3.1415927f;
    m_CotanHalfSpotAngle = std::cos(h) / std::sin(h);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(h);
    // Has to come after the colour, since UpdateFlare passes m_FinalColor on.
    UpdateHalo();
    UpdateFlare();
}

bool Light::IsValidToRender() const
{
    switch (static_cast<LightKind>(m_Type))
    {
    case LightKind::Spot:
        // Both limits keep degenerate cones out of the culling, where the range and the cotangent
        // shape the light's pyramid.
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    case LightKind::Point:
        return m_Range >= 1e-8f;
    default:
        return true;
    }
}

int Light::GetEffectiveShadowResolution() const
{
    return m_Shadows.m_Resolution != -1 ? m_Shadows.m_Resolution : GetCameraRenderingSettings().shadowResolution;
}

void Light::UpdateHalo()
{
    HaloManager* halos = GetHaloManager();
    if (m_DrawHalo && IsShown())
    {
        if (halos == nullptr)
            return;
        const LightRenderSettings settings = GetLightRenderSettings();
        // The handle is created on first need. If AddHalo returns 0 nothing is drawn, and the next
        // update tries again.
        if (m_HaloHandle == 0)
        {
            m_HaloHandle = halos->AddHalo();
            if (m_HaloHandle == 0)
                return;
        }
        // Alpha scales the strength as well as being a channel. A white light of intensity 1 with
        // halo strength 0.5 gives s = 0.5 and bytes of 128. The unconverted m_Color is used, not
        // m_FinalColor.
        const float s = settings.haloStrength * m_Intensity * m_Color.a;
        const uint8_t color[4] = {ToByte(m_Color.r * s), ToByte(m_Color.g * s), ToByte(m_Color.b * s),
                                  ToByte(m_Color.a * s)};
        // The size follows the range: strength 0.5 and range 10 give 5. Masking the layer with 31
        // keeps the shift within 32 bits.
        halos->UpdateHalo(m_HaloHandle, m_WorldPosition, color, settings.haloStrength * m_Range,
                          1u << (GetGameObject().GetLayer() & 31));
    }
    else if (m_HaloHandle != 0)
    {
        if (halos != nullptr)
            halos->DeleteHalo(m_HaloHandle);
        // Reset even when the manager is gone, so no stale handle survives.
        m_HaloHandle = 0;
    }
}

void Light::UpdateFlare()
{
    // A reference that is empty or resolves to something other than a Flare gives null here, which
    // removes an existing flare below.
    Flare* flare = dynamic_cast<Flare*>(m_Flare.Resolve());
    if (flare != nullptr && IsShown())
    {
        FlareManager& flares = GetFlareManager();
        const LightRenderSettings settings = GetLightRenderSettings();
        const bool directional = m_Type == static_cast<int32_t>(LightKind::Directional);
        if (m_FlareHandle == -1)
            m_FlareHandle = flares.AddFlare();
        // A directional light has no meaningful position, so its forward direction goes in that
        // argument and the flag tells the manager which of the two it got.
        flares.UpdateFlare(m_FlareHandle, flare, directional ? GetForward() : m_WorldPosition, directional,
                           settings.flareStrength, m_FinalColor, settings.flareFadeSpeed,
                           1u << (GetGameObject().GetLayer() & 31), 6);
    }
    else if (m_FlareHandle != -1)
    {
        if (FlareManager* flares = GetFlareManagerIfExists())
            flares->DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

const VertexLightRecord& Light::GetVertexLightRecord()
{
    if (m_VertexLightValid)
        return m_VertexLight;
    VertexLightRecord& r = m_VertexLight;
    const LightKind kind = static_cast<LightKind>(m_Type);
    if (kind == LightKind::Spot || kind == LightKind::Directional || kind == LightKind::Point)
    {
        const Vector3f forward = GetForward();
        // w tells the two cases apart: 0 marks a direction, 1 a point in space.
        r.position = kind == LightKind::Directional
                         ? Vector4f(forward.x, forward.y, forward.z, 0.0f)
                         : Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        r.spotDirection = kind == LightKind::Spot ? Vector4f(forward.x, forward.y, forward.z, 0.0f)
                                                  : Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        r.color = Vector4f(m_FinalColor.r, m_FinalColor.g, m_FinalColor.b, m_FinalColor.a);
        r.range = m_Range;
        // At range 10 this is 25 / 100 = 0.25. The zero test prevents a division by zero.
        r.quadraticAttenuation = kind == LightKind::Directional || m_Range <= 0.0f ? 0.0f : 25.0f / (m_Range * m_Range);
        r.spotAngle = kind == LightKind::Spot ? m_SpotAngle : -1.0f;
        r.type = m_Type;
    }
    // Set for other types too, whose record keeps its previous contents.
    m_VertexLightValid = true;
    return m_VertexLight;
}
