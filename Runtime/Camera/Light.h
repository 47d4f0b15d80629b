#pragma once
// Light (class 108): a spot, directional or point light with a colour, an intensity, a range, a spot angle,
// an optional cookie, shadow settings, an optional halo and lens flare. While active and enabled it is listed
// in the light manager (LightManager.h). Besides its serialized fields it keeps what the render code reads
// every frame: the world-to-light matrix and position, the final colour (linear in linear colour space, times
// the intensity), the spot-angle terms, the texture and keyword it lights with, and a fixed-function record;
// they are recomputed whenever a field, the transform or the colour space may have changed.
//
// Halos go to the scene's HaloManager (HaloManager.h), flares to the FlareManager (Flare.h); the render
// settings' values the light reads come through LightRenderSettingsQuery (the render settings fill it when they are
// registered).

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>
#include <vector>

class Light;

enum class LightKind : int32_t
{
    Spot = 0,
    Directional = 1,
    Point = 2,
    OfflineOnly = 3,
};

enum class LightPriority : int32_t
{
    Auto = 0,
    Important = 1,
    NotImportant = 2,
};

enum class LightBakeMode : int32_t
{
    RealtimeOnly = 0,
    Auto = 1,
    BakedOnly = 2,
};

enum class LightTextureKind : int32_t
{
    Spot = 0,
    Point = 1,
    DirectionalCookie = 2,
    None = 3,
};

// The built-in keywords that select a light's shader variant (the first five of the keyword registry).
enum LightKeyword : int32_t
{
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4,
};

// A light's shadow block ("ShadowSettings"), also what the shadow code reads.
struct ShadowSettings
{
    int32_t m_Type = 0;        // 0 none, 1 hard, 2 soft
    int32_t m_Resolution = -1; // -1: the quality level's setting
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;        // kept in [0, 10]
    float m_Softness = 4.0f;     // kept in [1, 8]
    float m_SoftnessFade = 1.0f; // kept in [0.1, 5]

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", 2048);
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_Softness, "m_Softness");
        transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
    }
};

// The fixed-function light of the vertex-lit path.
struct VertexLightRecord
{
    Vector4f position{0.0f, 0.0f, 0.0f, 1.0f};      // w 1; directional: the forward axis with w 0
    Vector4f spotDirection{0.0f, 0.0f, 1.0f, 1.0f}; // spot: the forward axis with w 0; else (1, 0, 0, 0)
    Vector4f color{0.0f, 0.0f, 0.0f, 1.0f};
    float range = 0.0f;
    float quadraticAttenuation = 0.0f; // 25 / range² for spot and point lights
    float spotAngle = 0.0f;            // degrees for spot lights, else -1
    int32_t type = 1;
};

// What a light reads of the render settings (the scene's halo and flare strengths, the default spot cookie).
struct LightRenderSettings
{
    float haloStrength = 0.5f;
    float flareStrength = 1.0f;
    float flareFadeSpeed = 3.0f;
    int spotCookieInstanceID = 0;
    ColorRGBAf ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
};
using LightRenderSettingsQuery = LightRenderSettings (*)();
void SetLightRenderSettingsQuery(LightRenderSettingsQuery query);
LightRenderSettings GetLightRenderSettings();

// A light's link in the light manager's circular list.
struct LightListNode
{
    LightListNode* prev = nullptr;
    LightListNode* next = nullptr;
    Light* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
};

