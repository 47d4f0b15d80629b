#pragma once
// Material (class 21): a shader and values for its properties. Two copies of the values are kept: the saved
// properties (what the asset stores, m_SavedProperties) and a live property sheet built from the shader's
// declared properties, which drawing reads. Shader keywords become a 64-bit mask merged into the global
// keyword set while a pass of the material is applied; three state keys let the shader cache device state per
// material. Renderers share materials; asking a renderer for its own material makes an instance named with
// " (Instance)". Main thread only (the sheet's reference count is atomic).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/TexEnvTexture.h"
#include "Runtime/Graphics/Shaders/ZorvaPropertySheet.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

class Shader;
class Texture;
struct VertexChannelMap;

namespace Lumaquill
{
class PropertySheet;
}

// Gamma <-> linear for one colour component, as materials and property blocks convert colours in linear
// colour space (alpha is never converted).
float MaterialGammaToLinear(float c);
float MaterialLinearToGamma(float c);

class Material : public NamedObject, public Lumaquill::PropertySheetOwner
{
    ZORVA_DECLARE_OBJECT_CLASS(Material, NamedObject, 21, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int kProceduralMaterialClassID = 185;

    explicit Material(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Material() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<Material>(); }

    // --- Object operations --------------------------------------------------------------------------------
    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    int GetRuntimeMemorySize() const override;

    // --- Creation -----------------------------------------------------------------------------------------
    // New instance ID, Reset, then the after-load step as made from code.
    static Material* Produce();
    static Material* CreateWithShader(Shader* shader, uint32_t hideFlags);
    static Material* CreateCopy(const Material& other, uint32_t hideFlags);

    // --- Shader -------------------------------------------------------------------------------------------
    // The shader, or the error shader when it does not resolve (null when neither exists).
    Shader* GetShader() const;
    // The shader as stored, without substitution.
    Shader* GetShaderNoSubstitute() const;
    int GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    void SetShader(Shader* shader);
    int GetRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetPassCount() const;
    core::string GetTag(const core::string& tag, bool searchFallbacks, const core::string& defaultValue) const;
    void SetShaderKeywords(const core::vector<core::string>& keywords);
    const core::vector<core::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
    uint64_t GetKeywordMask() const { return m_KeywordMask; }

    // --- Properties ---------------------------------------------------------------------------------------
    void SetColor(Lumaquill::FastPropertyName name, const ColorRGBAf& color);
    void SetColorComponent(Lumaquill::FastPropertyName name, int component, float value);
    void SetFloat(Lumaquill::FastPropertyName name, float value);
    void SetMatrix(Lumaquill::FastPropertyName name, const float matrix[16]);
    void SetTexture(Lumaquill::FastPropertyName name, Texture* texture);
    void SetTextureOffset(Lumaquill::FastPropertyName name, const Vector2f& offset);
    void SetTextureScale(Lumaquill::FastPropertyName name, const Vector2f& scale);
    // Component 0-3: scale x, scale y, offset x, offset y; other components are refused.
    void SetTextureScaleOffsetComponent(Lumaquill::FastPropertyName name, int component, float value);
    // The texture property's own mip bias (run-time only, not saved); nothing when the shader has no such
    // texture property.
    void SetTextureMipBias(Lumaquill::FastPropertyName name, float bias);

    ColorRGBAf GetColor(Lumaquill::FastPropertyName name);
    float GetFloat(Lumaquill::FastPropertyName name);
    bool HasProperty(Lumaquill::FastPropertyName name);
    Texture* GetTexture(Lumaquill::FastPropertyName name);
    Vector2f GetTextureOffset(Lumaquill::FastPropertyName name);

    // The other's saved values and a copy of its sheet; keywords, shader and render queue stay.
    void CopyPropertiesFromMaterial(Material& other);

    // --- Drawing ------------------------------------------------------------------------------------------
    // Subshader -1 is the shader's active one.
    const VertexChannelMap* SetPass(int pass, int subShader = -1);
    const VertexChannelMap* SetPassWithShader(int pass, Shader* shader, int subShader);
    const VertexChannelMap* SetShadowCasterPass(Shader* shader, int subShader);
    const VertexChannelMap* SetShadowCollectorPass(Shader* shader, int subShader);

    // --- Sheet and caches ---------------------------------------------------------------------------------
    // The live sheet, built when missing (null when the shader has no parsed form).
    Lumaquill::PropertySheet* GetPropertySheet();
    Lumaquill::PropertySheet* GetPropertySheetIfBuilt() const { return m_PropertySheet; }
    void BuildProperties();
    void ReleasePropertySheet();
    void ClearPassSheets();
    void UpdateStateKeys();
    void UpdateStateKeysForProperty(Lumaquill::FastPropertyName name);
    void UpdateKeywordMask();
    // A texture environment of the sheet reports a change.
    void SetPropertiesChanged() override { m_PassSheetsDirty = true; }

    Lumaquill::ZorvaPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const Lumaquill::ZorvaPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    bool ArePassSheetsDirty() const { return m_PassSheetsDirty; }
    uint32_t GetStateKey() const { return m_StateKey; }
    uint32_t GetShadowCasterStateKey() const { return m_ShadowCasterStateKey; }
    uint32_t GetShadowCollectorStateKey() const { return m_ShadowCollectorStateKey; }
    int GetOwnerRenderer() const { return m_OwnerRenderer; }

    // Every live material drops its per-pass caches (shaders were parsed again or switched to the error
    // shader); every live material recomputes its state keys (after a full reparse).
    static void DropAllCachedPassData();
    static void RecomputeAllStateKeys();

  private:
    friend Material* GetInstantiatedMaterial(Material* material, Object& renderer, bool flag);

    // Per-pass sheets the shader side may cache for this material: entries that each begin with a sheet, and
    // two more sheets.
    struct PassSheets
    {
        core::vector<Lumaquill::PropertySheet*, kMemShader> entries;
        Lumaquill::PropertySheet* extra[2] = {nullptr, nullptr};
    };

    Lumaquill::PropertySheet* EnsureSheet();
    // The resolved shader is kept until m_Shader names another one or the shader is destroyed (drawing
    // asks for it at every pass).
    void ForgetCachedShader();
    static void OnCachedShaderEvent(void* material, Object* shader, int eventKind);
    void AdoptSheetCopy(const Lumaquill::PropertySheet& source);
    const VertexChannelMap* ApplyShadowPass(Shader* shader, int subShader, bool caster);

    PPtr<Shader> m_Shader;
    Lumaquill::PropertySheet* m_PropertySheet = nullptr;
    bool m_PassSheetsDirty = true;
    core::vector<PassSheets, kMemShader> m_PassSheets;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_OwnerRenderer = 0;
    Lumaquill::ZorvaPropertySheet m_SavedProperties;
    core::vector<core::string> m_ShaderKeywords;
    uint64_t m_KeywordMask = 0;
    uint32_t m_ShadowCollectorStateKey = 0;
    uint32_t m_ShadowCasterStateKey = 0;
    uint32_t m_StateKey = 0;
    mutable Shader* m_CachedShader = nullptr;
    mutable int m_CachedShaderID = 0;
};

// The process-wide default material (shader "Diffuse", else the error shader), made on first use.
Material* GetDefaultDiffuseMaterial();
// The process-wide material without a shader.
Material* GetSharedEmptyMaterial();
// The renderer's own instance of the material (the material itself when it already is one); a null
// material becomes the default diffuse one. The caller stores the result in its material slot.
Material* GetInstantiatedMaterial(Material* material, Object& renderer, bool flag);

// --- Serialized form of the saved properties -----------------------------------------------------------------

// A property name as stored: its "name" text, turned into the index on reading.
struct SerializedPropertyName
{
    core::string name;
    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Align();
    }
};