class Light : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(Light, Behaviour, 108, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit Light(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Light() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<Light>(); }
    // Registers the transform-changed handler.
    static void InitializeClass();

    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void RecomputeCachedState();
    bool IsValidToRender() const;
    int GetEffectiveShadowResolution() const;
    void OnTransformChanged();

    // Setters for code that builds lights (each recomputes what depends on it).
    void SetType(LightKind type);
    void SetIntensity(float intensity);
    void SetRange(float range);
    void SetSpotAngle(float degrees);
    void SetCookie(int textureInstanceID);
    void SetRenderMode(LightPriority mode) { m_RenderMode = static_cast<int32_t>(mode); }
    void SetLightmapping(LightBakeMode mode) { m_Lightmapping = static_cast<int32_t>(mode); }
    void SetActuallyLightmapped(bool baked) { m_ActuallyLightmapped = baked; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    void SetDrawHalo(bool draw) { m_DrawHalo = draw; }
    void SetFlare(int flareInstanceID) { m_Flare = PPtr<Object>(flareInstanceID); }
    ShadowSettings& GetShadows() { return m_Shadows; }
    const ShadowSettings& GetShadows() const { return m_Shadows; }

    int GetTypeValue() const { return m_Type; }
    LightKind GetType() const { return static_cast<LightKind>(m_Type); }
    float GetIntensity() const { return m_Intensity; }
    float GetRange() const { return m_Range; }
    float GetSpotAngle() const { return m_SpotAngle; }
    float GetCookieSize() const { return m_CookieSize; }
    int GetCookieInstanceID() const { return m_Cookie.GetInstanceID(); }
    bool HasCookie() const { return m_Cookie.GetInstanceID() != 0; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    LightPriority GetRenderMode() const { return static_cast<LightPriority>(m_RenderMode); }
    LightBakeMode GetLightmapping() const { return static_cast<LightBakeMode>(m_Lightmapping); }
    bool IsActuallyLightmapped() const { return m_ActuallyLightmapped; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    const Matrix4x4f& GetWorldToLightMatrix() const { return m_WorldToLight; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    // The transform's direction of (0, 0, 1) (the light shines along it).
    Vector3f GetForward() const;
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    int GetLightTextureInstanceID() const { return m_LightTexture; }
    LightTextureKind GetLightTextureKind() const { return m_LightTextureKind; }
    int GetLightKeyword() const { return m_LightKeyword; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    // The fixed-function record, rebuilt when marked invalid.
    const VertexLightRecord& GetVertexLightRecord();
    LightListNode& GetListNode() { return m_ListNode; }
    // Halo and flare refresh (the render settings call them when their strengths change).
    void UpdateHalo();
    void UpdateFlare();

  private:
    void RefreshTransformCache();
    bool IsShown() const;

    LightListNode m_ListNode;
    Matrix4x4f m_WorldToLight = Matrix4x4f::identity;
    Vector3f m_WorldPosition{0.0f, 0.0f, 0.0f};
    ShadowSettings m_Shadows;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf m_FinalColor{1.0f, 1.0f, 1.0f, 1.0f};
    PPtr<Object> m_Flare;  // "PPtr<Flare>"
    PPtr<Object> m_Cookie; // "PPtr<Texture>"
    BitField m_CullingMask;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_CotanHalfSpotAngle = 3.7320507f;
    float m_InvCosHalfSpotAngle = 1.0352762f;
    int32_t m_RenderMode = 0;
    int32_t m_Lightmapping = 1;
    int32_t m_Type = 2;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    int m_LightTexture = 0;
    LightTextureKind m_LightTextureKind = LightTextureKind::None;
    int m_LightKeyword = kLightKeywordDirectional;
    int m_HaloHandle = 0;
    int m_FlareHandle = -1;
    VertexLightRecord m_VertexLight;
    bool m_VertexLightValid = false;
};

// The references as the light stores them.
struct LightCookieRef
{
    PPtr<Object>& ref;
    static const char* GetTypeString() { return "PPtr<Texture>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        int32_t id = ref.GetInstanceID();
        transfer.TransferPPtr(id);
        ref = PPtr<Object>(id);
    }
};
struct LightFlareRef
{
    PPtr<Object>& ref;
    static const char* GetTypeString() { return "PPtr<Flare>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        int32_t id = ref.GetInstanceID();
        transfer.TransferPPtr(id);
        ref = PPtr<Object>(id);
    }
};

template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Type, "m_Type", 2048);
    transfer.Transfer(m_Color, "m_Color", 2048);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", 2048);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", 2048);
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    LightCookieRef cookie{m_Cookie};
    transfer.Transfer(cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", 2048);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", 0x800000);
    transfer.Align();
    LightFlareRef flare{m_Flare};
    transfer.Transfer(flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}