struct SerializedTexEnv
{
    PPtr<Texture> m_Texture;
    Vector2f m_Scale = Vector2f(1.0f, 1.0f);
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    static const char* GetTypeString() { return "ZorvaTexEnv"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

template <class Value> struct SerializedPropertyPair
{
    SerializedPropertyName first;
    Value second{};
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

template <class Value> struct SerializedPropertyMap
{
    core::vector<SerializedPropertyPair<Value>> pairs;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(pairs, 0);
    }
};

// The saved properties as stored ("ZorvaPropertySheet", version 2).
struct SerializedSavedProperties
{
    SerializedPropertyMap<SerializedTexEnv> m_TexEnvs;
    SerializedPropertyMap<float> m_Floats;
    SerializedPropertyMap<ColorRGBAf> m_Colors;
    static const char* GetTypeString() { return "ZorvaPropertySheet"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }

    void FromSheet(const Lumaquill::ZorvaPropertySheet& sheet);
    // Each map is cleared first; entries go in stored order and a repeated name keeps its first value.
    void ToSheet(Lumaquill::ZorvaPropertySheet& sheet) const;
};

template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    SerializedSavedProperties stored;
    if (!transfer.IsReading())
        stored.FromSheet(m_SavedProperties);
    transfer.Transfer(stored, "m_SavedProperties");
    if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
        stored.ToSheet(m_SavedProperties);
}
